/*
 * Runs the hours window: a grid over the hours table in use, with actions that edit, filter and
 * print its rows. Control enters through oeffne, which checks database, settings row and table
 * before the window is created; FormActivate then loads the settings and opens the list. m_datei
 * names the table and m_bereich the date range in force, and both listing and printing go by them.
 * The memo is not bound to the query, so zeigeZeile copies the note of the current row into it. On
 * closing, done stores the window state and releases the queries.
 */
#include "calendar/Stundenerfassung1.h"

#include "calendar/NeueStunde1.h"
#include "calendar/Personenverwaltung1.h"
#include "calendar/StdDrVor.h"
#include "calendar/StundenDruck.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/GetDatum1.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/Listenfenster.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TNeueStunde1* NeueStunde1 = nullptr;
TPersonenverwaltung1* Personenverwaltung1 = nullptr;
TStdDrVorWahl1* StdDrVorWahl1 = nullptr;
TStdDrVorAuswahl1* StdDrVorAuswahl1 = nullptr;
TStdInfo1* StdInfo1 = nullptr;

grid::Column spalte(const char* feld, const char* titel, int breite, const char* format = "") {
    grid::Column c(QLatin1String(feld), QString::fromUtf8(titel));
    c.width = breite;
    c.format = QString::fromUtf8(format);
    c.headerAlignment = Qt::AlignCenter;
    return c;
}

} // namespace

// ---- notice

TStdInfo1::TStdInfo1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TStdInfo1"));
    setWindowTitle(QStringLiteral("Information"));
    auto* text = new QLabel(
        QStringLiteral("\nStunden sind immer personenbezogen. Aus diesem Grund sollten Sie in der\n"
                       "Personenverwaltung min. eine Person anlegen. Klicken Sie dazu im Menü\n"
                       "\"Ansicht\" auf den Punkt \"Personalverwaltung\" oder auf das "
                       "entsprechende\nPiktogramm und legen Sie dort die entsprechenden Daten "
                       "an."),
        this);
    text->setObjectName(QStringLiteral("Label1"));
    CheckBox1 = new QCheckBox(QStringLiteral("nicht mehr zeigen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    auto* unten = new QHBoxLayout;
    unten->addWidget(CheckBox1);
    unten->addStretch();
    unten->addWidget(BtnOk1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addLayout(unten);
    // OK, Esc and the close box all end in done, so the state of the box is stored there and not
    // in a click handler.
    connect(BtnOk1, &QPushButton::clicked, this, &QDialog::accept);
    CheckBox1->setChecked(false);
    BtnOk1->setFocus();
}

// A failed write is shown but does not keep the notice open, since the base call runs afterwards
// in both cases.
void TStdInfo1::done(int r) {
    // However the notice closes, its box decides whether it shows again on this workstation.
    try {
        OffeneDatenbank("A1DAT").exec(QStringLiteral("UPDATE a1stamm2 SET StdMeldung = ? WHERE rowid = ") +
                                          stundendruck::kErsteStamm2,
                                      {}, {CheckBox1->isChecked()});
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    ui::Form::done(r);
}

// ---- hours window

TStundenerfassung1::TStundenerfassung1(db::Database& stunden, QWidget* owner)
    : ui::Form(owner), m_db(stunden) {
    setObjectName(QStringLiteral("TStundenerfassung1"));
    setWindowTitle(QStringLiteral("Stundenverwaltung"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    tblQStdVw1.setObjectName(QStringLiteral("tblQStdVw1"));
    tblQuery1.setObjectName(QStringLiteral("tblQuery1"));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvToolBar1"));
    SpBtnNewDay1 = ui::barButton(leiste, "SpBtnNewDay1", "neu", "Neu", "neue Daten eingeben");
    SpBtnEdit1 = ui::barButton(leiste, "SpBtnEdit1", "aendern", "Ändern", "aktuellen Datensatz bearbeiten");
    SpBtnDel1 = ui::barButton(leiste, "SpBtnDel1", "loeschen", "Löschen", "aktuellen Datensatz löschen");
    SpBtnPers1 = ui::barButton(leiste, "SpBtnPers1", "person", "Personen", "Personalverwaltung");
    SpBtnDruck1 = ui::barButton(leiste, "SpBtnDruck1", "drucken", "Drucken", "Drucken");
    SpBtnPrev1 = ui::barButton(leiste, "SpBtnPrev1", "suchen", "Vorschau", "Druckvorschau");
    SpBtnTerminEnde1 = ui::barButton(leiste, "SpBtnTerminEnde1", "ende", "Ende", "Ende");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SpBtnNewDay1, SpBtnEdit1, SpBtnDel1, SpBtnPers1, SpBtnDruck1, SpBtnPrev1})
        l->addWidget(b);
    l->addStretch();
    l->addWidget(SpBtnTerminEnde1);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QList<grid::Column> spalten{spalte("WTag", "Wochentag", 95),
                                spalte("ADatum", "Datum", 90, "dd.MM.yyyy"),
                                spalte("Anfangszeit", "Anfangszeit", 85, "HH:mm"),
                                spalte("Endzeit", "Endzeit", 75, "HH:mm"),
                                spalte("Pause", "Pause", 70),
                                spalte("StdmPau", "Stunden minus Pause", 190, ",0.00;-,0.00"),
                                spalte("StdoPau", "Stunden ohne Pause", 140, ",0.00;-,0.00"),
                                spalte("Feiertag", "Feiertag", 70),
                                spalte("Urlaub", "Urlaub", 65),
                                spalte("Krank", "Krank", 60),
                                spalte("Fehltag", "Fehltag", 65)};
    // The columns apart from weekday, date and the two times get a sum in the footer. For the day
    // kinds, whose values are 0 or 1, this sum is a count of rows.
    for (grid::Column& c : spalten)
        if (c.fieldName != QLatin1String("WTag") && c.fieldName != QLatin1String("ADatum") &&
            c.fieldName != QLatin1String("Anfangszeit") && c.fieldName != QLatin1String("Endzeit")) {
            c.footer = grid::SummaryKind::Sum;
            c.footerFormat = QStringLiteral("0.00");
        }
    // Index 5 is StdmPau; a column put in before it would move this footer text to another column.
    spalten[5].footerText = QStringLiteral("Stunden mit Pause");
    DBGrid1->setColumns(spalten);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setEmptyText(QStringLiteral("<...keine Daten vorhanden...>"));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setFindPanelVisible(true);
    DBGrid1->setFindInfoText(QStringLiteral("Text zur Suche mit Eingabetaste abschließen..."));
    DBGrid1->setAutoSortQuery(true);
    // Key presses go to the widget that has the focus, so the filter is installed on both the view
    // and the memo; eventFilter turns the A key into an edit there.
    DBGrid1->view()->installEventFilter(this);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setAccessibleName(QStringLiteral("Notiz"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(90);
    DBMemo1->installEventFilter(this);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    baueMenue();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(MainMenu1);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(DBMemo1);
    resize(1120, 640);

    connect(SpBtnTerminEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpBtnNewDay1, &QToolButton::clicked, this, &TStundenerfassung1::MBBtnNeu1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TStundenerfassung1::SpBtnEdit1Click);
    connect(SpBtnDel1, &QToolButton::clicked, this, &TStundenerfassung1::SpBtnDel1Click);
    connect(SpBtnPers1, &QToolButton::clicked, this, &TStundenerfassung1::Personenvw1Click);
    connect(SpBtnDruck1, &QToolButton::clicked, this, &TStundenerfassung1::SpBtnDruck1Click);
    connect(SpBtnPrev1, &QToolButton::clicked, this, &TStundenerfassung1::SpBtnPrev1Click);
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TStundenerfassung1::MBBtnNeu1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TStundenerfassung1::SpBtnDel1Click);
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, [this] { zeigeZeile(); });
}

TStundenerfassung1::~TStundenerfassung1() {
    // Members are destroyed before the base class deletes the child widgets. Without this line the
    // grid would outlive the query it points to when the window goes away without passing through
    // done.
    DBGrid1->setDataSet(nullptr);
}

void TStundenerfassung1::baueMenue() {
    QMenu* datei = MainMenu1->addMenu(QStringLiteral("&Datei"));
    QMenu* drucken = datei->addMenu(QStringLiteral("Drucken"));
    QMenu* vorschau = datei->addMenu(QStringLiteral("Druckvorschau"));
    QAction** druckAktionen[] = {&Stunden11, &Stunden21, &Stunden31, &Stunden41};
    QAction** vorschauAktionen[] = {&Stunden12, &Stunden22, &Stunden32, &Stunden42};
    for (int i = 0; i < 4; ++i) {
        // A copy made in each pass: the lambdas keep it by value and run long after i has gone.
        // The menu entries go straight to druckeListe, without the choice dialog that the tool
        // buttons show first.
        const int liste = i + 1;
        *druckAktionen[i] = drucken->addAction(QStringLiteral("Stunden %1").arg(liste), this,
                                               [this, liste] { druckeListe(liste, 2048); });
        (*druckAktionen[i])->setObjectName(QStringLiteral("Stunden%11").arg(liste));
        *vorschauAktionen[i] = vorschau->addAction(QStringLiteral("Stunden %1").arg(liste), this,
                                                   [this, liste] { druckeListe(liste, 512); });
        (*vorschauAktionen[i])->setObjectName(QStringLiteral("Stunden%12").arg(liste));
    }
    Druckvorlagenvorbelegung1 = datei->addAction(QStringLiteral("Druckvorlagenvorbelegung"), this,
                                                 &TStundenerfassung1::Druckvorlagenvorbelegung1Click);
    datei->addSeparator();
    Ende1 = datei->addAction(QStringLiteral("Ende"), this, &QDialog::reject);
    QMenu* bearbeiten = MainMenu1->addMenu(QStringLiteral("&Bearbeiten"));
    MBBtnNeu1 =
        bearbeiten->addAction(QStringLiteral("&neuer Datensatz"), this, &TStundenerfassung1::MBBtnNeu1Click);
    Datensatzndern1 = bearbeiten->addAction(QStringLiteral("Datensatz &ändern"), this,
                                            &TStundenerfassung1::SpBtnEdit1Click);
    Datensatzlschen1 = bearbeiten->addAction(QStringLiteral("Datensatz &löschen"), this,
                                             &TStundenerfassung1::SpBtnDel1Click);
    QMenu* ansicht = MainMenu1->addMenu(QStringLiteral("&Ansicht"));
    Personenvw1 =
        ansicht->addAction(QStringLiteral("Personenverwaltung"), this, &TStundenerfassung1::Personenvw1Click);
    vonDatumbisDatum1 = ansicht->addAction(QStringLiteral("von Datum - bis Datum"), this,
                                           &TStundenerfassung1::vonDatumbisDatum1Click);
    alleDatenzeigen1 = ansicht->addAction(QStringLiteral("alle Daten zeigen"), this,
                                          &TStundenerfassung1::alleDatenzeigen1Click);
    Sortierungzurcksetzen1 = ansicht->addAction(QStringLiteral("Sortierung zurücksetzen"), this,
                                                &TStundenerfassung1::Sortierungzurcksetzen1Click);
    // Has to stand behind the addAction calls, because the pairs copy the pointers as they are at
    // this moment.
    for (auto [a, name] :
         {std::pair{Druckvorlagenvorbelegung1, "Druckvorlagenvorbelegung1"}, std::pair{Ende1, "Ende1"},
          std::pair{MBBtnNeu1, "MBBtnNeu1"}, std::pair{Datensatzndern1, "Datensatzndern1"},
          std::pair{Datensatzlschen1, "Datensatzlschen1"}, std::pair{Personenvw1, "Personenvw1"},
          std::pair{vonDatumbisDatum1, "vonDatumbisDatum1"}, std::pair{alleDatenzeigen1, "alleDatenzeigen1"},
          std::pair{Sortierungzurcksetzen1, "Sortierungzurcksetzen1"}})
        a->setObjectName(QLatin1String(name));
}

// Answers 0 when the window cannot be shown. A database that is not open ends it silently, the
// other obstacles with a message; the checks go from the connection over the settings row to the
// table itself.
int TStundenerfassung1::oeffne(const Fensterregister::Aufruf& a) {
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRSTD"));
    if (!d || !d->isOpen()) return 0;
    QString datei;
    try {
        datei = stunden::leseStamm(*d).datei;
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Einstellungen der Stundenverwaltung (StammStd) konnten nicht gelesen "
                              "werden."));
        return 0;
    }
    // The shared settings name the table: only an hours table is opened.
    if (!stunden::gueltigerTabellenname(datei)) {
        ui::MessageDlg(stunden::ungueltigeTabelleText(datei), ui::MsgType::Error, ui::mbOk);
        return 0;
    }
    // A well-formed name can still point to a table that is gone, such as that of a deleted
    // person.
    if (!d->tableExists(datei)) {
        ShowHinweis(QStringLiteral("Datei ") + datei + QStringLiteral(" nicht gefunden"));
        return 0;
    }
    // The window reads and writes on cursors of its own. A cursor the caller keeps on the table in use
    // would hold that table while the user makes another person active and deletes this one.
    if (DM1)
        if (db::DataSet* tabelle = DM1->component(QStringLiteral("tblTable4"))) tabelle->close();
    return Fensterregister::zeigeModal(new TStundenerfassung1(*d, a.owner), a);
}

// Derived from the query and m_bereich instead of being kept on its own, so the state cannot drift
// from the list. The range counts just while the query is open.
TStundenerfassung1::Liste TStundenerfassung1::zustand() const {
    if (!tblQStdVw1.active()) return Liste::Geschlossen;
    return m_bereich.an ? Liste::Bereich : Liste::Alle;
}

bool TStundenerfassung1::listeOffen() const {
    return tblQStdVw1.active();
}

// Asks the whole table and ignores the date range, so an empty range does not count as an empty
// table. After a failed read the callers treat the table as having no rows.
bool TStundenerfassung1::tabelleHatZeilen() {
    try {
        return stunden::hatZeilen(m_db, m_datei);
    } catch (const db::Error&) {
        return false;
    }
}

void TStundenerfassung1::setzeTitel() {
    setWindowTitle(QString());
    setWindowTitle(QStringLiteral("Stunden für ") + m_stamm.user);
}

void TStundenerfassung1::FormActivate() {
    try {
        m_stamm = stunden::leseStamm(m_db);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    // Set before the layout and the list are loaded, since both go by the table name. After a
    // failed read the window goes on with the values m_stamm already had.
    m_datei = m_stamm.datei;
    LadeGridLayout(DBGrid1, m_datei);
    if (!m_stamm.normal) setWindowState(windowState() | Qt::WindowMaximized);
    setzeTitel();
    DBGrid1->setDataSet(&tblQStdVw1);
    if (tabelleHatZeilen()) oeffneListe({});
    zeigeZeile();
    // A missing row, a NULL or a failed read leaves this false, so in doubt the notice is shown.
    bool gesehen = false;
    try {
        gesehen = OffeneDatenbank("A1DAT")
                      .scalar(QStringLiteral("SELECT StdMeldung FROM a1stamm2 ORDER BY rowid LIMIT 1"))
                      .toBool();
    } catch (const db::Error&) {
    }
    if (!gesehen) {
        ModalFenster<TStdInfo1> info(StdInfo1, new TStdInfo1(this));
        info.zeige();
    }
    DBGrid1->view()->setFocus();
}

// Answers whether the opened list has rows, so false can mean an error as well as an empty range.
// vonDatumbisDatum1Click ignores the answer, while alleDatenzeigen1Click closes the window on
// false.
bool TStundenerfassung1::oeffneListe(const stunden::Bereich& b) {
    db::Query& q = tblQStdVw1;
    try {
        ui::HourglassGuard sanduhr;
        // Closed first, because database, statement and dates are set for the next opening. The
        // dates are bound after setSql, since the marks they fill are part of the new statement.
        q.close();
        q.setDatabase(&m_db);
        q.setRequestLive(true);
        QString sql = stunden::listenSql(m_datei, b);
        // The user's sorting stays over a reopening.
        if (!DBGrid1->sortKeys().isEmpty()) sql = grid::DataGrid::sortedStatement(sql, DBGrid1->sortKeys());
        q.setSql(sql);
        stunden::bindeBereich(q, b);
        q.open();
        q.first();
    } catch (const db::Error&) {
        q.close();
        m_bereich = {};
        zeigeZeile();
        return false;
    }
    // Taken over after the opening succeeded, so m_bereich describes the rows on show and
    // druckeListe prints the same ones.
    m_bereich = b;
    zeigeZeile();
    return !q.isEmpty();
}

// Reopens with all rows, so a date range set before is dropped. An emptied table closes the list
// instead, and the actions that need an open list then do nothing.
void TStundenerfassung1::neuLaden() {
    if (!tabelleHatZeilen()) {
        tblQStdVw1.close();
        m_bereich = {};
        zeigeZeile();
        return;
    }
    oeffneListe({});
}

void TStundenerfassung1::zeigeZeile() {
    db::Query& q = tblQStdVw1;
    // Reading the field needs a current row, so a closed or empty query clears the memo instead.
    DBMemo1->setPlainText(q.active() && !q.isEmpty() ? q.fieldByName(QStringLiteral("Notiz")).asString()
                                                     : QString());
}

void TStundenerfassung1::done(int r) {
    // The flag lets the saving and releasing run once, even if done is called again, when the grid
    // has no data set and the queries are closed.
    if (!m_geschlossen) {
        m_geschlossen = true;
        try {
            stunden::merkeFenster(m_db, m_datei, !(windowState() & Qt::WindowMaximized));
        } catch (const db::Error& e) {
            zeigeDbFehler(e);
        }
        // The layout is saved while the grid still has its data set. The grid is then detached
        // before the query under it is closed.
        SpeichereGridLayout(DBGrid1, m_datei);
        DBGrid1->setDataSet(nullptr);
        tblQStdVw1.close();
        tblQuery1.close();
    }
    ui::Form::done(r);
}

bool TStundenerfassung1::eventFilter(QObject* o, QEvent* e) {
    if ((o == DBGrid1->view() || o == DBMemo1) && e->type() == QEvent::KeyPress) {
        // A changes the current row, whatever modifier keys are held.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_A) {
            SpBtnEdit1Click();
            // Swallows the key, so neither the grid nor the memo handles the letter as well.
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void TStundenerfassung1::MBBtnNeu1Click() {
    {
        // Row number 0 stands for a row not stored yet; stunden::speichere appends for numbers
        // below 1. The inner block ends before the list is reloaded, and the reload happens after
        // a cancelled dialog too.
        ModalFenster<TNeueStunde1> dlg(NeueStunde1, new TNeueStunde1(m_db, m_datei, 0, this));
        dlg->Tag = 0;
        dlg->setWindowTitle(QStringLiteral("neuer Datensatz"));
        dlg.zeige();
    }
    neuLaden();
    DBGrid1->view()->setFocus();
}

void TStundenerfassung1::SpBtnEdit1Click() {
    if (!listeOffen() || !tabelleHatZeilen() || tblQStdVw1.isEmpty()) return;
    // Remembered before the dialog, because reloading puts the cursor on the first row. neuLaden
    // shows all rows, so locate can find the row even if its new date lies outside the former
    // range.
    const qint64 lfdnr = tblQStdVw1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    {
        ModalFenster<TNeueStunde1> dlg(NeueStunde1, new TNeueStunde1(m_db, m_datei, lfdnr, this));
        dlg->Tag = 1;
        dlg->setWindowTitle(QStringLiteral("Datensatz ändern"));
        dlg.zeige();
    }
    neuLaden();
    if (listeOffen() && lfdnr > 0) tblQStdVw1.locate(QStringLiteral("Lfdnr"), lfdnr);
    zeigeZeile();
    DBGrid1->view()->setFocus();
}

void TStundenerfassung1::SpBtnDel1Click() {
    // Table and list are tested separately: with a date range set, the table can have rows while
    // the list has none and there is nothing to delete.
    if (!listeOffen() || !tabelleHatZeilen() || tblQStdVw1.isEmpty()) return;
    if (ui::confirmDestructive(QStringLiteral("...aktuellen Datensatz wirklich löschen?..."))) {
        try {
            tblQStdVw1.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Datensatz wurde nicht gelöscht."));
        }
    }
    // Runs after a declined question or a failed delete too, so the cursor goes to the first row
    // in those cases as well. The refresh keeps the date range; once the last row of the table is
    // gone, the list is closed and the range reset.
    if (tabelleHatZeilen()) {
        tblQStdVw1.refresh();
        tblQStdVw1.first();
    } else {
        tblQStdVw1.close();
        m_bereich = {};
    }
    zeigeZeile();
    DBGrid1->view()->setFocus();
}

void TStundenerfassung1::Personenvw1Click() {
    if (!m_db.tableExists(QStringLiteral("Personen"))) {
        ShowHinweis(QStringLiteral("Datei Personen nicht gefunden"));
        return;
    }
    // Kept for comparison: the table in use is recorded in the settings row, so that row is read
    // again after the dialog instead of asking the dialog.
    const QString vorher = m_datei;
    {
        ModalFenster<TPersonenverwaltung1> dlg(Personenverwaltung1, new TPersonenverwaltung1(m_db, this));
        dlg.zeige();
    }
    stunden::Stamm neu;
    try {
        neu = stunden::leseStamm(m_db);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    // With the same table in use, the list and its date range stay as they are.
    if (neu.datei == vorher) return;
    // An unusable name is reported and the window keeps working on its former table, since m_stamm
    // and m_datei change after this check.
    if (!stunden::gueltigerTabellenname(neu.datei)) {
        ui::MessageDlg(stunden::ungueltigeTabelleText(neu.datei), ui::MsgType::Error, ui::mbOk);
        return;
    }
    m_stamm = neu;
    m_datei = neu.datei;
    setzeTitel();
    neuLaden();
    DBGrid1->view()->setFocus();
    update();
}

void TStundenerfassung1::vonDatumbisDatum1Click() {
    if (!tabelleHatZeilen() || !listeOffen()) return;
    {
        ModalFenster<TGetDatum1> dlg(GetDatum1, new TGetDatum1(this));
        dlg->setWindowTitle(QStringLiteral("Stundenverwaltung"));
        if (dlg.zeige() != QDialog::Accepted) return;
    }
    update();
    stunden::Bereich b;
    b.an = true;
    b.von = DatumVon;
    b.bis = DatumBis;
    // A range without rows shows the empty grid.
    oeffneListe(b);
    DBGrid1->view()->setFocus();
}

void TStundenerfassung1::alleDatenzeigen1Click() {
    if (!tabelleHatZeilen()) return;
    // The table was just found to have rows, so false here points to a failed opening, and the
    // window closes.
    if (listeOffen() && !oeffneListe({})) {
        reject();
        return;
    }
    DBGrid1->view()->setFocus();
}

// Works on the open query instead of calling oeffneListe, so m_bereich is not changed.
void TStundenerfassung1::Sortierungzurcksetzen1Click() {
    if (!tabelleHatZeilen() || !listeOffen()) return;
    DBGrid1->clearSorting();
    if (listeOffen()) {
        tblQStdVw1.first();
        tblQStdVw1.refresh();
    }
    ShowHinweis(QStringLiteral("...Sortierung wurde zurückgesetzt..."));
    DBGrid1->view()->setFocus();
    update();
}

void TStundenerfassung1::waehleUndDrucke(int optionswort, const QString& titel) {
    if (!listeOffen() || !tabelleHatZeilen()) return;
    // Stays -1 when the dialog is cancelled or no longer exists after zeige, and then nothing is
    // printed.
    int wahl = -1;
    {
        ModalFenster<TStdDrVorWahl1> dlg(StdDrVorWahl1, new TStdDrVorWahl1(this));
        dlg->setWindowTitle(titel);
        dlg.zeige();
        if (dlg) wahl = dlg->Tag;
    }
    if (wahl < 0) return;
    // The choice counts from 0 and the lists from 1: 0 gives list 1 and 2 gives list 3. A value
    // above 3 falls back to list 1.
    druckeListe(wahl >= 1 && wahl <= 3 ? wahl + 1 : 1, optionswort);
}

void TStundenerfassung1::SpBtnDruck1Click() {
    waehleUndDrucke(2048, QStringLiteral("Drucken"));
}

void TStundenerfassung1::SpBtnPrev1Click() {
    waehleUndDrucke(512, QStringLiteral("Druckvorschau"));
}

// Reached from the menu directly and from waehleUndDrucke after the choice, so it tests the list
// and the table itself.
void TStundenerfassung1::druckeListe(int liste, int optionswort) {
    if (!listeOffen() || !tabelleHatZeilen()) return;
    // Print and preview ask the print centre's rights.
    if (!listen::darf(optionswort == 2048 ? 33 : 34)) return;
    stundendruck::Druck d;
    try {
        d.vorlage = stundendruck::vorlage(liste);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Druckvorlagen (drvor) konnten nicht gelesen werden."));
        return;
    }
    if (d.vorlage.trimmed().isEmpty()) {
        ShowHinweis(
            QStringLiteral("Für Stundenliste %1 ist keine Druckvorlage festgelegt.\n\nLegen Sie sie im Menü "
                           "Datei unter \"Druckvorlagenvorbelegung\" fest.")
                .arg(liste));
        return;
    }
    try {
        ui::HourglassGuard sanduhr;
        // The print reads through a query of its own, so it runs newest day first whatever sorting
        // the grid has, and walking through the rows does not move the grid's cursor. Rows and
        // totals use the same m_datei and m_bereich and so cover the same days.
        tblQuery1.close();
        tblQuery1.setDatabase(&m_db);
        tblQuery1.setRequestLive(true);
        tblQuery1.setSql(stunden::listenSql(m_datei, m_bereich, QStringLiteral("ADatum DESC")));
        stunden::bindeBereich(tblQuery1, m_bereich);
        tblQuery1.open();
        tblQuery1.first();
        d.summen = stunden::summen(m_db, m_datei, m_bereich);
    } catch (const db::Error&) {
        // If the rows opened but the totals failed, the query is closed again, so the test below
        // skips the print instead of showing totals of zero.
        tblQuery1.close();
    }
    if (tblQuery1.active() && !tblQuery1.isEmpty()) {
        d.fenster = this;
        d.optionswort = optionswort;
        d.fokusListe = [this] { DBGrid1->view()->setFocus(); };
        // Has to be finished before tblQuery1 is closed, because the print reads its values from
        // the current row of this query.
        stundendruck::drucke(d, tblQuery1);
    }
    tblQuery1.close();
    if (listeOffen()) tblQStdVw1.first();
    DBGrid1->view()->setFocus();
}

void TStundenerfassung1::Druckvorlagenvorbelegung1Click() {
    ModalFenster<TStdDrVorAuswahl1> dlg(StdDrVorAuswahl1, new TStdDrVorAuswahl1(this));
    dlg.zeige();
}
