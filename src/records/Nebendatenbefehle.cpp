// The commands on the dependent records of the listed addresses, as handlers of the handler register:
// the buttons of the detail tabs (documents, contacts, contact persons), the note, re-linking the
// dependent rows, the list-wide resets of the supplement notes and deleting contacts. Their rows, with
// captions, rights and enable rules, are the main window's.
#include "records/Nebendaten.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "records/Nebenfelder.h"
#include "records/Neuverknuepfung.h"

// NebenSync1Click sets it after a complete run; a cancelled run returns before the assignment and
// leaves the old value.
int HilfsZahl = 0;

#include <QWidget>

namespace {

using ui::info;

// The address list whose current row decides which address "aktuelle Adresse" means in the
// commands below.
db::Query& liste() {
    return DM1->tblQAdresse1;
}

// Cursors of the window that another connection changed: read again.
void liesNeu(std::initializer_list<db::DataSet*> cursors) {
    // Closed cursors are skipped: a detail table need not be open when a command ends.
    for (db::DataSet* c : cursors)
        if (c->active()) c->refresh();
}

// ---- re-linking ------------------------------------------------------------------------------------

void NebenSync1Click(Befehlskontext& k) {
    // Links the dependent rows of the open address file anew. The tables are checked first, so a
    // missing one stops the command before anything is written.
    const QString datei = AktuelleAdressDatei();
    if (datei.isEmpty()) return;
    const QStringList fehlen = nebensync::fehlendeTabellen(datei);
    if (!fehlen.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Datei %1 nicht gefunden\n\nDie Nebendateien der Adressdatei %2 wurden "
                                      "nicht synchronisiert; es wurde nichts geändert.")
                           .arg(fehlen.join(QLatin1String(", ")), datei),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }
    // Redraws the window before the long run starts.
    k.owner()->repaint();
    // Declared outside the block so that the result outlives it. The block ends the hourglass and
    // the progress display before a message appears.
    nebensync::Ergebnis e;
    {
        ui::HourglassGuard sanduhr;
        const auto fortschritt = k.fortschritt(QStringLiteral("Die Nebendateien werden synchronisiert..."));
        e = nebensync::verknuepfeNeu(datei, fortschritt.get());
    }
    if (e.abgebrochen) {
        info(QStringLiteral(
            "Abgebrochen: Die Nebendateien wurden nicht synchronisiert; es wurde nichts geändert."));
        return;
    }
    HilfsZahl = int(e.hoechste);
    // The run wrote new link numbers to the files, so the list and the detail tables must be read
    // again before a command compares those numbers.
    liesNeu(
        {&liste(), &DM1->tblAdresse1, &DM1->tblDoku1, &DM1->tblKontakt1, &DM1->tblAnsprech1, &DM1->tblAdr2});
    // After the refresh, list and address table are both put on their first row, so that they
    // start from the same end.
    liste().first();
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    info(QStringLiteral("...fertig..."));
}

// ---- resets over the list --------------------------------------------------------------------------

// The table of the open file exists; else its name in "Datei ... nicht gefunden".
bool nebentabelleDa(const QString& tabelle) {
    // A missing alias, a closed database and a missing table all lead to the same notice.
    db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
    if (d && d->isOpen() && d->tableExists(tabelle)) return true;
    info(QStringLiteral("Datei ") + tabelle + QStringLiteral(" nicht gefunden"));
    return false;
}

// Shared flow of the two resets: question, table check, batch run, reading the cursors again.
// `feld` is the column emptied in the supplement table.
void leereZusatz(Befehlskontext& k, const QString& frage, const char* feld) {
    if (!ui::confirmDestructive(frage)) return;
    const QString datei = AktuelleAdressDatei();
    if (!nebentabelleDa(datei + QStringLiteral("zu"))) return;
    nebenfelder::Lauf l;
    {
        ui::HourglassGuard sanduhr;
        const auto fortschritt = k.fortschritt(QStringLiteral("Die Adressen werden geändert..."));
        // The keys come from the list as it stands now, so the reset covers the listed addresses
        // and not the whole file.
        l = nebenfelder::leereZusatzfeld(k.gelisteteSchluessel(), datei, QLatin1String(feld),
                                         fortschritt.get());
    }
    // Also done after a cancel, because the batches finished by then stay changed.
    liesNeu({&liste(), &DM1->tblAdr2});
    k.owner()->repaint();
    // "fertig" appears just when meldeAbbruch answers false; otherwise the cancel has been
    // reported with the number done and the total.
    if (!listenlauf::meldeAbbruch({l.erledigt, 0, l.abgebrochen}, l.gesamt))
        info(QStringLiteral("...fertig..."));
}

// Caption and column do not match by name: the field shown as "Notiz" is the column Notiz2.
void FeldNotizClick(Befehlskontext& k) {
    leereZusatz(k, QStringLiteral("...Feld Notiz für alle sichtbaren Adressen zurücksetzen?..."), "Notiz2");
}

// The counterpart: the field shown as "Sonstiges" is the column Notiz. Swapping the two names
// would empty the wrong text.
void FeldSonstigesClick(Befehlskontext& k) {
    leereZusatz(k, QStringLiteral("...Feld Sonstiges für alle sichtbaren Adressen zurücksetzen?..."),
                "Notiz");
}

// ---- deleting contacts -----------------------------------------------------------------------------

// The contacts table of the open file exists and holds rows; else the notice and false.
bool kontakteDa(const QString& tabelle) {
    // Callers rely on true meaning that the alias exists and is open; the single delete
    // dereferences byAlias on the strength of it.
    db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
    if (!d || !d->isOpen() || !d->tableExists(tabelle)) {
        info(QStringLiteral("Datei ") + tabelle + QStringLiteral(" nicht gefunden"));
        info(QStringLiteral("...kann ") + tabelle + QStringLiteral(" nicht öffnen..."));
        return false;
    }
    // Fetches a single row instead of counting: a null result means that the table is empty.
    if (d->scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteName(tabelle))).isNull()) {
        info(QStringLiteral("...keine Kontaktdaten gefunden..."));
        return false;
    }
    return true;
}

QString geloeschtText(qint64 anzahl) {
    return QStringLiteral("\t\t...fertig...\n\nes wurden %1 Kontakte gelöscht").arg(text::count(anzahl));
}

// Common end of the contact deletions: list and contacts are read again before the list is shown,
// so deleted rows do not linger on screen.
void nachKontaktLoeschen(Befehlskontext& k) {
    k.owner()->repaint();
    liesNeu({&liste(), &DM1->tblKontakt1});
    k.zeigeListe();
}

// Deletes the contacts of the current address. The order is table, link number, count, question,
// so the question can name the number of contacts and does not appear when there are none.
void KDelaktuelleAdresse1Click(Befehlskontext& k) {
    const QString datei = AktuelleAdressDatei();
    const QString tabelle = datei + QStringLiteral("ko");
    if (!kontakteDa(tabelle)) return;
    const qint64 nummer = liste().fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    // Unnumbered addresses share the number 0: their contacts cannot be told apart.
    if (nummer < 1) {
        info(QStringLiteral(
            "Die aktuelle Adresse hat keine laufende Nummer; es wurden keine Kontakte gelöscht.\n\n"
            "Bitte rufen Sie zuerst <laufende Nummer setzen> unter <Diverses> auf."));
        return;
    }
    db::Database& d = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    // The link number is bound as a parameter; the table name cannot be, so it is quoted into the
    // text.
    const qint64 anzahl =
        d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Adr1Lfdnr = :n").arg(db::quoteName(tabelle)),
                 {{QStringLiteral(":n"), nummer}})
            .toLongLong();
    if (anzahl == 0) {
        info(QStringLiteral("...keine Kontaktdaten für diese Adresse gefunden..."));
        return;
    }
    if (!ui::confirmDestructive(
            QStringLiteral("...die %1 Kontakte der aktuellen Adresse wirklich löschen?...")
                .arg(text::count(anzahl))))
        return;
    // Reports what the delete itself answers, not the count from the question: contacts may have
    // been added or removed while the question was open.
    info(geloeschtText(nebenfelder::loescheKontakteEiner(datei, nummer)));
    nachKontaktLoeschen(k);
}

// `nurMarkierte` changes the question and is passed on to the batch run, which filters on the
// mark. The list of keys is the same in both cases.
void kontakteAllerLoeschen(Befehlskontext& k, bool nurMarkierte) {
    const QString datei = AktuelleAdressDatei();
    if (!kontakteDa(datei + QStringLiteral("ko"))) return;
    if (!ui::confirmDestructive(
            nurMarkierte ? QStringLiteral("...Kontaktdaten aller markierten Adressen wirklich löschen?...")
                         : QStringLiteral("...Kontaktdaten aller sichtbaren Adressen wirklich löschen?...")))
        return;
    nebenfelder::Lauf l;
    {
        ui::HourglassGuard sanduhr;
        const auto fortschritt = k.fortschritt(QStringLiteral("Die Kontakte werden gelöscht..."));
        l = nebenfelder::loescheKontakte(k.gelisteteSchluessel(), datei, nurMarkierte, fortschritt.get());
    }
    liste().first();
    // The answer is not used here: the number of deleted contacts is shown after a cancel too,
    // since finished batches stay deleted.
    listenlauf::meldeAbbruch({l.erledigt, 0, l.abgebrochen}, l.gesamt);
    QString text = geloeschtText(l.zeilen);
    // Addresses without a link number are mentioned just when there were some, so that the user
    // can tell why their contacts remain.
    if (l.ohneNummer > 0)
        text += QStringLiteral("\n\n%1 Adressen ohne laufende Nummer wurden übersprungen.")
                    .arg(text::count(l.ohneNummer));
    info(text);
    nachKontaktLoeschen(k);
}

void DelAlleKont1Click(Befehlskontext& k) {
    kontakteAllerLoeschen(k, false);
}

void DelAlleMarkKont1Click(Befehlskontext& k) {
    kontakteAllerLoeschen(k, true);
}
} // namespace

// The names are the keys under which the handlers are found, so they must match the object names
// letter for letter, odd spellings included.
void registriereNebendatenbefehle(Befehlsregister& r) {
    using nebendaten::Tab;
    const struct {
        Tab tab;
        const char *neu, *bearbeiten, *loeschen;
    } tabs[] = {
        {Tab::Dokumente, "SpeedButton10", "SpeedButton14", "SpeedButton15"},
        {Tab::Kontakte, "SpeedButton17", "SpeedButton61", "SpeedButton62"},
        {Tab::Ansprechpartner, "SpeedButton21", "SpeedButton22", "SpeedButton23"},
    };
    for (const auto& t : tabs) {
        // Copied so that the handlers can capture it by value: they outlive both the loop variable
        // and the local array.
        const Tab tab = t.tab;
        r.add(QLatin1String(t.neu), [tab](Befehlskontext& k) { nebendaten::neu(k, tab); });
        r.add(QLatin1String(t.bearbeiten), [tab](Befehlskontext& k) { nebendaten::bearbeiten(k, tab); });
        r.add(QLatin1String(t.loeschen), [tab](Befehlskontext& k) { nebendaten::loeschen(k, tab); });
    }
    r.add(QStringLiteral("SpeedButton63"), nebendaten::aufrufen);
    r.add(QStringLiteral("SpeedButton66"), nebendaten::aufrufAlternativ);
    r.add(QStringLiteral("cxDBMemo2DblClick"), nebendaten::notiz);
    r.add(QStringLiteral("NebenSync1"), NebenSync1Click);
    r.add(QStringLiteral("KDelaktuelleAdresse1"), KDelaktuelleAdresse1Click);
    r.add(QStringLiteral("DelAlleKont1"), DelAlleKont1Click);
    r.add(QStringLiteral("DelAlleMarkKont1"), DelAlleMarkKont1Click);
    r.add(QStringLiteral("FeldNotizfrallesichtbarenAdressenzurcksetzen1"), FeldNotizClick);
    r.add(QStringLiteral("FeldSonstigesfrallesichbarenAdressenzurcksetzen1"), FeldSonstigesClick);
}
