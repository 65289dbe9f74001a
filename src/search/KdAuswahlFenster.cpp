/*
 * Lets the user pick one address of a file from a grid and hands its key back in Tag. FormActivate
 * loads the stored layout first, opens tblQDatei2 through oeffne() in that layout's order and only
 * then attaches the grid and navigator. Header clicks and the search both go through
 * SortAddressList, which runs the statement again rather than sorting rows in memory. The open
 * state of tblQDatei2 is what the handlers rely on: take-over, search and header clicks test it
 * before they touch a row. done() writes the layout back.
 */
#include "search/KdAuswahlFenster.h"

#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/KdAuswahl1.h"
#include "search/KdAuswahl2.h"
#include "search/KdAuswahlSql.h"
#include "search/SuchKd1.h"
#include "search/SuchKd2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QString KdAuswahlFenster::kLayout = QStringLiteral("KdAuswahl1");

namespace {

const QString kKeineTreffer = QStringLiteral("...nichts gefunden...");

// The symbol is a bare name: "person" becomes ":/icons/person.svg". Text and hint are read as
// UTF-8 because of their umlauts, name and symbol as Latin-1, so these two have to stay plain
// ASCII.
QToolButton* knopf(QWidget* parent, const char* name, const char* text, const char* hint,
                   const char* symbol) {
    QToolButton* b = ui::toolButton(
        QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
        QStringLiteral(":/icons/%1.svg").arg(QLatin1String(symbol)), Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(86);
    return b;
}

// The same eight fields in the same order as kdauswahl::spalten(). A column added only here would
// show but could not be sorted by its header, because liste() leaves out ORDER BY for a field it
// does not know.
QList<grid::Column> spalten() {
    struct S {
        const char* feld;
        const char* titel;
        int breite;
    };
    static const S s[] = {{"KdNr", "Kundennr.", 80}, {"Firma1", "Firma", 220},  {"Vorname", "", 110},
                          {"Name", "", 140},         {"Ort", "", 130},          {"Plz", "", 60},
                          {"Land", "", 90},          {"Strasse", "Straße", 170}};
    QList<grid::Column> c;
    for (const S& x : s) {
        grid::Column col(x.feld, x.titel);
        col.width = x.breite;
        // Customer number and postcode are centred; the other columns keep the grid's own
        // alignment.
        if (qstrcmp(x.feld, "KdNr") == 0 || qstrcmp(x.feld, "Plz") == 0) col.alignment = Qt::AlignCenter;
        c << col;
    }
    return c;
}

} // namespace

// Builds either variant from art alone and opens no data; the query waits for FormActivate. The
// object names differ between the two variants even where the buttons do the same job.
KdAuswahlFenster::KdAuswahlFenster(QWidget* owner, const QString& datei, Art art)
    : ui::Form(owner), m_datei(datei), m_art(art) {
    const bool termin = art == Art::Termin;
    setObjectName(termin ? QStringLiteral("KdAuswahl1") : QStringLiteral("KdAuswahl2"));
    setWindowTitle(QStringLiteral("Kalvors Belvana - Datei: "));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(termin ? QStringLiteral("Panel2") : QStringLiteral("Panel1"));
    Uebernehmen = knopf(leiste, "SpeedButton1", "Übernehmen", "aktuelle Adresse übernehmen", "person");
    Suchen = knopf(leiste, termin ? "SpBtnSuch1" : "SpeedButton2", "Suchen", "Suchen", "suchen");
    Zurueck = termin ? knopf(leiste, "SpeedButton16", "Ende", "Ende", "ende")
                     : knopf(leiste, "SpBtnZurueck1", "Zurück", "Zurück", "zurueck");
    // Created on the window because its place depends on the variant: the layout it is added to
    // further down moves it into the top bar or into the bottom panel.
    Anzahl = new QLabel(this);
    Anzahl->setObjectName(termin ? QStringLiteral("Panel2Caption") : QStringLiteral("GradientLabel2"));
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    if (termin) {
        for (QToolButton* b : {Uebernehmen, Suchen, Zurueck})
            leisteLay->addWidget(b);
        leisteLay->addStretch();
        leisteLay->addWidget(Anzahl);
        leisteLay->addStretch();
    } else {
        for (QToolButton* b : {Zurueck, Uebernehmen, Suchen})
            leisteLay->addWidget(b);
        leisteLay->addStretch();
    }

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(spalten());
    DBGrid1->setEmptyText(termin ? QStringLiteral("<...keine Daten vorhanden...>")
                                 : QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setFindPanelVisible(false);
    DBGrid1->setNavigatorVisible(false);
    DBGrid1->setGridMode(true); // rows are read as the grid shows them
    // The view, not the grid around it, receives the keys while the list has the focus, so the
    // filter sits there.
    DBGrid1->view()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    // Only the task picker gets this panel. For the appointment picker Navigator stays null, which
    // is why each later use tests it.
    if (!termin) {
        auto* unten = new QWidget(this);
        unten->setObjectName(QStringLiteral("Panel3"));
        Navigator = new grid::Navigator(unten);
        Navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
        Navigator->setInfoVisible(false);
        auto* untenLay = new QHBoxLayout(unten);
        untenLay->setContentsMargins(4, 4, 4, 4);
        untenLay->addWidget(Anzahl);
        untenLay->addStretch();
        untenLay->addWidget(Navigator);
        lay->addWidget(unten);
    }
    // Wide enough for all eight columns beside the scroll bar.
    int breite = 2 * DBGrid1->view()->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (const grid::Column& c : DBGrid1->columns())
        breite += c.width;
    // The widths from spalten() add up to 1000, so with frame, scroll bar and the 4 spare pixels
    // the sum decides; 940 is only the floor should the columns become narrower.
    m_groesse = QSize(std::max(940, breite), 560);
    resize(m_groesse);
    // Tab goes along the bar as it shows, then the list and the bar under it.
    ui::tabOrderAsLaidOut(this);

    connect(Uebernehmen, &QToolButton::clicked, this, &KdAuswahlFenster::SpeedButton1Click);
    connect(Suchen, &QToolButton::clicked, this, &KdAuswahlFenster::SpeedButton2Click);
    connect(Zurueck, &QToolButton::clicked, this, &QDialog::reject);
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, &KdAuswahlFenster::SpeedButton1Click);
    connect(DBGrid1, &grid::DataGrid::sortRequested, this, [this](const QString& feld, Qt::SortOrder o) {
        if (m_laedtLayout) return; // the stored sort is applied once the layout is in
        // Without an open list there is nothing to order, so the sort mark the click left in the
        // header is taken away again.
        if (!tblQDatei2.active()) {
            DBGrid1->clearSorting(false);
            return;
        }
        if (!feld.isEmpty()) SortAddressList(feld, o == Qt::DescendingOrder);
    });
}

KdAuswahlFenster::~KdAuswahlFenster() {
    // tblQDatei2 is a member and is destroyed before the base class deletes the child widgets.
    // Grid and navigator must let go of it here, or they would outlive the data set they point to.
    DBGrid1->setDataSet(nullptr);
    if (Navigator) Navigator->setDataSet(nullptr);
}

// Starts each showing with nothing chosen, so leaving without a take-over answers 0. If the
// statement fails or finds no rows, the query is left closed, and the take-over and search buttons
// then do nothing.
void KdAuswahlFenster::FormActivate() {
    Tag = 0;
    m_gewaehlt = 0;
    m_kundenNr.clear();
    // The stored layout first: its sort decides the list's first order.
    m_laedtLayout = true;
    LadeGridLayout(DBGrid1, kLayout);
    m_laedtLayout = false;
    const QString feld = DBGrid1->sortField();
    const bool absteigend = DBGrid1->sortOrder() == Qt::DescendingOrder;
    // A stored sort on a field the picker does not offer loses its mark. Passing the same field on
    // to oeffne() is harmless, as liste() ignores it too, so header and row order agree.
    if (!kdauswahl::spalten().contains(feld)) DBGrid1->clearSorting(false);
    // isEmpty() is asked only after a successful open; the order of the two tests matters.
    if (!oeffne(feld, absteigend) || tblQDatei2.isEmpty()) {
        tblQDatei2.close();
        DBGrid1->clearSorting(false);
        ui::MessageDlg(kKeineTreffer, ui::MsgType::Information, ui::mbOk);
        return;
    }
    DBGrid1->setDataSet(&tblQDatei2);
    if (Navigator) Navigator->setDataSet(&tblQDatei2);
    setWindowTitle(QStringLiteral("Kalvors Belvana - Datei: ") + m_datei);
    Anzahl->setText(QString::number(tblQDatei2.recordCount()) + QStringLiteral(" Adressen"));
    tblQDatei2.first();
    DBGrid1->view()->setFocus();
}

// Closes the query, gives it the statement from kdauswahl::liste() and opens it again. A db::Error
// ends here with a message and a closed query, so callers see only true or false.
bool KdAuswahlFenster::oeffne(const QString& feld, bool absteigend) {
    const kdauswahl::Anweisung a = kdauswahl::liste(m_datei, dubletten::leseAnmeldung(), feld, absteigend);
    ui::HourglassGuard sanduhr;
    try {
        tblQDatei2.close();
        tblQDatei2.setDatabaseName(QStringLiteral("ADRESSE"));
        tblQDatei2.setRequestLive(false);
        // The user restriction adds a parameter only when it applies, so bindings of an earlier
        // run must not remain beside the new text.
        tblQDatei2.clearBindings();
        tblQDatei2.setSql(a.sql);
        for (auto it = a.parameter.cbegin(); it != a.parameter.cend(); ++it)
            tblQDatei2.bindValue(it.key(), it.value());
        tblQDatei2.open();
        return true;
    } catch (const db::Error& e) {
        tblQDatei2.close();
        // Ends the hourglass before the message, which waits for the user.
        sanduhr.release();
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Adressen der Datei %1 konnten nicht gelesen werden.").arg(m_datei),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
}

bool KdAuswahlFenster::SortAddressList(const QString& feld, bool absteigend) {
    const bool ok = oeffne(feld, absteigend);
    // The header is marked only when the statement really carried the ORDER BY, by the same test
    // liste() makes. After a failure the list is closed and no mark remains.
    if (ok && kdauswahl::spalten().contains(feld))
        DBGrid1->setSort(feld, absteigend ? Qt::DescendingOrder : Qt::AscendingOrder, false);
    else
        DBGrid1->clearSorting(false);
    if (ok) tblQDatei2.first();
    return ok;
}

// Copies key and customer number while the query still stands on the row, and sets Tag before the
// window closes, since Tag is what the opener answers. The dialog result differs between the
// variants and does not carry the choice.
void KdAuswahlFenster::SpeedButton1Click() {
    // Nothing to take over while the list is closed or empty.
    if (!tblQDatei2.active() || tblQDatei2.isEmpty()) return;
    m_gewaehlt = tblQDatei2.currentKey();
    m_kundenNr = tblQDatei2.fieldByName(QStringLiteral("KdNr")).asString();
    Tag = int(m_gewaehlt);
    if (m_art == Art::Aufgabe)
        done(QDialog::Accepted);
    else
        close();
}

// Lets the search dialog work on the picker's own query, then sorts by the field that was searched
// and moves to the hit. A negative Tag from the dialog leaves order and position untouched.
void KdAuswahlFenster::SpeedButton2Click() {
    if (!tblQDatei2.active()) return;
    int feldIndex = -1;
    qint64 gefunden = 0;
    {
        // The block destroys the dialog, which was given tblQDatei2, before SortAddressList closes
        // and reopens that query. Index and key are copied out first, because the row position
        // does not survive the reopening.
        std::unique_ptr<SuchKdFenster> such;
        if (m_art == Art::Aufgabe)
            such = std::make_unique<TSuchKd2>(this, tblQDatei2);
        else
            such = std::make_unique<TSuchKd1>(this, tblQDatei2);
        ui::execModal(such.get());
        feldIndex = such->Tag;
        gefunden = such->gefunden();
    }
    if (feldIndex >= 0) {
        // The hit again, within the list sorted by the searched column.
        if (SortAddressList(kdauswahl::suchFeld(feldIndex), false)) tblQDatei2.findKey(gefunden);
    }
    DBGrid1->view()->setFocus();
}

// Esc and the space bar leave without a choice. Enter only moves the focus on and takes nothing
// over; that needs the button or a double click.
bool KdAuswahlFenster::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Space:
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return true;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void KdAuswahlFenster::done(int r) {
    // The layout is loaded in FormActivate. A window closed before that would overwrite the stored
    // layout with the built-in columns.
    if (activated()) SpeichereGridLayout(DBGrid1, kLayout);
    ui::Form::done(r);
}

// Both openers answer 0 at once when no file is named, the same value as for a picker left without
// a choice.
void registriereKdAuswahl(Fensterregister& r) {
    r.addOeffner(QStringLiteral("TKdAuswahl2"), [](const Fensterregister::Aufruf& a) {
        if (a.datei.isEmpty()) return 0;
        return Fensterregister::zeigeModal(new TKdAuswahl2(a.owner, a.datei), a);
    });
    r.addOeffner(QStringLiteral("TKdAuswahl1"), [](const Fensterregister::Aufruf& a) {
        if (a.datei.isEmpty()) return 0;
        return Fensterregister::zeigeModal(new TKdAuswahl1(a.owner, a.datei), a);
    });
}
