#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "records/ArtWahl.h"
#include "records/Kontaktdatenzeigen1.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/NewDokument.h"
#include "records/NewKontakt.h"
#include "records/Oeffnen.h"
#include "records/UmsKdWahl1.h"
#include "records/Umsatzansicht.h"
#include "records/WVLKontaktdaten1.h"
#include "records/WVorlage1.h"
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
    // The kind-name entry on the table ArtTabelle names (TBemAWahl1: 2, its remark texts).
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    // The kind pick lists read their kind table themselves.
    r.addOeffner(QStringLiteral("TKoArt1"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::KoArt1, a.owner);
    });
    r.addOeffner(QStringLiteral("TKoArt2"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::KoArt2, a.owner);
    });
    r.addOeffner(QStringLiteral("TDokArt1"), [](const Fensterregister::Aufruf& a) {
        return TArtWahl::zeige(TArtWahl::Mitglied::DokArt1, a.owner);
    });
    // Contact and document entry: the file, the address and the record's key come in the Aufruf.
    r.addOeffner(QStringLiteral("TNewKontakt1"), [](const Fensterregister::Aufruf& a) {
        return TNewKontakt::oeffne(TNewKontakt::Mitglied::Kontakt1, a);
    });
    r.addOeffner(QStringLiteral("TNewKontakt2"), [](const Fensterregister::Aufruf& a) {
        return TNewKontakt::oeffne(TNewKontakt::Mitglied::Kontakt2, a);
    });
    r.addOeffner(QStringLiteral("TNewDokument1"), [](const Fensterregister::Aufruf& a) {
        return TNewDokument::oeffne(TNewDokument::Mitglied::Dokument1, a);
    });
    r.addOeffner(QStringLiteral("TNewDokument2"), [](const Fensterregister::Aufruf& a) {
        return TNewDokument::oeffne(TNewDokument::Mitglied::Dokument2, a);
    });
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
}
