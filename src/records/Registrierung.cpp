#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "records/NDokument1.h"

void registriereRecords(Fensterregister& r) {
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
}
