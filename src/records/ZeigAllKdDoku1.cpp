/*
 * Fills in the parts that the list window base leaves open for document entries: the constructor
 * supplies buttons, grid columns and address pane, ladeListe the date-range query and zeigeZeile
 * the pane's content. The actions work on the current row of tblQTable1, and hatEintrag guards
 * those that read its columns directly. Editing and deleting are handed to the base together with
 * the right they need. Printing opens a second query, tblQDruck1, so the list keeps its place.
 */
#include "records/ZeigAllKdDoku1.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/shell/Shell.h"
#include "printing/Fensterteile.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {

// The name under which the entry dialog is looked up in the window register. The constructor's
// check and the edit action must use the same one, or the button would be active for a dialog that
// is not the one opened.
const char* const kEingabeDoku = "TNewDokument2";
// Changing, deleting and opening a document ask the right the main window's document tab asks.
constexpr int kRechtDoku = 101;

// Reads one column from the first row of the settings table. A closed table or an unknown column
// gives an empty string instead of an error. The table is shared through DM1, and the call leaves
// its cursor on the first row.
QString einstellung(const char* spalte) {
    db::Table& e = DM1->tblEinst1;
    if (!e.active()) return QString();
    e.first();
    db::Field* f = e.findField(QLatin1String(spalte));
    return f ? f->asString() : QString();
}

listen::Listenfenster::Art artDoku() {
    listen::Listenfenster::Art a;
    a.name = QStringLiteral("ZeigAllKdDoku1");
    a.titel = QStringLiteral("Dokumentdaten");
    a.layout = QStringLiteral("Dokument2");
    a.zustand = QStringLiteral("WSADo");
    a.anzahl = QStringLiteral(" Dokumente");
    a.infoMaske = QStringLiteral("[RecordIndex] von  [RecordCount]");
    return a;
}

} // namespace

TZeigAllKdDoku1::TZeigAllKdDoku1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner)
    : listen::Listenfenster(artDoku(), datei, owner), m_von(von), m_bis(bis) {
    using druckfenster::knopf;
    AdvToolButton3 = knopf(leiste(), "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton4 = knopf(leiste(), "AdvToolButton4", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste(), "AdvToolButton5", "Bearbeiten", "Datensatz bearbeiten", "aendern", 80);
    AdvToolButton6 = knopf(leiste(), "AdvToolButton6", "Löschen", "Datensatz löschen", "loeschen", 80);
    AdvToolButton2 =
        knopf(leiste(), "AdvToolButton2", "Anzeigen", "aktuelles Dokument anzeigen", "oeffnen", 80);
    AdvToolButton7 =
        knopf(leiste(), "AdvToolButton7", "Alternative", "Dokument (Alternative) anzeigen", "oeffnen", 80);
    AdvToolButton1 = knopf(leiste(), "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    // The order given here differs from the button numbers: Anzeigen (2) follows Löschen (6), and
    // Zurück (1) comes last.
    setzeKnoepfe({AdvToolButton3, AdvToolButton4, AdvToolButton5, AdvToolButton6, AdvToolButton2,
                  AdvToolButton7, AdvToolButton1});
    // Print, preview and the alternative path stay hidden; the preview is reached through Einfg.
    AdvToolButton3->hide();
    AdvToolButton4->hide();
    AdvToolButton7->hide();
    // The entry dialog comes from another part of the program; without it the button stays inactive.
    AdvToolButton5->setEnabled(Fensterregister::instanz().contains(QLatin1String(kEingabeDoku)));

    using listen::spalte;
    // The column headed "Dokument" shows the field Text2, while the open action builds its path
    // from Text and Datei.
    DBGrid1->setColumns({spalte("Anlage", "Anlage", 120, Qt::AlignCenter, "dd.MM.yyyy"),
                         spalte("Bearbeiter", "Bearbeiter", 150), spalte("Art", "Art", 200),
                         spalte("Datei", "Datei", 200), spalte("Bemerkung", "Bemerkung", 250),
                         spalte("Text2", "Dokument", 240), spalte("Global", "global", 70, Qt::AlignCenter)});

    AdvPanel3 = new listen::Adressbereich(datei, this, false);
    fuegeEin(AdvPanel3);
    resize(1183, 688);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton4Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton6Click);
    connect(AdvToolButton7, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton7Click);
    // Einfg reaches the preview also from the list, or the document-list print could not be reached.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TZeigAllKdDoku1::AdvToolButton4Click);
}

// The date column both limits the range and sorts it, newest entry first. The documents are in the
// table named after the address file with "do" appended.
bool TZeigAllKdDoku1::ladeListe() {
    return oeffneBereich(datei() + QStringLiteral("do"), QStringLiteral("Anlage"),
                         QStringLiteral("Anlage DESC"), m_von, m_bis, QStringLiteral("nichts gefunden!\n"),
                         QStringLiteral("Leider nichts gefunden!\n"));
}

// Without a current row the pane gets 0, so it does not go on showing the address of a row that is
// gone. The pane is given the link number Adr1Lfdnr, not the row's own key.
void TZeigAllKdDoku1::zeigeZeile() {
    const bool da = hatZeilen() && !tblQTable1.eof();
    AdvPanel3->zeige(da ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0);
}

// A row that is a document entry of an address.
bool TZeigAllKdDoku1::hatEintrag() {
    // hatZeilen comes first because the field may only be read while the list has rows.
    return hatZeilen() && tblQTable1.fieldByName(QStringLiteral("ALfdnr")).asLargeInt() >= 1;
}

void TZeigAllKdDoku1::AdvToolButton2Click() {
    if (!hatEintrag()) return;
    // The right is asked only after the row test, so an empty list does not lead to a question
    // about rights.
    if (!listen::darf(kRechtDoku)) return;
    // The Global flag, the DoPfad setting and the row's Text and Datei all go into the path;
    // dokumentPfad does the combining.
    const QString pfad =
        listen::dokumentPfad(tblQTable1.fieldByName(QStringLiteral("Global")).asBoolean(),
                             einstellung("DoPfad"), tblQTable1.fieldByName(QStringLiteral("Text")).asString(),
                             tblQTable1.fieldByName(QStringLiteral("Datei")).asString());
    // An empty path and a file that cannot be opened end in the same message. Only a successful
    // open returns early and puts the focus back on the list.
    if (!pfad.isEmpty() && shell::openFile(pfad)) {
        fokusListe();
        return;
    }
    listen::info(QStringLiteral("...Pfad und/oder Dokument nicht gefunden...\n"));
}

void TZeigAllKdDoku1::AdvToolButton7Click() {
    if (!hatEintrag()) return;
    if (tblQTable1.fieldByName(QStringLiteral("Text2")).asString().isEmpty())
        listen::info(QStringLiteral("...es liegen keine Pfadangaben vor..."));
    fokusListe();
}

void TZeigAllKdDoku1::AdvToolButton5Click() {
    // The A key reaches this method without going through the button, so the button's state has to
    // be checked here as well.
    if (!AdvToolButton5->isEnabled()) return;
    bearbeite(QLatin1String(kEingabeDoku), QStringLiteral("Dokument bearbeiten"), kRechtDoku);
}

void TZeigAllKdDoku1::AdvToolButton6Click() {
    // The entry goes; the document's file stays where it is.
    if (!hatEintrag()) return;
    loescheZeile(kRechtDoku, QStringLiteral("Dokument wirklich löschen?"),
                 QStringLiteral("Der Dokumenteintrag konnte nicht gelöscht werden."));
}

void TZeigAllKdDoku1::AdvToolButton4Click() {
    // Preview and print share drucken and differ only in this option word, 512 here and 2048 for
    // the print.
    drucken(512);
}

void TZeigAllKdDoku1::AdvToolButton3Click() {
    drucken(2048);
}

// Hides the base method of the same name and gives it "Anlage" as the column to fall back on when
// the grid has no sort column.
listen::Sortierung TZeigAllKdDoku1::druckSortierung() const {
    return Listenfenster::druckSortierung(QStringLiteral("Anlage"));
}

void TZeigAllKdDoku1::drucken(int optionswort) {
    // The form is settled before any query is opened; an empty name ends the run with nothing to
    // undo.
    const QString vorlage = druckvorlage(optionswort, 16);
    if (vorlage.isEmpty()) return;
    if (!listen::hauptTabelleDa(datei())) return;
    // The range and the grid's order; the column filters stay the list's.
    listen::oeffneDruckabfrage(tblQDruck1, datei() + QStringLiteral("do"), QStringLiteral("Anlage"), m_von,
                               m_bis, druckSortierung());
    // If the query did not open, the print is skipped but druckEnde still runs.
    if (tblQDruck1.active()) listen::PrintDokumentList(druckauftrag(optionswort, vorlage), tblQDruck1);
    druckEnde();
}

void TZeigAllKdDoku1::keyPressEvent(QKeyEvent* e) {
    // Keys of the window itself: only while none of its controls holds the focus.
    const bool selbst = fensterHatFokus();
    // Insert and Delete on the number pad carry the keypad modifier. Masking it out lets them act
    // like the separate keys, while Shift or Ctrl still blocks both.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (selbst && mods == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        AdvToolButton4Click();
        return;
    }
    if (selbst && mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        AdvToolButton6Click();
        return;
    }
    // Modifiers are not tested here, so A and Shift+A do the same.
    if (selbst && e->key() == Qt::Key_A) {
        AdvToolButton5Click();
        return;
    }
    // Keys not handled above, and those pressed while a control has the focus, go on to the base.
    Listenfenster::keyPressEvent(e);
}
