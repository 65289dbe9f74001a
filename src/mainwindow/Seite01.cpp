/*
 * Builds the main window in code and carries it from its first showing to its end. The constructor
 * sets up the list callbacks, the widgets and the commands; the first show event queues
 * FormActivate, and a close event leads to the quit question, to waiting for work still running,
 * or to FormClose. Core reaches the address list through the callbacks registered in the
 * constructor, which read the current statement, run another one and refresh the menus. The flags
 * m_aktiviert, m_startAusstehend, m_schliessenErlaubt and m_beendet decide which of these steps
 * still run.
 */
#include "mainwindow/Seite01.h"
#include "mainwindow/Beenden.h"
#include "mainwindow/DeutscheTexte.h"
#include "mainwindow/ErsetzteDaten.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Listenabfrage.h"
#include "core/Luftholen.h"
#include "core/Shared.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/ErrorReport.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/WindowMemory.h"
#include "platform/ui/WindowSize.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TSeite01* Seite01 = nullptr;

// Stands outside any namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope. The constructor calls it before loading the icon from the resource.
static void initRessourcen() {
    Q_INIT_RESOURCE(belvana);
}

namespace {

// Captions and fields of the list columns, in the list's order; the own columns follow.
const char* const kListenSpalten[][2] = {
    {"Firma 1", "Firma1"},
    {"Firma 2", "Firma2"},
    {"Branche", "Branche"},
    {"Land", "Land"},
    {"Bundesland", "BLand"},
    {"Plz", "Plz"},
    {"Ort", "Ort"},
    {"Straße", "Strasse"},
    {"Suchwert A", "SuchwertA"},
    {"Suchwert B", "SuchwertB"},
    {"Gruppe", "Gruppe"},
    {"Kundennr.", "KdNr"},
    {"Abteilung", "Abteilung"},
    {"Titel", "Titel"},
    {"Anrede", "Anrede"},
    {"Vorname", "Vorname"},
    {"Name", "Name"},
    {"Briefanrede", "BAnrede"},
    {"Postfach", "Postfach"},
    {"Postfach-Plz", "PlzP"},
    {"Geburtsdatum", "GebDat"},
    {"letzter Besuch", "LBesuch"},
    {"Fon 1", "Fon1"},
    {"Fon 2", "Fon2"},
    {"Fax 1", "Fax1"},
    {"Fax 2", "Fax2"},
    {"Mobil 1", "Mobil1"},
    {"Mobil 2", "Mobil2"},
    {"eMail 1", "EMail1"},
    {"eMail 2", "EMail2"},
    {"Internet 1", "Internet1"},
    {"Internet 2", "Internet2"},
    {"UstId 1", "UstID1"},
    {"UstId 2", "UstID2"},
    {"Bank", "Bank"},
    {"Blz", "Blz"},
    {"Kontonummer", "KtNr"},
    {"IBAN", "IBAN"},
    {"BIC", "BIC"},
    {"Kreditkarte", "Kreditkarte"},
    {"Kreditkarte - Nr.", "KartenNr"},
    {"gültig bis", "GueltigBis"},
    {"Zahlungsbedingung", "Zahlungsbed"},
    {"letzter Umsatz", "LUmsatz"},
};

QTableView* detailGrid(const QString& name, const QStringList& spalten) {
    auto* view = new QTableView;
    view->setObjectName(name);
    // The model has the view as its parent and is deleted with it; it starts with captions and no
    // rows.
    auto* model = new QStandardItemModel(0, int(spalten.size()), view);
    model->setHorizontalHeaderLabels(spalten);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// The place of a tab's buttons; the command tables fill it.
QWidget* tabKnoepfe(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    return w;
}

} // namespace

// Hands out a reference to one function-local object, so assigning to it replaces how links are
// opened for the whole program from then on. Until that happens QDesktopServices opens them.
std::function<bool(const QUrl&)>& TSeite01::shellOpen() {
    static std::function<bool(const QUrl&)> f = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return f;
}

// The order matters: the resources come before the icon, and buildFenster before the calls that
// work on its detail tables and button bars. The timers get only their intervals at this point, 3
// and 2.5 seconds.
TSeite01::TSeite01(QWidget* owner) : QMainWindow(owner) {
    initRessourcen();
    ui::setUpKeyboardAndNames();
    setObjectName(QStringLiteral("Seite01"));
    // No close box: the program is left through "Ende" and its question.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/belvana.svg")));
    setWindowTitle(QStringLiteral("Kalvors Belvana"));
    // Data errors inside the grids get the same German box as everywhere else.
    grid::setErrorReporter([](const db::Error& e) { zeigeDbFehler(e); });
    // Searches and filters replace the list through core; the grid keeps its column sort meanwhile.
    liste::setzeListenanzeige(this,
                              {[this] {
                                   return liste::Anweisung{listenSql(), listenParameter()};
                               },
                               [this](const liste::Anweisung& a) { fuehreListeAus(a.sql, a.parameter); },
                               [this] { EnableMenues(); }});
    tblTable1.setObjectName(QStringLiteral("tblTable1"));
    tblAlarm2.setObjectName(QStringLiteral("tblAlarm2"));
    tblAlarm2.setTableName(QStringLiteral("TerminDev1"));
    Timer1.setInterval(3000);
    Timer2.setInterval(2500);
    // Gives m_db a way to have the data module released without knowing m_dm1 itself.
    m_db.freeDatenmodul1 = [this] { m_dm1.freigeben(); };
    // The window is built in a few long steps; between them the event loop gets its turn.
    buildFenster();
    richteDetailModelleEin();
    luftHolen();
    buildBefehle();
    buildListenBefehle();
    SetzeDeutscheTexte();
    // Files another workstation replaced (a restore) are noticed, and the data opened again.
    ersetztedaten::beobachte(*this);
    // The first size fits the screen with the window frame; the card pages scroll when it is small.
    ui::fitToScreen(this, QSize(1180, 760));
}

TSeite01::~TSeite01() {
    // The registered callbacks hold `this`, so they are taken out before anything else of the
    // window goes.
    liste::entferneListenanzeige(this);
    if (!m_beendet) {
        // Closed without the shutdown (tests, an early failure): release what is still held, the
        // module before the databases it works on.
        m_dm1.freigeben();
        // An exception leaving a destructor would end the program, so a failed disconnect is
        // swallowed.
        try {
            m_db.disconnectAll();
        } catch (...) {
        }
    }
    // The global may point to another window by now; only an entry for this one is cleared.
    if (Seite01 == this) Seite01 = nullptr;
}

// Puts the window together from top to bottom: the letter bar, a splitter with the list and card
// tabs above the details, and the status bar. Most widgets are created without a parent; the
// layout, tab widget or splitter they are added to sees to their ownership, so one that is created
// but never added would stay without an owner.
void TSeite01::buildFenster() {
    auto* zentral = new QWidget;
    auto* spalte = new QVBoxLayout(zentral);
    spalte->setContentsMargins(6, 4, 6, 2);
    spalte->setSpacing(4);

    // Letter bar: narrows the list by the first letter of the sorted column.
    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    buildBuchstabenleiste(Panel3);
    spalte->addWidget(Panel3);

    auto* teiler = new QSplitter(Qt::Vertical);
    teiler->setObjectName(QStringLiteral("Splitter1"));
    teiler->setChildrenCollapsible(false);

    cxPageControl1 = new QTabWidget;
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    DBGrid1 = new grid::DataGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1DBTableView1 = DBGrid1->view();
    DBGrid1DBTableView1->setObjectName(QStringLiteral("DBGrid1DBTableView1"));
    DBGrid1DBTableView1->setAccessibleName(QStringLiteral("Adressliste"));
    DBGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1DBTableView1->setAlternatingRowColors(true);
    DBGrid1DBTableView1->horizontalHeader()->setDefaultSectionSize(110);
    DBGrid1->setEmptyText(QStringLiteral("keine Adressen"));
    setListenModellLeer();
    cxPageControl1->addTab(DBGrid1, QStringLiteral(" Listenansicht "));
    luftHolen();
    for (int n = 1; n <= 3; ++n) {
        cxPageControl1->addTab(buildKartenansicht(n), QStringLiteral(" Kartenansicht %1").arg(n));
        luftHolen();
    }
    teiler->addWidget(cxPageControl1);

    Panel7 = new QWidget;
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto* unten = new QHBoxLayout(Panel7);
    unten->setContentsMargins(0, 0, 0, 0);
    unten->addWidget(buildDetailTabs(), 1);

    // Stamps and flags of the current address.
    auto* stempel = new QGroupBox(QStringLiteral("Adresse"));
    stempel->setObjectName(QStringLiteral("Panel8"));
    auto* sf = new QFormLayout(stempel);
    sf->setLabelAlignment(Qt::AlignRight);
    const char* const stempelFelder[][2] = {{"cxDBTextEdit1", "erfasst"},
                                            {"cxDBTextEdit2", "geändert"},
                                            {"cxDBTextEdit3", "Wiedervorlage"},
                                            {"cxDBTextEdit4", "Grund"}};
    for (const auto& f : stempelFelder) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(f[0]));
        e->setReadOnly(true);
        sf->addRow(QString::fromUtf8(f[1]), e);
    }
    auto* haken = new QGridLayout;
    const char* const flags[][2] = {{"cxDBCheckBox1", "erledigt"},
                                    {"cxDBCheckBox2", "Sperre"},
                                    {"cxDBCheckBox3", "Markierung"},
                                    {"cxDBCheckBox4", "Serienbrief"},
                                    {"cxDBCheckBox5", "Serien-eMail"}};
    int i = 0;
    for (const auto& f : flags) {
        auto* c = new QCheckBox(QString::fromUtf8(f[1]));
        c->setObjectName(QLatin1String(f[0]));
        // Disabled, so the boxes show the flags of the address but cannot be ticked here.
        c->setEnabled(false);
        // Two boxes to a row: the fifth, with i = 4, lands in row 2, column 0.
        haken->addWidget(c, i / 2, i % 2);
        ++i;
    }
    sf->addRow(haken);
    // Who entered and changed the address, and its resubmission.
    auto* adressLeiste = new QWidget;
    adressLeiste->setObjectName(QStringLiteral("AdressLeiste1"));
    auto* al = new QHBoxLayout(adressLeiste);
    al->setContentsMargins(0, 0, 0, 0);
    sf->addRow(adressLeiste);
    // With this width fixed, further width goes to the detail tabs, which were added with stretch
    // 1.
    stempel->setFixedWidth(300);
    unten->addWidget(stempel);
    teiler->addWidget(Panel7);
    teiler->setStretchFactor(0, 3);
    teiler->setStretchFactor(1, 2);
    spalte->addWidget(teiler, 1);
    setCentralWidget(zentral);

    statusDatei = new QLabel(QStringLiteral("keine Adressdatei geöffnet"));
    statusDatei->setObjectName(QStringLiteral("StatusDatei"));
    statusAnzahl = new QLabel;
    statusAnzahl->setObjectName(QStringLiteral("StatusAnzahl"));
    // The file name takes the free space on the left. The count is a permanent widget and so stays
    // visible while a temporary message covers the left side.
    statusBar()->addWidget(statusDatei, 1);
    statusBar()->addPermanentWidget(statusAnzahl);
}

void TSeite01::setListenModellLeer() {
    // The list's 68 columns, bound by field name; the own columns get their names with the file.
    QList<grid::Column> spalten;
    // The running number makes the column names: Firma1 gets Column1, LUmsatz Column44, and the
    // own columns follow from Column45 to Column68. A field put into the middle of kListenSpalten
    // renumbers all those after it, so code that looks a column up by name would then meet another
    // field.
    int n = 1;
    for (const auto& s : kListenSpalten) {
        grid::Column c(QString::fromLatin1(s[1]), QString::fromUtf8(s[0]));
        c.name = QStringLiteral("DBGrid1DBTableView1Column%1").arg(n++);
        spalten << c;
    }
    for (int k = 1; k <= 24; ++k) {
        grid::Column c(QStringLiteral("Eigene%1").arg(k), QStringLiteral("Eigene %1").arg(k));
        c.name = QStringLiteral("DBGrid1DBTableView1Column%1").arg(n++);
        spalten << c;
    }
    DBGrid1->setColumns(spalten);
}

// buildKartenansicht: Seite01Karten.cpp

QWidget* TSeite01::buildDetailTabs() {
    // Each page is entered in m_detailSeiten under its tab caption, the key setDetailTabSichtbar
    // uses. The widget entered must be the one given to addTab, since the tab is looked up by its
    // page: for the note that is the text field itself, for the others the outer widget that also
    // holds the buttons.
    cxPageControl2 = new QTabWidget;
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));

    cxDBMemo2 = new QTextEdit;
    cxDBMemo2->setObjectName(QStringLiteral("cxDBMemo2"));
    cxDBMemo2->setReadOnly(true);
    cxDBMemo2->setPlaceholderText(QStringLiteral("Notiz zur aktuellen Adresse"));
    cxDBMemo2->setAccessibleName(QStringLiteral("Notiz"));
    m_detailSeiten.insert(QStringLiteral("Notiz"), cxDBMemo2);

    auto seiteMitKnoepfen = [](QWidget* inhalt, QWidget* knoepfe) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(inhalt, 1);
        l->addWidget(knoepfe);
        return w;
    };

    cxGridDBTableView1 = detailGrid(QStringLiteral("cxGridDBTableView1"),
                                    {QStringLiteral("Anlage"), QStringLiteral("Art"), QStringLiteral("Text"),
                                     QStringLiteral("Datei"), QStringLiteral("Bemerkung"),
                                     QStringLiteral("Bearbeiter"), QStringLiteral("Text2")});
    cxGridDBTableView1->setAccessibleName(QStringLiteral("Dokumente"));
    QWidget* doku = seiteMitKnoepfen(cxGridDBTableView1, tabKnoepfe(QStringLiteral("DokuLeiste1")));
    m_detailSeiten.insert(QStringLiteral("Dokumente"), doku);

    cxGridDBTableView2 = detailGrid(QStringLiteral("cxGridDBTableView2"),
                                    {QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Art"),
                                     QStringLiteral("Betreff"), QStringLiteral("Bearbeiter")});
    auto* kontaktTeil = new QSplitter(Qt::Horizontal);
    kontaktTeil->addWidget(cxGridDBTableView2);
    auto* memo3 = new QTextEdit;
    memo3->setObjectName(QStringLiteral("cxDBMemo3"));
    memo3->setReadOnly(true);
    cxGridDBTableView2->setAccessibleName(QStringLiteral("Kontakte"));
    memo3->setAccessibleName(QStringLiteral("Text des Kontakts"));
    kontaktTeil->addWidget(memo3);
    kontaktTeil->setStretchFactor(0, 3);
    kontaktTeil->setStretchFactor(1, 2);
    QWidget* kontakte = seiteMitKnoepfen(kontaktTeil, tabKnoepfe(QStringLiteral("KontaktLeiste1")));
    m_detailSeiten.insert(QStringLiteral("Kontakte"), kontakte);

    cxGridDBTableView3 =
        detailGrid(QStringLiteral("cxGridDBTableView3"),
                   {QStringLiteral("Anrede"), QStringLiteral("Vorname"), QStringLiteral("Name"),
                    QStringLiteral("Abteilung"), QStringLiteral("Fon"), QStringLiteral("eMail")});
    auto* ansprechTeil = new QSplitter(Qt::Horizontal);
    ansprechTeil->addWidget(cxGridDBTableView3);
    auto* memo4 = new QTextEdit;
    memo4->setObjectName(QStringLiteral("cxDBMemo4"));
    memo4->setReadOnly(true);
    cxGridDBTableView3->setAccessibleName(QStringLiteral("Ansprechpartner"));
    memo4->setAccessibleName(QStringLiteral("Notiz zum Ansprechpartner"));
    ansprechTeil->addWidget(memo4);
    ansprechTeil->setStretchFactor(0, 3);
    ansprechTeil->setStretchFactor(1, 2);
    QWidget* ansprech = seiteMitKnoepfen(ansprechTeil, tabKnoepfe(QStringLiteral("AnsprechLeiste1")));
    // The blanks belong to the key: a lookup without them finds no page.
    m_detailSeiten.insert(QStringLiteral(" Ansprechpartner "), ansprech);

    cxPageControl2->addTab(cxDBMemo2, QStringLiteral("Notiz"));
    cxPageControl2->addTab(doku, QStringLiteral("Dokumente"));
    cxPageControl2->addTab(kontakte, QStringLiteral("Kontakte"));
    cxPageControl2->addTab(ansprech, QStringLiteral(" Ansprechpartner "));
    return cxPageControl2;
}

// Shows or hides a detail tab by its caption. An unknown caption gives a null page and the index
// -1, and the call does nothing. The tab is hidden and not removed, so the indexes of the others
// stay as they are.
void TSeite01::setDetailTabSichtbar(const QString& tab, bool sichtbar) {
    QWidget* seite = m_detailSeiten.value(tab);
    const int i = seite ? cxPageControl2->indexOf(seite) : -1;
    if (i >= 0) cxPageControl2->setTabVisible(i, sichtbar);
}

void TSeite01::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

// Writes the state of DateiOffen and AnzahlAdressen into the status bar. It does not watch them:
// whoever changes one, or completes the count, has to call it again.
void TSeite01::updateStatus() {
    if (DateiOffen) {
        statusDatei->setText(QStringLiteral("Adressdatei: ") + einstellung("ADatei"));
        // While the list is still collecting its keys, a text stands in place of a number that may
        // not be final. Afterwards 1 gives the singular, and 0 takes the plural like the rest.
        if (DM1 && DM1->tblQAdresse1.active() && !DM1->tblQAdresse1.keysComplete())
            statusAnzahl->setText(QStringLiteral("Adressen werden gezählt..."));
        else
            statusAnzahl->setText(AnzahlAdressen == 1
                                      ? QStringLiteral("1 Adresse")
                                      : QStringLiteral("%1 Adressen").arg(text::count(AnzahlAdressen)));
    } else {
        statusDatei->setText(QStringLiteral("keine Adressdatei geöffnet"));
        statusAnzahl->clear();
    }
}

// Reads one setting from the first row of its table: ADatei from tblStamm2, other fields from
// tblEinst1. A missing module, a closed table and a database error all give an empty string, so
// the caller cannot tell them from an empty setting. Reading moves that table's cursor to its
// first row.
QString TSeite01::einstellung(const char* field) {
    if (!DM1) return {};
    try {
        db::Table& t = QLatin1String(field) == QLatin1String("ADatei") ? DM1->tblStamm2 : DM1->tblEinst1;
        if (!t.active()) return {};
        t.first();
        return t.fieldByName(QLatin1String(field)).asString();
    } catch (const db::Error&) {
        return {};
    }
}

// A module that still exists no longer counts as ready once m_gestoppt is set.
bool TSeite01::dm1Bereit() const {
    return DM1 != nullptr && !m_gestoppt;
}

void TSeite01::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first showing prepares the window memory and the start; showing it again after
    // hiding ends here.
    if (m_aktiviert) return;
    m_aktiviert = true;
    ui::prepareWindowMemory(this);
    // Must be set before the call is queued, as the call looks at it only when the event loop gets
    // there.
    m_startAusstehend = true;
    // The start sequence runs once the window is on the screen, as with the first activation; not
    // when a start ran meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_startAusstehend) FormActivate();
        },
        Qt::QueuedConnection);
}

// A close has to pass two gates: it must be permitted, and no other window or work may still be
// running. At either one the event is ignored, so the window stays for now and the rest follows
// later. Once m_beendet is set, both are skipped and the close is accepted.
void TSeite01::closeEvent(QCloseEvent* e) {
    // A close the program did not ask for (the window system's, as there is no close box) asks
    // the quit question first.
    if (!m_schliessenErlaubt && !m_beendet) {
        e->ignore();
        // Queued, so that the question opens after this handler has returned and not in the middle
        // of the close event.
        QMetaObject::invokeMethod(this, &TSeite01::FrageProgrammEnde, Qt::QueuedConnection);
        return;
    }
    // Windows or work still running beneath would find the data module gone: they end first, and the
    // shutdown follows once their event loops have returned.
    if (!m_beendet && beenden::laeuftNochEtwas(this)) {
        e->ignore();
        // The ignored event no longer closes the window, so it is hidden by hand once FormClose
        // has run.
        beenden::nachDenFenstern(this, [this] {
            FormClose();
            hide();
        });
        return;
    }
    FormClose();
    e->accept();
}
