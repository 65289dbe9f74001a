#include "addresses/Registrierung.h"
#include "calendar/Registrierung.h"
#include "cleaner/Registrierung.h"
#include "core/Anwendung.h"
#include "core/Fensterregister.h"
#include "exchange/Registrierung.h"
#include "fields/Registrierung.h"
#include "mainwindow/Seite01.h"
#include "masterdata/Registrierung.h"
#include "platform/db/StallLog.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Registrierung.h"
#include "records/Registrierung.h"
#include "search/Registrierung.h"
#include "sync/Registrierung.h"

#include <exception>
#include <memory>

namespace {

// Every subsystem puts its windows into the register before the main window is built.
void registriereFenster(Fensterregister& r) {
    registriereMasterdata(r);
    registriereAddresses(r);
    registrierePrinting(r);
    registriereRecords(r);
    registriereSearch(r);
    registriereCalendar(r);
    registriereFields(r);
    registriereSync(r);
    registriereExchange(r);
    registriereCleaner(r);
}

} // namespace

int main(int argc, char** argv) {
    Anwendung app(argc, argv);
    db::stall::startFromEnvironment();
    TSeite01::richteAnwendungEin();
    int ende = 0;
    try {
        registriereFenster(Fensterregister::instanz());
        std::unique_ptr<TSeite01> fenster(new TSeite01());
        Seite01 = fenster.get();
        Seite01->setAttribute(Qt::WA_DeleteOnClose, false);
        Seite01->show();
        ende = app.exec();
        // The data check may end the program with its own exit code.
        if (Seite01 && Seite01->programmEnde() >= 0) ende = Seite01->programmEnde();
    } catch (const std::exception& e) {
        ui::MessageDlg(QString::fromLocal8Bit(e.what()), ui::MsgType::Error, ui::mbOk);
    } catch (...) {
        ui::MessageDlg(QString(), ui::MsgType::Error, ui::mbOk);
    }
    return ende;
}
