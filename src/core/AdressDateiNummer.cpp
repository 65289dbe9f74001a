#include "AdressDateiNummer.h"
#include "AdressDatei.h"
#include "DM1.h"
#include "DbFehler.h"
#include "Globfunk1.h"
#include "Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <vector>

Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Table& adressen) {
    db::Database* d = zaehler.database();
    if (!d) throw db::Error(QStringLiteral("Zählertabelle ist nicht geöffnet"));
    db::Database::Transaction tx(*d, true);
    // Read again under the lock: another workstation may have drawn meanwhile.
    zaehler.refresh();
    zaehler.first();
    if (zaehler.eof()) {
        // A counter without its row starts at 0.
        zaehler.append();
        zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(0);
        zaehler.post();
        zaehler.first();
    }
    Adr1Nummer r;
    r.nummer = zaehler.fieldByName(QStringLiteral("Nummer")).asLargeInt() + 1;
    // Asked of the file by its index, not of the cursor: re-reading a cursor's keys costs a read of
    // every row at a million addresses, once per drawn number.
    db::Database* ad = adressen.database();
    if (!ad || !adressen.active()) throw db::Error(QStringLiteral("Adresstabelle ist nicht geöffnet"));
    const QString frage = QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") +
                          db::quoteName(adressen.tableName()) + QStringLiteral(" WHERE Adr1Lfdnr = :n)");
    const auto belegt = [&](qint64 n) { return ad->scalar(frage, {{QStringLiteral(":n"), n}}).toBool(); };
    r.folgeBelegt = belegt(r.nummer);
    if (r.folgeBelegt)
        while (belegt(r.nummer))
            ++r.nummer;
    zaehler.edit();
    zaehler.fieldByName(QStringLiteral("Nummer")).setAsInteger(r.nummer);
    zaehler.post();
    tx.commit();
    return r;
}

bool NextAdr1Lfdnr() {
    const QString datei = AuswahlText;
    db::Table& zaehler = DM1->tblNummer1;
    db::Table& pruefung = DM1->tblCheckNr1;
    SQLText = datei + QStringLiteral("nr");
    const QString meldung = QStringLiteral("...kann Datei ") + SQLText + QStringLiteral(" nicht öffnen...");
    DialogErfolg = OpenTabelle(zaehler, QStringLiteral("NEBENDAT"), SQLText);
    if (!DialogErfolg) {
        MeldungsText = meldung;
        ui::MessageDlg(MeldungsText, ui::MsgType::Information, ui::mbOk);
        return false;
    }
    DialogErfolg = OpenTabelle(pruefung, QStringLiteral("ADRESSE"), datei);
    if (!DialogErfolg) {
        CloseTabelle(zaehler);
        MeldungsText = meldung;
        ui::MessageDlg(MeldungsText, ui::MsgType::Information, ui::mbOk);
        return false;
    }
    bool ok = false;
    try {
        const Adr1Nummer n = ZieheAdr1Lfdnr(zaehler, pruefung);
        AbfrageOk = n.folgeBelegt;
        if (DM1->tblAdresse1.active()) DM1->tblAdresse1.refresh();
        LetzteLfdnr = n.nummer;
        ok = true;
    } catch (const db::Error& e) {
        // The engine's words go into the details; a damaged or locked file says what to do.
        const QString klasse = dbFehlerText(e);
        MeldungsText = klasse.isEmpty() ? meldung : meldung + QStringLiteral("\n\n") + klasse;
        ui::MessageDlgWithDetails(MeldungsText, e.message(), ui::MsgType::Information, ui::mbOk);
    }
    CloseTabelle(zaehler);
    CloseTabelle(pruefung);
    return ok;
}

void ImportNummerieren(AdressDateiHost& host) {
    host.Repaint();
    db::Table& t = DM1->tblAdresse1;
    if (!t.active()) return;
    ui::HourglassGuard hourglass;
    AuswahlText = t.tableName();
    // The rows to number, fixed before any of them changes.
    std::vector<qint64> keys;
    t.first();
    while (!t.eof()) {
        if (t.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() == 0) keys.push_back(t.currentKey());
        t.next();
    }
    for (const qint64 key : keys) {
        if (!t.findKey(key) || t.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() != 0) continue;
        if (!NextAdr1Lfdnr()) break; // counter or table gone: every further draw would fail the same way
        t.edit();
        t.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(LetzteLfdnr);
        t.post();
    }
    t.first();
}
