/*
 * Fills the window register by handing the same register to each subsystem's registration function
 * in turn; a subsystem added to the program needs its call here before its windows can be opened
 * by name.
 */
#include "app/Registrierung.h"

#include "addresses/Registrierung.h"
#include "calendar/Registrierung.h"
#include "core/Fensterregister.h"
#include "exchange/Registrierung.h"
#include "fields/Registrierung.h"
#include "masterdata/Registrierung.h"
#include "printing/Registrierung.h"
#include "records/Registrierung.h"
#include "search/Registrierung.h"
#include "sync/Registrierung.h"

void registriereAlleFenster(Fensterregister& r) {
    registriereMasterdata(r);
    registriereAddresses(r);
    registrierePrinting(r);
    registriereRecords(r);
    registriereSearch(r);
    registriereCalendar(r);
    registriereFields(r);
    registriereSync(r);
    registriereExchange(r);
}
