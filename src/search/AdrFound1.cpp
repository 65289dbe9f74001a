/*
 * Shows the rows of one result table in a grid and prints them through a second query.
 * oeffneErgebnis() opens tblDatei4 for the grid; activation then loads the saved column layout and
 * counts the hits, which switch print and preview on or off. A print goes from
 * ChooseLayoutAndPrint() through GetSortField(), which opens tblQDruck1 in the grid's order, to
 * PrintSearchList(), which starts a run only on an open query with rows. done() closes the print
 * query and saves the layout once. Print run and designer share the sample values of
 * definiereMuster().
 */
#include "search/AdrFound1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "core/report/LLJob.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/report/Job.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Fensterteile.h"
#include "printing/PrintRun.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Centres the heading of each column, and the cells too when the field is in the list. The whole
// field name decides, not the title, and case counts: Plz is centred, PlzP is not.
grid::Column spalte(const char* feld, const char* titel = "") {
    grid::Column c(feld, titel);
    c.headerAlignment = Qt::AlignCenter;
    static const QStringList mitte{"Anrede", "Titel", "Land",       "Plz",         "Gruppe", "Blz",
                                   "IBAN",   "BIC",   "GueltigBis", "Zahlungsbed", "KdNr"};
    if (mitte.contains(c.fieldName)) c.alignment = Qt::AlignCenter;
    return c;
}

// The columns of both address windows, in the order they have before a saved user layout is
// loaded.
QList<grid::Column> adressSpalten() {
    return {spalte("Dateiname"),
            spalte("Bearbeiter"),
            spalte("Firma1", "Firma 1"),
            spalte("Firma2", "Firma 2"),
            spalte("Name"),
            spalte("Vorname"),
            spalte("Anrede"),
            spalte("Titel"),
            spalte("Branche"),
            spalte("Abteilung"),
            spalte("BAnrede", "Briefanrede"),
            spalte("Land"),
            spalte("BLand", "Bundesland"),
            spalte("Plz"),
            spalte("Ort"),
            spalte("Strasse", "Straße"),
            spalte("Postfach"),
            spalte("PlzP", "Postfach-Plz"),
            spalte("SuchwertA", "Suchwert A"),
            spalte("SuchwertB", "Suchwert B"),
            spalte("Gruppe"),
            spalte("Fon1", "Fon 1"),
            spalte("Fon2", "Fon 2"),
            spalte("Fax1", "Fax 1"),
            spalte("Fax2", "Fax 2"),
            spalte("Mobil1", "Mobil 1"),
            spalte("Mobil2", "Mobil 2"),
            spalte("EMail1", "eMail 1"),
            spalte("EMail2", "eMail 2"),
            spalte("Internet1", "Internet 1"),
            spalte("Internet2", "Internet 2"),
            spalte("Bank"),
            spalte("Blz"),
            spalte("KtNr", "Kontonummer"),
            spalte("IBAN"),
            spalte("BIC"),
            spalte("UstID1", "UstId 1"),
            spalte("UstID2", "UstId 2"),
            spalte("Kreditkarte"),
            spalte("KartenNr", "Kartennummer"),
            spalte("GueltigBis", "gültig bis"),
            spalte("Zahlungsbed", "Zahlungsbedingung"),
            spalte("KdNr", "Kundennummer")};
}

// The shorter set for contacts: company, bank, tax number, card and customer fields are left out,
// as they are in the contact half of fundliste::satz().
QList<grid::Column> ansprechSpalten() {
    return {spalte("Dateiname"),
            spalte("Bearbeiter"),
            spalte("Name"),
            spalte("Vorname"),
            spalte("Anrede"),
            spalte("Titel"),
            spalte("Abteilung"),
            spalte("BAnrede", "Briefanrede"),
            spalte("Land"),
            spalte("Plz"),
            spalte("Ort"),
            spalte("Strasse", "Straße"),
            spalte("Postfach"),
            spalte("Fon1", "Fon 1"),
            spalte("Fon2", "Fon 2"),
            spalte("Fax1", "Fax 1"),
            spalte("Fax2", "Fax 2"),
            spalte("Mobil1", "Mobil 1"),
            spalte("Mobil2", "Mobil 2"),
            spalte("eMail1", "eMail 1"),
            spalte("eMail2", "eMail 2"),
            spalte("Internet1", "Internet 1"),
            spalte("Internet2", "Internet 2")};
}

// The designer and print sets with their sample values, variables first.
void definiereMuster(int job, int projekttyp, bool ansprech) {
    // What is defined depends on the project type: 1 gets the variables alone, 2 gets the
    // variables, Seite and the same names again as fields, and other types get the variables and
    // Seite. A handle without a job defines nothing.
    report::Job* j = report::job(job);
    if (!j) return;
    const std::vector<fundliste::Name> satz = fundliste::satz(ansprech);
    j->defineVariableStart();
    for (const fundliste::Name& n : satz)
        j->defineVariable(QString::fromUtf8(n.name), QString::fromUtf8(n.muster));
    if (projekttyp != 1) j->defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
    if (projekttyp != 2) return;
    j->defineFieldStart();
    for (const fundliste::Name& n : satz)
        j->defineField(QString::fromUtf8(n.name), QString::fromUtf8(n.muster));
}

} // namespace

TAdrFound1::TAdrFound1(QWidget* owner, const fundliste::Art& art) : ui::Form(owner), m_art(art) {
    // The object name is the class name without its first letter: TNebenAdrFound1 becomes
    // NebenAdrFound1.
    setObjectName(QLatin1String(art.klasse).mid(1));
    setWindowTitle(QString());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvPanel1"));
    SBtnDruck1 = druckfenster::knopf(leiste, "SBtnDruck1", "Drucken", "Daten drucken", "drucken", 80);
    SBtnPrev1 = druckfenster::knopf(leiste, "SBtnPrev1", "Vorschau", "Druckvorschau", "suchen", 80);
    SBtnForm1 =
        druckfenster::knopf(leiste, "SBtnForm1", "Layout", "Formularlayout bearbeiten", "aendern", 80);
    SBtnEnde1 = druckfenster::knopf(leiste, "SBtnEnde1", "Zurück", "Zurück", "zurueck", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SBtnDruck1, SBtnPrev1, SBtnForm1, SBtnEnde1})
        leisteLay->addWidget(b);
    leisteLay->addStretch();
    // The main-address window reaches print, preview and layout by their keys only.
    for (QToolButton* b : {SBtnDruck1, SBtnPrev1, SBtnForm1})
        b->setVisible(art.knoepfeSichtbar);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(art.ansprech ? ansprechSpalten() : adressSpalten());
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    // The window has no caption: the list says what it found.
    static const char* const kGefunden[] = {"gefundene Adressen", "gefundene Nebenadressen",
                                            "gefundene Ansprechpartner"};
    // The kind indexes the array above, so it is clamped to 0..2; a further kind needs its own
    // entry there and a wider bound, or it would be announced as contacts.
    DBGrid1->view()->setAccessibleName(QString::fromUtf8(kGefunden[qBound(0, art.art, 2)]));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoVisible(false);
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->view()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusText1 = new QLabel(StatusBar1);
    StatusText1->setObjectName(QStringLiteral("StatusText1"));
    StatusText1->setMinimumWidth(200);
    StatusText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusBar1->addPermanentWidget(StatusText1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);
    resize(art.breite, art.hoehe);

    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SBtnDruck1, &QToolButton::clicked, this, &TAdrFound1::SBtnDruck1Click);
    connect(SBtnPrev1, &QToolButton::clicked, this, &TAdrFound1::SBtnPrev1Click);
    connect(SBtnForm1, &QToolButton::clicked, this, &TAdrFound1::SBtnForm1Click);
}

TAdrFound1::~TAdrFound1() {
    // tblDatei4 is a member and is destroyed before the base class deletes the child widgets, so
    // the grid has to let go of it while both still exist.
    DBGrid1->setDataSet(nullptr);
}

// Closes the query first, so a repeated call reads the table afresh. On failure the query is
// closed again before the message appears, and the caller gets false.
bool TAdrFound1::oeffneErgebnis() {
    try {
        ui::HourglassGuard sanduhr;
        tblDatei4.close();
        tblDatei4.setDatabaseName(QStringLiteral("A1DAT"));
        tblDatei4.setSql(QStringLiteral("SELECT * FROM ") + QLatin1String(m_art.tabelle));
        tblDatei4.open();
        tblDatei4.first();
    } catch (const db::Error& e) {
        tblDatei4.close();
        zeigeDbFehler(e, QStringLiteral("Die Suchergebnisse können nicht gelesen werden.\n"));
        return false;
    }
    // Attached only once the query is open and stands on its first row.
    DBGrid1->setDataSet(&tblDatei4);
    return true;
}

// Once: coming back from a chooser or a message keeps the user's column changes.
void TAdrFound1::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(m_art.layout));
    if (tblDatei4.active()) tblDatei4.first();
    ShowHitCount();
    DBGrid1->view()->setFocus();
}

// A closed result counts as 0 hits, which also switches printing and preview off.
void TAdrFound1::ShowHitCount() {
    m_anzahl = tblDatei4.active() ? tblDatei4.recordCount() : 0;
    StatusText1->setText(QStringLiteral("gefunden: ") + QString::number(m_anzahl));
    UpdateButtons(m_anzahl >= 1);
}

// The layout button is left alone, as layouts can be edited without hits. Ctrl+D and Ctrl+V call
// the click methods directly and do not look at these states; without rows PrintSearchList() ends
// the attempt.
void TAdrFound1::UpdateButtons(bool enabled) {
    SBtnDruck1->setEnabled(enabled);
    SBtnPrev1->setEnabled(enabled);
}

// QDialog sends both accept() and reject() through done(), so the clean-up placed here runs for
// the back button and for Esc alike, before the base class ends the dialog.
void TAdrFound1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TAdrFound1::FormClose() {
    // A second done() must not save the layout again.
    if (m_geschlossen) return;
    m_geschlossen = true;
    tblQDruck1.close();
    SpeichereGridLayout(DBGrid1, QLatin1String(m_art.layout));
}

// The order of the tests matters: Enter is handled before Ctrl is required, so Ctrl+Enter moves
// the focus too, while Ctrl+Esc is not taken. A true result makes eventFilter() swallow the key,
// so the grid never sees it.
bool TAdrFound1::taste(QKeyEvent* e) {
    const bool strg = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_Escape && !strg) {
        reject();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter never edits a cell: it moves on.
        focusNextChild();
        return true;
    }
    if (!strg) return false;
    switch (e->key()) {
    case Qt::Key_D:
        SBtnDruck1Click();
        return true;
    case Qt::Key_V:
        SBtnPrev1Click();
        return true;
    case Qt::Key_F:
        SBtnForm1Click();
        return true;
    default:
        return false;
    }
}

bool TAdrFound1::eventFilter(QObject* o, QEvent* e) {
    // The event type is tested first because the cast to QKeyEvent is valid only for key events.
    if (e->type() == QEvent::KeyPress && (o == DBGrid1->view() || o == this))
        if (taste(static_cast<QKeyEvent*>(e))) return true;
    return ui::Form::eventFilter(o, e);
}

// ---- print and preview

void TAdrFound1::SBtnDruck1Click() {
    // The 2 applies to the built-in project, which is a list and needs fields beside the
    // variables; for an own project the type the user chooses replaces it.
    ChooseLayoutAndPrint(report::kPrintToPrinter, 2);
}

void TAdrFound1::SBtnPrev1Click() {
    ChooseLayoutAndPrint(report::kPrintToPreview, 2);
}

// Without a sorted column the grid's direction is ignored and ascending is passed; the empty name
// then becomes Dateiname in ordnungsSpalte(). A grid sorted by Ort downwards passes Ort and true.
void TAdrFound1::GetSortField() {
    const QString feld = DBGrid1->sortField();
    OpenPrintQuery(feld, !feld.isEmpty() && DBGrid1->sortOrder() == Qt::DescendingOrder);
}

// Leaves one of two states behind: open on the first of at least one row, or closed. An empty
// result is closed at once, just like a failed one.
void TAdrFound1::OpenPrintQuery(const QString& feld, bool absteigend) {
    ui::HourglassGuard sanduhr;
    try {
        tblQDruck1.close();
        tblQDruck1.setDatabaseName(QStringLiteral("A1DAT"));
        tblQDruck1.setSql(fundliste::druckSql(QLatin1String(m_art.tabelle), feld, absteigend));
        tblQDruck1.open();
        tblQDruck1.first();
        if (tblQDruck1.isEmpty()) tblQDruck1.close();
    } catch (const db::Error&) {
        // Not reported: nothing is printed then.
        tblQDruck1.close();
    }
}

void TAdrFound1::ChooseLayoutAndPrint(int optionswort, int projekttyp) {
    // Printing and previewing ask the print centre's rights.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, optionswort == report::kPrintToPrinter ? 33 : 34, true))
        return;
    // The answer 0 prints the built-in project and 1 an own one; after any other answer only the
    // clean-up below runs.
    const int wahl = Fensterregister::instanz().zeige(QStringLiteral("TLLDr1"), this, QString(), -1);
    repaint();
    GetSortField();
    // The destructor runs on every way out from here on, an exception included. It closes the
    // print query and, unless aktiv was cleared, puts the grid back on its first row with the
    // focus.
    struct Aufraeumen {
        TAdrFound1& w;
        bool aktiv = true;
        ~Aufraeumen() {
            w.tblQDruck1.close();
            if (!aktiv) return;
            if (w.tblDatei4.active()) w.tblDatei4.first();
            w.repaint();
            w.DBGrid1->view()->setFocus();
        }
    } aufraeumen{*this};
    if (wahl == 0) {
        PrintSearchList(optionswort, projekttyp, false, QLatin1String(m_art.projekt));
    } else if (wahl == 1) {
        QString maske;
        const int typ = ChooseLLFormularart(maske);
        if (typ < 0) {
            // Cancelled: the print query closes, nothing else.
            aufraeumen.aktiv = false;
            return;
        }
        PrintSearchList(optionswort, typ, true, maske);
    }
}

// With eigenes false, projekt is the file name of the built-in project; with eigenes true it is
// the file pattern for the dialog, and the name picked there takes its place.
void TAdrFound1::PrintSearchList(int optionswort, int projekttyp, bool eigenes, const QString& projekt) {
    // A query that did not open, or opened empty, starts no run.
    if (!tblQDruck1.active() || tblQDruck1.isEmpty()) return;
    const QString ordner = printing::leseFormularVerzeichnis();
    // Has to come before the file dialog and the run, since both look for projects in this folder.
    fundliste::legeProjekteAn(ordner);
    QString datei = projekt;
    if (eigenes) {
        // The user picks the own project in the forms folder first.
        int handle = 0;
        if (!OpenLLJob(handle, -1)) return;
        report::Job& job = *report::job(handle);
        job.setOption(100, 1);
        QString pfad = QDir(ordner).filePath(projekt);
        const int r = job.selectFileDialog(this, QString(), projekttyp, &pfad);
        // This job serves the dialog alone. It is closed before the result is examined, so neither
        // return below leaves it open.
        report::closeJob(handle);
        // Cancelling is sorted out first and ends silently; only the remaining negative results
        // bring the message.
        if (r == report::kUserAbort) return;
        if (r < 0) {
            ui::MessageDlg(QStringLiteral("Es wird schon gedruckt!"), ui::MsgType::Error, ui::mbOk);
            return;
        }
        // The run gets folder and name separately, so only the name is kept: from
        // Formulare/Meine.lst it is Meine.lst.
        datei = QFileInfo(pfad).fileName();
    }
    printing::ListenQuelle quelle(tblQDruck1);
    printing::PrintRunSetup s = printing::listRunSetup(this, optionswort, projekttyp, datei, quelle);
    s.formsFolder = ordner;
    s.extensions = false;
    // The result list paints with its own events.
    s.repaint = nullptr;
    const bool ansprech = m_art.ansprech;
    // Both values are copied into the function, so it does not reach back into the window.
    s.defineCatalogue = [projekttyp, ansprech](int job) { definiereMuster(job, projekttyp, ansprech); };
    for (const fundliste::Name& n : fundliste::satz(ansprech)) {
        // Copied into the function below because n is gone after this pass. The field is read only
        // when the run asks for it, so the text comes from the row tblQDruck1 stands on at that
        // moment.
        const QString spalte = QString::fromUtf8(n.spalte);
        printing::PrintName p{QString::fromUtf8(n.name),
                              [this, spalte] { return tblQDruck1.fieldByName(spalte).asString(); }};
        s.variables.push_back(p);
        // The same split as in definiereMuster(): only type 2 gets the names as fields too. Both
        // must agree, or a layout could use a name that gets no value in the run.
        if (projekttyp == 2) s.fields.push_back(p);
    }
    s.focusGrid = [this] { DBGrid1->view()->setFocus(); };
    printing::runPrint(s);
}

// ---- layout menu and designer

void TAdrFound1::SBtnForm1Click() {
    int typ = 0;
    QString maske;
    // typ and maske are passed to be filled in; a negative mode opens no designer.
    const int modus = printing::waehleLayoutAktion(this, typ, maske);
    if (modus >= 0) StartDesigner(modus, typ, maske);
}

void TAdrFound1::StartDesigner(int modus, int projekttyp, const QString& maske) {
    const QString ordner = printing::leseFormularVerzeichnis();
    // The file dialog offers the built-in projects too.
    if (modus != 2) fundliste::legeProjekteAn(ordner);
    printing::DesignerSetup d = printing::listDesignerSetup(this, modus, projekttyp, ordner, maske);
    d.extensions = false;
    const bool ansprech = m_art.ansprech;
    // The designer is given the same names as the print run, so what can be placed in a layout is
    // also filled when printing.
    d.defineCatalogue = [projekttyp, ansprech](int job) { definiereMuster(job, projekttyp, ansprech); };
    printing::runDesigner(d);
}

// The window keeps a reference to the entry found here; it stays valid because arten() holds its
// entries in a static list.
TAdrFound1* neuesFundfenster(const QString& klasse, QWidget* owner) {
    const fundliste::Art* art = fundliste::artVonKlasse(klasse);
    return art ? new TAdrFound1(owner, *art) : nullptr;
}
