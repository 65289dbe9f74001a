/*
 * Runs the commands of the detail tabs on the records of the listed address and opens the files
 * its documents point to. art() turns a tab into a TabArt, so that new, change and delete share
 * one flow whatever the tab. The commands compare or check the link number of the current row of
 * tblQAdresse1 before they act. Entry dialogs are opened by class name, with the address and
 * record handed over in a Fensterregister::Aufruf. The tables belong to DM1, so every cursor moved
 * here is moved for its other users too.
 */
#include "records/Nebendaten.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Tabellen.h"
#include "platform/db/Error.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QFileInfo>

namespace nebendaten {

namespace {

// What differs between the tabs. `detail` is a reference to the table in DM1, so a delete through
// it acts on that shared cursor's current row.
struct TabArt {
    db::Table& detail;
    const char* endung;
    const char* klasse;
    const char* neuCaption;
    const char* aendernCaption;
    const char* frage;
    bool bearbeiter; // the dialog offers the editors
};

// Ansprechpartner leaves the switch and takes the return below it, which gives the function a
// result on every path. `endung` is the suffix that zeigeDialog uses to open the tab's table.
TabArt art(Tab tab) {
    switch (tab) {
    case Tab::Dokumente:
        return {DM1->tblDoku1,
                "do",
                "TNewDokument1",
                "neues Dokument",
                "Dokument bearbeiten",
                "...Dokument wirklich löschen?...",
                false};
    case Tab::Kontakte:
        return {DM1->tblKontakt1,
                "ko",
                "TNewKontakt1",
                "neuer Kontakt",
                "Kontakt bearbeiten",
                "...Kontakt wirklich löschen?...",
                true};
    case Tab::Ansprechpartner:
        break;
    }
    return {DM1->tblAnsprech1,
            "as",
            "TNeuAnsprechPart1",
            "neuer Ansprechpartner",
            "Ansprechpartner bearbeiten",
            "...Ansprechpartner wirklich löschen?...",
            true};
}

// The link number of the current list row; 0 without one.
qint64 listenAdr1() {
    // The answer 0 also covers a closed or empty list, so callers test for at least 1 where a
    // numbered address is required.
    db::Query& q = DM1->tblQAdresse1;
    if (!q.active() || q.isEmpty()) return 0;
    return q.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
}

// Records hung on link number 0 would belong to every unnumbered address at once.
bool hatNummer(qint64 adr1) {
    if (adr1 >= 1) return true;
    ui::MessageDlg(
        QStringLiteral("Die aktuelle Adresse hat noch keine laufende Nummer; es kann nichts zu ihr "
                       "gespeichert werden.\nVergeben Sie die Nummern mit „Nebendateien "
                       "synchronisieren“ im Menü Bearbeiten."),
        ui::MsgType::Information, ui::mbOk);
    return false;
}

// Reads from the first row of the settings table and moves its cursor there. A closed table gives
// an empty text, which the path functions below treat as "no folder set".
QString einstellung(const char* feld) {
    db::Table& t = DM1->tblEinst1;
    if (!t.active()) return {};
    t.first();
    return t.fieldByName(QLatin1String(feld)).asString().trimmed();
}

// Shows the dialog of the tab on the work table; the detail table follows afterwards.
void zeigeDialog(Befehlskontext& k, const TabArt& a, const char* caption, int tag) {
    befehle::Tabellen t;
    if (!t.oeffneNeben(DM1->tblTable2, QLatin1String(a.endung))) return;
    if (tag == 1) {
        // The key is read from the detail cursor and looked up in the work table: two cursors,
        // whose positions are independent of each other.
        const qint64 lfdnr = a.detail.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
        // A record another workstation removed meanwhile: a dialog in change mode never edits
        // another row.
        if (!DM1->tblTable2.findKey(lfdnr)) return;
    }
    if (a.bearbeiter && !t.oeffne(DM1->tblBearb1, QStringLiteral("ADRDAT"), QStringLiteral("a1bea"))) return;
    // The dialog reads its own rows from the file, the address and the record's key.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.caption = QString::fromUtf8(caption);
    aufruf.tag = tag;
    aufruf.datei = AktuelleAdressDatei();
    // Two different numbers go along: `lfdnr` is the key of the list row, `adr1Lfdnr` the link
    // number its dependent rows carry.
    aufruf.lfdnr = DM1->tblQAdresse1.currentKey();
    aufruf.adr1Lfdnr = listenAdr1();
    // Set just for a change, when findKey above has put the work table on the record.
    if (tag == 1) aufruf.schluessel = DM1->tblTable2.currentKey();
    Fensterregister::instanz().zeige(QLatin1String(a.klasse), aufruf);
}

// The tests run from left to right, so an empty path or a folder is never handed to the shell.
bool oeffne(const QString& pfad) {
    return !pfad.isEmpty() && QFileInfo(pfad).isFile() && shell::openFile(pfad);
}

} // namespace

// The detail cursor may still stand on a row of another address, so the link number is compared
// before a command uses the row.
bool gehoertZurAdresse(db::DataSet& detail, qint64 adr1, bool mitALfdnr) {
    if (!detail.active() || detail.isEmpty()) return false;
    if (detail.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() != adr1) return false;
    return !mitALfdnr || detail.fieldByName(QStringLiteral("ALfdnr")).asLargeInt() >= 1;
}

// Needs a numbered address but no current detail row, so the first record of an address can be
// added as well.
void neu(Befehlskontext& k, Tab tab) {
    const TabArt a = art(tab);
    if (!a.detail.active()) return;
    if (!hatNummer(listenAdr1())) return;
    zeigeDialog(k, a, a.neuCaption, 0);
}

// Contacts and contact persons must also have an ALfdnr of at least 1; for documents the link
// number is enough.
void bearbeiten(Befehlskontext& k, Tab tab) {
    const TabArt a = art(tab);
    if (!gehoertZurAdresse(a.detail, listenAdr1(), tab != Tab::Dokumente)) return;
    zeigeDialog(k, a, a.aendernCaption, 1);
}

// The row is checked before the question, so the user is not asked about a record of another
// address. Here ALfdnr plays no part.
void loeschen(Befehlskontext&, Tab tab) {
    const TabArt a = art(tab);
    if (!gehoertZurAdresse(a.detail, listenAdr1(), false)) return;
    if (!ui::confirmDestructive(QString::fromUtf8(a.frage))) return;
    a.detail.del();
}

// Opens the file of the current document row. An empty path, a missing file and a failed start all
// end in the same message.
void aufrufen(Befehlskontext&) {
    db::Table& d = DM1->tblDoku1;
    if (!gehoertZurAdresse(d, listenAdr1(), true)) return;
    const QString pfad = dokumentPfad(einstellung("DoPfad"), d.fieldByName(QStringLiteral("Text")).asString(),
                                      d.fieldByName(QStringLiteral("Datei")).asString());
    if (!oeffne(pfad))
        ui::MessageDlg(QStringLiteral("...Pfad und/oder Dokument nicht gefunden...\n"),
                       ui::MsgType::Information, ui::mbOk);
}

void aufrufAlternativ(Befehlskontext&) {
    db::Table& d = DM1->tblDoku1;
    if (!gehoertZurAdresse(d, listenAdr1(), true)) return;
    const QString pfad =
        alternativPfad(einstellung("ADoPfad"), d.fieldByName(QStringLiteral("Text2")).asString());
    if (!oeffne(pfad))
        ui::MessageDlg(QStringLiteral("...Alternativpfad und/oder Dokument nicht gefunden...\n"),
                       ui::MsgType::Error, ui::mbOk);
}

// Needs both the list and the address table open, and then a numbered address, because the
// supplement row is found by link number.
void notiz(Befehlskontext& k) {
    if (!DM1->tblQAdresse1.active() || !DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) return;
    const qint64 adr1 = listenAdr1();
    if (!hatNummer(adr1)) return;
    // The editor's opener finds or adds the supplement row of that link number.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.datei = k.datei();
    aufruf.adr1Lfdnr = adr1;
    Fensterregister::instanz().zeige(QStringLiteral("TZeigeMemo1"), aufruf);
    // Reads the supplement table again so that it shows what the note editor wrote.
    if (DM1->tblAdr2.active()) DM1->tblAdr2.refresh();
}

QString dokumentPfad(const QString& doPfad, const QString& text, const QString& datei) {
    if (doPfad.isEmpty()) return text.trimmed();
    const QString name = datei.trimmed();
    if (name.isEmpty()) return {};
    const QString ordner = QDir::cleanPath(doPfad);
    // Both paths are cleaned before they are compared. With folder "/docs", "a/../b.pdf" becomes
    // "/docs/b.pdf" and passes, while "../docs2/x.pdf" becomes "/docs2/x.pdf" and gives an empty
    // result. The slash added to the folder in the test is what keeps "/docs2" from matching
    // "/docs".
    const QString pfad = QDir::cleanPath(ordner + QLatin1Char('/') + name);
    // A name from the data never leads out of the documents folder.
    if (QDir::isAbsolutePath(name) || !pfad.startsWith(ordner + QLatin1Char('/'))) return {};
    return pfad;
}

QString alternativPfad(const QString& aDoPfad, const QString& text2) {
    if (aDoPfad.isEmpty()) return text2.trimmed();
    QString name = text2.trimmed();
    // Cuts after the last separator of either kind: in "C:\Docs\brief.doc" the backslash at index
    // 7 wins over -1 for "/", and mid(8) leaves "brief.doc". Without a separator -1 + 1 = 0 keeps
    // the whole text; a text ending in a separator leaves nothing and gives an empty result.
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) return {};
    return QDir::cleanPath(aDoPfad) + QLatin1Char('/') + name;
}

// On return the cursor stands on the row if locate found it. A new row gets the link number in
// both Adr1Lfdnr and ALfdnr.
void notizZeile(db::Table& zu, qint64 adr1) {
    if (zu.locate(QStringLiteral("Adr1Lfdnr"), adr1)) return;
    zu.append();
    zu.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(adr1);
    zu.fieldByName(QStringLiteral("ALfdnr")).setAsInteger(adr1);
    zu.fieldByName(QStringLiteral("Notiz")).setAsString(QString());
    zu.fieldByName(QStringLiteral("Notiz2")).setAsString(QString());
    zu.post();
}

} // namespace nebendaten
