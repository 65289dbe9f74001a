#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "records/Kontaktdatenzeigen1.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/Oeffnen.h"
#include "records/UmsKdWahl1.h"
#include "records/Umsatzansicht.h"
#include "records/WVLKontaktdaten1.h"
#include "records/WVorlage1.h"
#include "records/ZeigAllKdDoku1.h"
#include "records/ZeigAllKdKontakt1.h"
#include "records/ZeigKdBild1.h"
#include "records/ZeigKdDatTerm1.h"
#include "records/ZeigKundedaten1.h"
#include "records/ZeigUmsatz.h"
#include "records/ZeigWVLGrund1.h"
#include "records/ZeigeKontaktMemo1.h"
#include "records/ZeigeMemo1.h"

namespace {

// The picture viewer reads the file named in AuswahlText before it opens: a file that cannot be shown
// gives its message and no window.
int bildZeigen(const Fensterregister::Aufruf& a) {
    return TZeigKdBild1::zeige(a.owner, AuswahlText);
}

} // namespace

void registriereRecords(Fensterregister& r, Befehlsregister& befehle) {
    registriereNebendatenbefehle(befehle);
    registriereOeffner(befehle);
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    // Cards and the note editor on the cursor their callers position.
    r.add(QStringLiteral("TWVLKontaktdaten1"), [](QWidget* owner) { return new TWVLKontaktdaten1(owner); });
    r.add(QStringLiteral("TKontaktdatenzeigen1"),
          [](QWidget* owner) { return new TKontaktdatenzeigen1(owner); });
    r.add(QStringLiteral("TZeigKdDatTerm1"), [](QWidget* owner) { return new TZeigKdDatTerm1(owner); });
    r.add(QStringLiteral("TZeigKundedaten1"), [](QWidget* owner) { return new TZeigKundedaten1(owner); });
    r.add(QStringLiteral("TZeigeMemo1"), [](QWidget* owner) { return new TZeigeMemo1(owner); });
    r.add(QStringLiteral("TZeigeKontaktMemo1"), [](QWidget* owner) { return new TZeigeKontaktMemo1(owner); });
    r.addOeffner(QStringLiteral("TZeigKdBild1"), bildZeigen);
    r.add(QStringLiteral("TUmsKdWahl1"), [](QWidget* owner) { return new TUmsKdWahl1(owner); });
    for (const QString& klasse : umsatzansicht::klassen())
        r.add(klasse, [klasse](QWidget* owner) { return neueUmsatzansicht(klasse, owner); });
    r.add(QStringLiteral("TWVorlage1"), [](QWidget* owner) { return new TWVorlage1(owner); });
    r.addOeffner(QStringLiteral("TZeigWVLGrund1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigWVLGrund1(a.datei, a.owner), a);
    });
    // The file's contacts and documents of the range the main window asked for.
    r.addOeffner(QStringLiteral("TZeigAllKdKontakt1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdKontakt1(a.datei, DatumVon, DatumBis, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TZeigAllKdDoku1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigAllKdDoku1(a.datei, DatumVon, DatumBis, a.owner), a);
    });
}
