/*
 * Builds the scheduler window with its menu, buttons and view, and carries its state from one
 * opening to the next. The constructor connects everything and starts with today's day view;
 * SetupScheduler then applies the kept window state and view number from the first row of
 * a1stamm2, and `done` writes them back once on closing. The events reach the view through the
 * storage object made from the two databases, which must outlive the window. Menu marks follow the
 * view whether the menu or the view itself changed it.
 */
#include "calendar/Terminverwaltung.h"

#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/scheduler/Recurrence.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/WindowSize.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

using scheduler::ViewKind;

namespace {

// The name under which the list window is registered; the button's state and the opening both go
// by it.
const QString kListe = QStringLiteral("TTermXListe1");

// The number kept in TiRe. The day view, like any view without a case of its own, gives 0.
int nummerVon(ViewKind v) {
    switch (v) {
    case ViewKind::Week:
        return 2;
    case ViewKind::Month:
        return 3;
    case ViewKind::Year:
        return 4;
    default:
        return 0;
    }
}

// Reverses nummerVon for 2, 3 and 4. Any other stored number opens the day view, so a 1 is shown
// as day and saved as 0 on closing.
ViewKind ansichtVon(int nummer) {
    switch (nummer) {
    case 2:
        return ViewKind::Week;
    case 3:
        return ViewKind::Month;
    case 4:
        return ViewKind::Year;
    default:
        return ViewKind::Day;
    }
}

// The first row of the workstation settings, on a cursor of its own.
bool ersteEinstellung(db::Table& t, db::Database& d) {
    // A missing or empty table answers false, and the callers then do without a kept state. On
    // true the cursor stays open on the first row, which FormClose goes on to edit; errors on
    // opening pass to the caller.
    if (!d.tableExists(QStringLiteral("a1stamm2"))) return false;
    t.setDatabaseName(d.alias());
    t.setTableName(QStringLiteral("a1stamm2"));
    t.open();
    t.first();
    return !t.eof();
}

} // namespace

TDevTerminverwaltung1::TDevTerminverwaltung1(db::Database& termine, db::Database& reihenfolge,
                                             QWidget* parent)
    : ui::Form(parent), m_termine(termine), m_reihenfolge(reihenfolge),
      m_speicher(std::make_unique<kalender::TerminSpeicher>(termine, &reihenfolge)) {
    setObjectName(QStringLiteral("DevTerminverwaltung1"));
    setWindowTitle(QStringLiteral("Terminverwaltung"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);

    auto* menues = new QMenuBar(this);
    menues->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* datei = menues->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    Ende1 = datei->addAction(QStringLiteral("&Ende"));
    Ende1->setObjectName(QStringLiteral("Ende1"));
    QMenu* ansicht = menues->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("Ansicht1"));
    auto* gruppe = new QActionGroup(this);
    // The view kind is captured by value in the inner function, because the action fires long
    // after this constructor has ended.
    const auto eintrag = [&](const char* name, const QString& text, ViewKind v) {
        QAction* a = ansicht->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        gruppe->addAction(a);
        // `triggered` comes from a user's choice and not from setChecked, so marking an entry in
        // code does not start another change of view.
        connect(a, &QAction::triggered, this, [this, v] { zeigeAnsicht(v); });
        return a;
    };
    MPTag1 = eintrag("MPTag1", QStringLiteral("&Tag"), ViewKind::Day);
    MPWoche2 = eintrag("MPWoche2", QStringLiteral("&Woche"), ViewKind::Week);
    MPMonat1 = eintrag("MPMonat1", QStringLiteral("&Monat"), ViewKind::Month);
    MPJahr1 = eintrag("MPJahr1", QStringLiteral("&Jahr"), ViewKind::Year);
    layout->setMenuBar(menues);

    auto* leiste = new QHBoxLayout;
    leiste->setSpacing(4);
    AdvToolButton1 = new QToolButton(this);
    AdvToolButton1->setObjectName(QStringLiteral("AdvToolButton1"));
    AdvToolButton1->setText(QStringLiteral("&Terminliste"));
    AdvToolButton1->setToolTip(QStringLiteral("Terminliste zeigen"));
    AdvToolButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpBtnTerminEnde1 = new QToolButton(this);
    SpBtnTerminEnde1->setObjectName(QStringLiteral("SpBtnTerminEnde1"));
    SpBtnTerminEnde1->setText(QStringLiteral("Ende"));
    SpBtnTerminEnde1->setToolTip(QStringLiteral("Ende"));
    SpBtnTerminEnde1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    leiste->addWidget(AdvToolButton1);
    leiste->addStretch();
    leiste->addWidget(SpBtnTerminEnde1);
    layout->addLayout(leiste);

    // The view gets a plain pointer; the storage itself stays owned by m_speicher.
    cxScheduler1 = new scheduler::SchedulerView(m_speicher.get(), this);
    cxScheduler1->setObjectName(QStringLiteral("cxScheduler1"));
    cxScheduler1->setTimeScale(5);
    layout->addWidget(cxScheduler1, 1);

    // Menu entry and button both end in reject, which leads to `done` and so to the saving of the
    // window state.
    connect(Ende1, &QAction::triggered, this, &QDialog::reject);
    connect(SpBtnTerminEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton1, &QToolButton::clicked, this, [this] { AdvToolButton1Click(); });
    // The list is another library's window: usable once it is registered.
    connect(&Fensterregister::instanz(), &Fensterregister::geaendert, this, [this](const QString& klasse) {
        if (klasse == kListe) listeVerfuegbar();
    });
    // The signal reports only later changes, so a list registered before this window was built has
    // to be looked up once here.
    listeVerfuegbar();
    // Keeps the menu right when the view changes without the menu. Anything but day, week and
    // month marks the year entry.
    connect(cxScheduler1, &scheduler::SchedulerView::viewChanged, this, [this](ViewKind v) {
        for (QAction* a : {MPTag1, MPWoche2, MPMonat1, MPJahr1})
            a->setChecked(false);
        (v == ViewKind::Day     ? MPTag1
         : v == ViewKind::Week  ? MPWoche2
         : v == ViewKind::Month ? MPMonat1
                                : MPJahr1)
            ->setChecked(true);
    });

    // A range that cannot be read is said once, until a reading succeeds again.
    connect(cxScheduler1, &scheduler::SchedulerView::readFailed, this, [this](const QString& details) {
        if (m_lesefehlerGezeigt) return;
        // Set before the message opens, so that a further failure arriving while it is shown does
        // not bring up a second one.
        m_lesefehlerGezeigt = true;
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Termine der Terminverwaltung konnten nicht aus %1 gelesen werden.\n\n"
                           "Bitte prüfen Sie, ob der Datenordner erreichbar ist, und blättern Sie dann "
                           "erneut.")
                .arg(QFileInfo(m_termine.location()).fileName()),
            details, ui::MsgType::Error, ui::mbOk);
    });
    connect(cxScheduler1, &scheduler::SchedulerView::loaded, this, [this] { m_lesefehlerGezeigt = false; });

    // Date and view are set after the connections, so that a failure or change they cause already
    // finds its handler.
    cxScheduler1->setDate(scheduler::today());
    cxScheduler1->setView(ViewKind::Day);
    // Marked directly as well, so that the entry is right even if setView sees no change and sends
    // no signal.
    MPTag1->setChecked(true);
    ui::fitToScreen(this, QSize(1280, 720));
}

TDevTerminverwaltung1::~TDevTerminverwaltung1() = default;

// Stops at the first table not found, after two notices. The shared DialogErfolg always ends up
// equal to the returned value, so callers can go by either.
bool TDevTerminverwaltung1::OpenSchedulerTables() {
    DialogErfolg = true;
    for (const char* tabelle : {"TerminDev1", "ResourcesDev1"}) {
        const QString name = QLatin1String(tabelle);
        // The open check comes first, so a closed database is reported like a missing table
        // without being queried.
        if (m_termine.isOpen() && m_termine.tableExists(name)) continue;
        ShowHinweis(QStringLiteral("Datei ") + name + QStringLiteral(" nicht gefunden"));
        ShowHinweis(QStringLiteral("...kann Datei ") + name + QStringLiteral(" nicht öffnen..."));
        DialogErfolg = false;
        return false;
    }
    return true;
}

void TDevTerminverwaltung1::SetupScheduler() {
    // Both zeros are the defaults, normal window and day view, which hold when the settings have
    // no row or reading fails before a value is taken.
    int fenster = 0, ansicht = 0;
    try {
        db::Table t;
        if (ersteEinstellung(t, m_reihenfolge)) {
            fenster = t.fieldByName(QStringLiteral("TFe")).asInteger();
            ansicht = t.fieldByName(QStringLiteral("TiRe")).asInteger();
        }
    } catch (const db::Error&) {
        // No state kept yet: the day view in a normal window.
    }
    // Changes only the maximized bit; the other window state flags stay as they are.
    setWindowState(fenster != 0 ? (windowState() | Qt::WindowMaximized)
                                : (windowState() & ~Qt::WindowMaximized));
    zeigeAnsicht(ansichtVon(ansicht));
    // The events as they are now, whether or not the view changed.
    cxScheduler1->refresh();
}

int TDevTerminverwaltung1::ActiveViewNumber() const {
    return nummerVon(cxScheduler1->view());
}

void TDevTerminverwaltung1::zeigeAnsicht(ViewKind v) {
    // Every view starts at today, as the view menu always did.
    cxScheduler1->setDate(scheduler::today());
    // The date was set first, so the new view opens on the range around today and not on the one
    // last browsed.
    cxScheduler1->setView(v);
    // Repeats the marking of the viewChanged handler, because choosing the view already shown need
    // not send that signal.
    for (QAction* a : {MPTag1, MPWoche2, MPMonat1, MPJahr1})
        a->setChecked(false);
    (v == ViewKind::Day     ? MPTag1
     : v == ViewKind::Week  ? MPWoche2
     : v == ViewKind::Month ? MPMonat1
                            : MPJahr1)
        ->setChecked(true);
    cxScheduler1->update();
}

void TDevTerminverwaltung1::listeVerfuegbar() {
    AdvToolButton1->setEnabled(Fensterregister::instanz().contains(kListe));
}

void TDevTerminverwaltung1::AdvToolButton1Click() {
    // Tests the registration again at the click and does not rely on the button's state alone.
    if (!Fensterregister::instanz().contains(kListe)) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    Fensterregister::instanz().zeige(kListe, a);
    // The list may have deleted appointments.
    cxScheduler1->refresh();
}

// Keeps the state only where a settings row exists; none is created. A failure is shown but does
// not escape, so the window still closes.
void TDevTerminverwaltung1::FormClose() {
    try {
        db::Table t;
        if (!ersteEinstellung(t, m_reihenfolge)) return;
        db::EditGuard b(t);
        // Both fields are changed in one edit and written by a single post. A maximized window in
        // the month view is kept as 1 and 3.
        t.fieldByName(QStringLiteral("TFe")).setAsInteger(isMaximized() ? 1 : 0);
        t.fieldByName(QStringLiteral("TiRe")).setAsInteger(ActiveViewNumber());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Der Fensterzustand der Terminverwaltung konnte nicht gespeichert werden."));
    }
}

// Every way of closing the dialog passes through here, the title bar's button included, since
// QDialog turns it into reject.
void TDevTerminverwaltung1::done(int r) {
    if (!m_geschlossen) {
        // Set before saving, so that a second call, for instance while an error message of
        // FormClose is open, does not save again.
        m_geschlossen = true;
        FormClose();
    }
    // Comes after the saving, which has to read the window state and the view while the window is
    // still open.
    ui::Form::done(r);
}
