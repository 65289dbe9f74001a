/*
 * Shows the rows of AW2 in a grid and prints them in the grid's order. zeigeUmsatzansicht picks
 * the kind's row, which the window holds by reference for its columns, layout name, stored setting
 * and print project. tblQTable1 feeds the grid from FormActivate until FormClose. tblQDruck1 is
 * opened afresh for a print or preview and closed after it. Both buttons run through drucken,
 * which checks rows and rights, lets OpenPrintQuery open the query and starts PrintUmsatzList if
 * it stayed open.
 */
#include "records/ZeigUmsatz.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "core/Umsatz.h"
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

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using umsatzansicht::Spalten;

namespace {

// The header is centred whatever the cells' alignment. The format is read as UTF-8 because the
// amount's holds a no-break space and a euro sign.
grid::Column spalte(const char* feld, const char* titel, int breite, Qt::Alignment ausrichtung = {},
                    const char* format = "") {
    grid::Column c(feld, titel);
    c.width = breite;
    c.alignment = ausrichtung;
    c.headerAlignment = Qt::AlignCenter;
    c.format = QString::fromUtf8(format);
    return c;
}

// The kinds differ in two columns: Einzeln has time and text, Text has the text without the time,
// Gesamt has neither. The four name columns follow in all of them.
QList<grid::Column> spaltenVon(Spalten s) {
    const auto kdnr = spalte("Text8", "Kundennr.", 80, Qt::AlignCenter);
    const auto datum = spalte("Datum", "Datum", 100, Qt::AlignCenter, "dd.MM.yyyy");
    const auto zeit = spalte("Zeit", "Zeit", 80, Qt::AlignCenter, "hh:mm:ss");
    const auto betrag = spalte("Betrag", "Betrag", 100, Qt::AlignRight | Qt::AlignVCenter, "#,##0.00\u00a0€");
    const auto text = spalte("Text7", "Text", 300);
    const auto bearbeiter = spalte("Bearbeiter", "Bearbeiter", 120);
    const QList<grid::Column> namen = {spalte("Text3", "Firma1", 150), spalte("Text4", "Firma2", 150),
                                       spalte("Text5", "Name", 150), spalte("Text6", "Vorname", 150)};
    switch (s) {
    case Spalten::Einzeln: {
        // This column names no field and so has no data to show.
        grid::Column leer;
        leer.name = QStringLiteral("cxGridDBTableView1Column11");
        leer.headerAlignment = Qt::AlignCenter;
        return QList<grid::Column>{kdnr, datum, zeit, betrag, text, bearbeiter} + namen +
               QList<grid::Column>{leer};
    }
    case Spalten::Text:
        return QList<grid::Column>{kdnr, datum, betrag, text, bearbeiter} + namen;
    case Spalten::Gesamt:
        break;
    }
    return QList<grid::Column>{kdnr, datum, betrag, bearbeiter} + namen;
}

// The designer sets with their sample values, variables first.
void definiereMuster(int job, int projekttyp, Spalten spalten) {
    // Without a job of that number nothing is defined.
    report::Job* j = report::job(job);
    if (!j) return;
    j->defineVariableStart();
    for (const umsatzansicht::Name& n : umsatzansicht::variablen(projekttyp))
        j->defineVariable(n.name, n.muster);
    // Type 2 is the list project and has row fields besides the variables. PrintUmsatzList makes
    // the same distinction, so the designer and the run know the same names.
    if (projekttyp != 2) return;
    j->defineFieldStart();
    for (const umsatzansicht::Name& n : umsatzansicht::felder(spalten))
        j->defineField(n.name, n.muster);
}

} // namespace

// Builds the widgets and opens no query; the rows come in FormActivate. `art` is kept as a
// reference and must outlive the window, while `kopf` and `datei` are copied.
TZeigUmsatz::TZeigUmsatz(QWidget* owner, const umsatzansicht::Art& art, const umsatzansicht::Kopf& kopf,
                         const QString& datei)
    : ui::Form(owner), m_art(art), m_kopf(kopf), m_datei(datei) {
    // The object name is the class name without its first letter: TZeigUmsGes1 gives ZeigUmsGes1.
    setObjectName(QLatin1String(art.klasse).mid(1));
    setWindowTitle(QStringLiteral("Umsatzdaten"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    AdvToolButton3 =
        druckfenster::knopf(leiste, "AdvToolButton3", "Drucken", "Taste P, Drucken", "drucken", 80);
    AdvToolButton7 =
        druckfenster::knopf(leiste, "AdvToolButton7", "Vorschau", "Taste V, Druckvorschau", "suchen", 80);
    SBtnForm1 =
        druckfenster::knopf(leiste, "SBtnForm1", "Layout", "Formularlayout bearbeiten", "aendern", 80);
    AdvToolButton5 =
        druckfenster::knopf(leiste, "AdvToolButton5", "Kontaktdaten", "Kontaktdaten zeigen", "person", 80);
    AdvToolButton1 = druckfenster::knopf(leiste, "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {AdvToolButton3, AdvToolButton7, SBtnForm1, AdvToolButton5, AdvToolButton1})
        leisteLay->addWidget(b);
    leisteLay->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(spaltenVon(art.spalten));
    // Date, amount and text keep their width.
    for (const char* feld : {"Datum", "Betrag", "Text7"}) {
        // Not every kind has all three fields: Gesamt has no Text7, so the index is checked before
        // it is used.
        const int c = DBGrid1->columnOfField(QLatin1String(feld));
        if (c >= 0) DBGrid1->view()->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    }
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    if (art.positionsText)
        DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    else
        DBGrid1->navigator()->setInfoVisible(false);
    DBGrid1->setAutoSortQuery(true);
    // The filter sits on the inner view, since that is what gets the keys; eventFilter compares
    // with the same object.
    DBGrid1->view()->installEventFilter(this);

    auto* unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("Panel2"));
    Label1 = new QLabel(QStringLiteral("Gesamt"), unten);
    Label1->setObjectName(QStringLiteral("Label1"));
    AdvEdit1 = new QLineEdit(unten);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit1->setAlignment(Qt::AlignCenter);
    AdvEdit1->setFixedWidth(160);
    // Shown until FormActivate writes the caller's total.
    AdvEdit1->setText(QStringLiteral("0,00"));
    Label1->setBuddy(AdvEdit1);
    auto* untenLay = new QHBoxLayout(unten);
    untenLay->setContentsMargins(8, 4, 8, 4);
    untenLay->addStretch();
    untenLay->addWidget(Label1);
    untenLay->addWidget(AdvEdit1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    // The stretch factor gives the grid the height left over by the two panels.
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(unten);
    resize(1100, 560);

    // reject() ends in done(), so going back saves the layout through FormClose like any other
    // result.
    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigUmsatz::AdvToolButton3Click);
    connect(AdvToolButton7, &QToolButton::clicked, this, &TZeigUmsatz::AdvToolButton7Click);
    connect(SBtnForm1, &QToolButton::clicked, this, &TZeigUmsatz::SBtnForm1Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigUmsatz::AdvToolButton5Click);
}

// The queries are members and are destroyed before QWidget deletes its children. Without this line
// the grid would still point at a query that is gone.
TZeigUmsatz::~TZeigUmsatz() {
    DBGrid1->setDataSet(nullptr);
}

// Once: coming back from the card or a message keeps the user's column changes.
void TZeigUmsatz::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(m_art.layout));
    try {
        // The guard lives inside the try block, so the hourglass is gone before the handler shows
        // its message.
        ui::HourglassGuard sanduhr;
        tblQTable1.close();
        tblQTable1.setDatabaseName(QStringLiteral("A1DAT"));
        tblQTable1.setSql(QStringLiteral("SELECT * FROM AW2"));
        tblQTable1.open();
        tblQTable1.first();
        // Attached after the query is open and on its first row. If opening fails the grid stays
        // without data and the query is closed, which the button handlers detect by active().
        DBGrid1->setDataSet(&tblQTable1);
    } catch (const db::Error& e) {
        tblQTable1.close();
        zeigeDbFehler(e);
    }
    // The setting is stored the other way round: false means maximised. A window closed maximised
    // stores false, and the next opening reads false and maximises again.
    if (db::Table* st = druckfenster::stamm2())
        if (!st->fieldByName(QLatin1String(m_art.einstellung)).asBoolean())
            setWindowState(windowState() | Qt::WindowMaximized);
    printing::leseFormularVerzeichnis();
    // The total comes from the caller and is not added up from the rows.
    AdvEdit1->setText(umsatz::BetragText(m_kopf.summe));
    DBGrid1->view()->setFocus();
}

// QDialog's accept() and reject() both end here, so the cleanup belongs here. It runs before the
// base class, while the window state can still be read.
void TZeigUmsatz::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TZeigUmsatz::FormClose() {
    // A second done() must not save the layout or write the setting again.
    if (m_geschlossen) return;
    m_geschlossen = true;
    tblQDruck1.close();
    // The order matters: the layout is saved first, then the grid lets go of the query, and then
    // the query closes.
    SpeichereGridLayout(DBGrid1, QLatin1String(m_art.layout));
    DBGrid1->setDataSet(nullptr);
    tblQTable1.close();
    if (db::Table* st = druckfenster::stamm2()) {
        // A failure here cancels the edit, so the shared table is not left in edit mode, and the
        // window still closes.
        try {
            st->edit();
            st->fieldByName(QLatin1String(m_art.einstellung))
                .setAsBoolean(!(windowState() & Qt::WindowMaximized));
            st->post();
        } catch (const db::Error& e) {
            st->cancel();
            zeigeDbFehler(e);
        }
    }
}

bool TZeigUmsatz::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and the keypad's Enter move the focus on. Answering true keeps the key from the
        // view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// ---- contact card

void TZeigUmsatz::AdvToolButton5Click() {
    if (!tblQTable1.active() || tblQTable1.isEmpty()) return;
    // The card finds the address of the row by its link number in the statistic's file.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    aufruf.datei = m_datei;
    try {
        aufruf.adr1Lfdnr = tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        // Without the link number there is no address to look up, so no card opens.
        return;
    }
    Fensterregister::instanz().zeige(QStringLiteral("TKontaktdatenzeigen1"), aufruf);
}

// ---- print and preview

void TZeigUmsatz::AdvToolButton3Click() {
    drucken(report::kPrintToPrinter);
}

void TZeigUmsatz::AdvToolButton7Click() {
    drucken(report::kPrintToPreview);
}

void TZeigUmsatz::drucken(int optionswort) {
    if (!tblQTable1.active() || tblQTable1.isEmpty()) return;
    // Printing and previewing ask the print centre's rights.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, optionswort == report::kPrintToPrinter ? 33 : 34, true))
        return;
    repaint();
    const QString datei = QLatin1String(m_art.projekt);
    // The destructor runs on each way out from here, also when no run starts or an exception
    // passes. It closes the print query and puts the list back on its first row with the focus in
    // the grid.
    struct Aufraeumen {
        TZeigUmsatz& w;
        ~Aufraeumen() {
            w.tblQDruck1.close();
            if (w.tblQTable1.active()) w.tblQTable1.first();
            w.repaint();
            w.DBGrid1->view()->setFocus();
        }
    } aufraeumen{*this};
    tblQDruck1.close();
    // The order is read from the grid for this run, so a sort the user has just changed counts.
    const umsatzansicht::Ordnung o = GetSortField();
    OpenPrintQuery(o.feld, o.absteigend);
    // A query that did not open, or opened empty, starts no run.
    if (tblQDruck1.active()) PrintUmsatzList(optionswort, 2, datei);
}

umsatzansicht::Ordnung TZeigUmsatz::GetSortField() const {
    return umsatzansicht::druckOrdnung(DBGrid1->sortField(), DBGrid1->sortOrder() == Qt::DescendingOrder,
                                       DBGrid1->fieldNamesInViewOrder());
}

// The result is told by the query's state: open on the first row when there is something to print,
// closed when it is empty or failed.
void TZeigUmsatz::OpenPrintQuery(const QString& feld, bool absteigend) {
    ui::HourglassGuard sanduhr;
    try {
        tblQDruck1.close();
        tblQDruck1.setDatabaseName(QStringLiteral("A1DAT"));
        tblQDruck1.setSql(umsatzansicht::druckSql({feld, absteigend}));
        tblQDruck1.open();
        tblQDruck1.first();
        if (tblQDruck1.isEmpty()) tblQDruck1.close();
    } catch (const db::Error&) {
        // Not reported: the buttons then print nothing.
        tblQDruck1.close();
    }
}

void TZeigUmsatz::PrintUmsatzList(int optionswort, int projekttyp, const QString& datei) {
    const QString ordner = printing::leseFormularVerzeichnis();
    umsatzansicht::legeProjekteAn(ordner);
    // `quelle` and the functions below refer to this window and its print query, so they must live
    // until runPrint returns.
    printing::ListenQuelle quelle(tblQDruck1);
    printing::PrintRunSetup s = printing::listRunSetup(this, optionswort, projekttyp, datei, quelle);
    s.formsFolder = ordner;
    const Spalten spalten = m_art.spalten;
    s.defineCatalogue = [projekttyp, spalten](int job) { definiereMuster(job, projekttyp, spalten); };
    // Pairs a name with a function that fetches its value when called. wert reads tblQDruck1 at
    // that moment, so a field follows the row the query stands on. The name is captured by copy
    // because the loops pass temporaries.
    auto name = [this](const QString& n) {
        return printing::PrintName{n, [this, n] { return umsatzansicht::wert(n, tblQDruck1, m_kopf); }};
    };
    // The run numbers the pages itself.
    for (const umsatzansicht::Name& n : umsatzansicht::variablen(1))
        s.variables.push_back(name(n.name));
    // Same condition as in definiereMuster: row fields belong to the list project.
    if (projekttyp == 2)
        for (const umsatzansicht::Name& n : umsatzansicht::felder(spalten))
            s.fields.push_back(name(n.name));
    s.focusGrid = [this] { DBGrid1->view()->setFocus(); };
    printing::runPrint(s);
}

// ---- layout menu and designer

void TZeigUmsatz::SBtnForm1Click() {
    int typ = 0;
    QString maske;
    // A negative mode means that no action was chosen; otherwise `typ` and `maske` have been
    // filled for the designer.
    const int modus = printing::waehleLayoutAktion(this, typ, maske);
    if (modus >= 0) StartDesigner(modus, typ, maske);
}

void TZeigUmsatz::StartDesigner(int modus, int projekttyp, const QString& maske) {
    const QString ordner = printing::leseFormularVerzeichnis();
    // The file dialog offers the shipped projects too.
    if (modus != 2) umsatzansicht::legeProjekteAn(ordner);
    printing::DesignerSetup d = printing::listDesignerSetup(this, modus, projekttyp, ordner, maske);
    // Copied into a local so that the function below captures the value and not the window.
    const Spalten spalten = m_art.spalten;
    d.defineCatalogue = [projekttyp, spalten](int job) { definiereMuster(job, projekttyp, spalten); };
    // The two messages come from the kind's row, so each view reports failures in its own words.
    d.dialogFailedMessage = QString::fromUtf8(m_art.dialogMeldung);
    d.startFailedMessage = QString::fromUtf8(m_art.designerMeldung);
    printing::runDesigner(d);
}

int zeigeUmsatzansicht(const QString& klasse, const Fensterregister::Aufruf& aufruf) {
    const umsatzansicht::Art* art = umsatzansicht::artVon(aufruf.tag);
    // A Tag that belongs to another class counts as none. With klasse TZeigUmsText1 and a Tag
    // whose row names TZeigUmsGes1, the search below takes the first row of TZeigUmsText1.
    if (!art || klasse != QLatin1String(art->klasse)) {
        art = nullptr;
        for (const umsatzansicht::Art& a : umsatzansicht::arten())
            if (klasse == QLatin1String(a.klasse)) {
                // Points into the table itself, since the window keeps a reference to this row.
                art = &a;
                break;
            }
    }
    // An unknown class opens no window and answers -1.
    if (!art) return -1;
    const umsatzansicht::Kopf kopf{aufruf.von, aufruf.bis, aufruf.betrag};
    return Fensterregister::zeigeModal(new TZeigUmsatz(aufruf.owner, *art, kopf, aufruf.datei), aufruf);
}
