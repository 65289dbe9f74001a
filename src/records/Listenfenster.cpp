/*
 * Carries a list window from first show to close and supplies the query, sorting and address
 * helpers its prints are built on. On activation it restores the grid layout and window state,
 * then lets the derived window's ladeListe open tblQTable1, for which oeffneBereich is ready. The
 * range noted there goes into the print order through druckauftrag, so list and print cover the
 * same days. bereichsSql and bindeBereich serve both the list and the print query and must agree
 * on the placeholders. After an edit or a deletion the query is refreshed before count and row
 * panes are redrawn. Closing stores layout and state before the grid is detached and the queries
 * are closed.
 */
#include "records/Listenfenster.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/Fensterteile.h"
#include "records/Nebendaten.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace listen {

namespace {

// Compares without regard to case but returns the table's own spelling: "firma1" finds "Firma1"
// and yields the latter. An empty result means the table has no such column.
QString echteSpalte(const QStringList& spalten, const QString& feld) {
    for (const QString& s : spalten)
        if (s.compare(feld, Qt::CaseInsensitive) == 0) return s;
    return QString();
}

} // namespace

bool darf(int nummer) {
    return HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(nummer), true);
}

bool hauptTabelleDa(const QString& datei) {
    bool da = false;
    try {
        // An empty name skips the database access, and a database error counts as missing, so both
        // end in the same message.
        da = !datei.isEmpty() && OffeneDatenbank("ADRESSE").tableExists(datei);
    } catch (const db::Error&) {
        da = false;
    }
    if (!da) info(QStringLiteral("Datei ") + datei + QStringLiteral(" nicht gefunden"));
    return da;
}

bool fensterNormal(const QString& spalte) {
    db::Table* st = druckfenster::stamm2();
    db::Field* f = st ? st->findField(spalte) : nullptr;
    // A missing table, a missing column and a null value count as normal; it takes a stored false
    // to open the window maximized.
    return !f || f->isNull() || f->asBoolean();
}

void merkeFensterzustand(const QString& spalte, bool normal) {
    db::Table* st = druckfenster::stamm2();
    if (!st || !st->findField(spalte)) return;
    try {
        // Without the table or the column nothing is stored, since the window state is not worth
        // stopping a window from closing.
        st->edit();
        st->fieldByName(spalte).setAsBoolean(normal);
        st->post();
    } catch (const db::Error&) {
        // Drops the half-made change, so that the shared row does not stay in edit mode after a
        // failed post.
        st->cancel();
    }
}

QString dokumentPfad(bool global, const QString& doPfad, const QString& text, const QString& datei) {
    if (!global || doPfad.trimmed().isEmpty()) return text.trimmed();
    const QString name = datei.trimmed();
    // Tested on the trimmed name before it is joined to the folder. The dots are matched anywhere,
    // so "brief..alt.pdf" yields an empty path as well.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QString();
    return nebendaten::dokumentPfad(doPfad.trimmed(), text, name);
}

Sortierung druckSortierung(const grid::DataGrid* g, const QStringList& spalten, const QString& ersatz,
                           Ersatz ersatzRichtung) {
    Sortierung s;
    if (g) {
        s.feld = g->sortField();
        s.absteigend = g->sortOrder() == Qt::DescendingOrder;
        if (s.feld.isEmpty()) {
            // Without a sort key the leftmost column decides. For a grid without columns value(0)
            // gives an empty string, which finds no real column below and so leads to the
            // substitute.
            s.feld = g->fieldNamesInViewOrder().value(0);
            s.absteigend = false;
        }
    }
    // A layout file or a renamed column may name what the table lacks: the print keeps its rows.
    const QString echt = echteSpalte(spalten, s.feld);
    // If the grid asks for a missing column descending, Ersatz::Richtung gives the substitute
    // descending and Ersatz::Aufsteigend gives it ascending. Without a grid the direction is still
    // false, so the result is ascending either way.
    if (echt.isEmpty()) return {ersatz, ersatzRichtung == Ersatz::Richtung && s.absteigend};
    s.feld = echt;
    return s;
}

grid::Column spalte(const char* feld, const char* titel, int breite, Qt::Alignment ausrichtung,
                    const char* format, Qt::Alignment kopf) {
    grid::Column c(feld, titel);
    c.width = breite;
    c.alignment = ausrichtung;
    c.headerAlignment = kopf;
    c.format = QString::fromLatin1(format);
    return c;
}

// Expects a column already checked against the table: the text goes straight into ORDER BY, and
// quoting does not make a missing column exist.
QString ordnungsText(const Sortierung& s) {
    return db::quoteName(s.feld) + (s.absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

QString bereichsSql(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                    bool mitAdresse) {
    const QString spalte = db::quoteName(datumsSpalte);
    QString sql = QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle) + QStringLiteral(" WHERE ") +
                  spalte + QStringLiteral(" >= :von AND ") + spalte + QStringLiteral(" <= :bis");
    // This adds a third placeholder, so the caller must then bind an address number of at least 1;
    // bindeBereich leaves :adr1 out for smaller ones.
    if (mitAdresse) sql += QStringLiteral(" AND Adr1Lfdnr = :adr1");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

void bindeBereich(db::Query& q, const QDate& von, const QDate& bis, qint64 adr1) {
    // The query objects are used again for later runs, so values from the previous one, an :adr1
    // among them, have to go first.
    q.clearBindings();
    // The days are bound as ISO text such as 2024-03-05, whose alphabetical order is also the
    // order of the dates.
    q.bindValue(QStringLiteral(":von"), von.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    if (adr1 >= 1) q.bindValue(QStringLiteral(":adr1"), adr1);
}

void oeffneDruckabfrage(db::Query& q, const QString& tabelle, const QString& datumsSpalte, const QDate& von,
                        const QDate& bis, const Sortierung& s, qint64 adr1) {
    ui::HourglassGuard sanduhr;
    try {
        q.close();
        q.setDatabaseName(QStringLiteral("NEBENDAT"));
        q.setRequestLive(false);
        q.setSql(bereichsSql(tabelle, datumsSpalte, ordnungsText(s), adr1 >= 1));
        bindeBereich(q, von, bis, adr1);
        q.open();
        q.first();
        // Closing an empty result gives callers one test: an active query has rows to print, a
        // closed one means failure or no rows.
        if (q.isEmpty()) q.close();
    } catch (const db::Error&) {
        // A missing table or column prints nothing; the list says what the user needs.
        q.close();
    }
}

AdressSuche::AdressSuche(const QString& alias, const QString& tabelle) : m_alias(alias), m_tabelle(tabelle) {
    m_q.setDatabaseName(alias);
}

bool AdressSuche::suche(qint64 adr1) {
    // The last answer holds while the query is open, a miss included. After a database error the
    // query is closed, so asking for the same number tries again.
    if (adr1 == m_nummer && m_q.active()) return m_da;
    m_nummer = adr1;
    m_da = false;
    // Numbers below 1 stand for no address. The query may still hold the row of an earlier number
    // here, so zeile() counts only after a true result.
    if (adr1 < 1) return false;
    try {
        m_q.close();
        m_q.clearBindings();
        m_q.setRequestLive(false);
        // If several rows carry the number, the lowest Lfdnr wins: of rows 7 and 12 it is row 7,
        // whatever order the table stores them in.
        m_q.setSql(QStringLiteral("SELECT ") + m_auswahl + QStringLiteral(" FROM ") +
                   db::quoteName(m_tabelle) +
                   QStringLiteral(" WHERE Adr1Lfdnr = :adr1 ORDER BY Lfdnr LIMIT 1"));
        m_q.bindValue(QStringLiteral(":adr1"), adr1);
        m_q.open();
        m_q.first();
        m_da = !m_q.isEmpty();
    } catch (const db::Error&) {
        m_q.close();
        m_da = false;
    }
    return m_da;
}

Adressbereich::Adressbereich(const QString& datei, QWidget* parent, bool zweispaltig)
    : QWidget(parent), m_suche(QStringLiteral("ADRESSE"), datei) {
    setObjectName(QStringLiteral("AdvPanel3"));
    static const char* const kTitel[8] = {"Firma 1", "Firma 2", "Vorname", "Name",
                                          "Land",    "Plz",     "Ort",     "Strasse"};
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(8, 4, 8, 6);
    lay->setHorizontalSpacing(10);
    lay->setVerticalSpacing(2);
    const int proZeile = zweispaltig ? 2 : 4;
    for (int i = 0; i < 8; ++i) {
        auto* titel = new QLabel(QString::fromUtf8(kTitel[i]), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBAdvEdit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        titel->setBuddy(e);
        DBAdvEdit[i] = e;
        // Each field takes two grid rows, title above box. With four per row, field 5 gets row 2
        // and column 1, its box row 3; with two per row it gets rows 4 and 5 in column 1.
        const int zeile = (i / proZeile) * 2, spalte = i % proZeile;
        lay->addWidget(titel, zeile, spalte);
        lay->addWidget(e, zeile + 1, spalte);
    }
}

void Adressbereich::zeige(qint64 adr1) {
    // Must keep the order of the titles in the constructor, as both are matched to the boxes by
    // index.
    static const char* const kSpalten[8] = {"Firma1", "Firma2", "Vorname", "Name",
                                            "Land",   "Plz",    "Ort",     "Strasse"};
    const bool da = m_suche.suche(adr1);
    for (int i = 0; i < 8; ++i) {
        // A file whose table lacks one of these columns shows an empty box there instead of
        // failing.
        db::Field* f = da ? m_suche.zeile().findField(QString::fromUtf8(kSpalten[i])) : nullptr;
        DBAdvEdit[i]->setText(f ? f->asString() : QString());
        // Brings the beginning of a long value into view, as setText leaves the cursor at its end.
        DBAdvEdit[i]->setCursorPosition(0);
    }
}

Listenfenster::Listenfenster(const Art& art, const QString& datei, QWidget* owner)
    : ui::Form(owner), m_art(art), m_datei(datei) {
    setObjectName(art.name);
    setWindowTitle(art.titel);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_leiste = new QWidget(this);
    m_leiste->setObjectName(art.leiste);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(art.infoMaske);
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setColumnFiltersVisible(true);

    m_unten = new QWidget(this);
    m_unten->setObjectName(art.unten);
    GradientLabel1 = new QLabel(m_unten);
    GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
    auto* untenLay = new QHBoxLayout(m_unten);
    untenLay->setContentsMargins(8, 2, 8, 2);
    if (art.anzahlRechts) untenLay->addStretch();
    untenLay->addWidget(GradientLabel1);
    if (!art.anzahlRechts) untenLay->addStretch();

    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(0, 0, 0, 0);
    m_lay->setSpacing(0);
    m_lay->addWidget(m_leiste);
    m_lay->addWidget(DBGrid1, 1);
    m_lay->addWidget(m_unten);

    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, [this] { zeigeZeile(); });
    // A filter can change the count as well as the current row, so both displays follow it.
    connect(DBGrid1, &grid::DataGrid::columnFiltersChanged, this, [this] {
        zeigeAnzahl();
        zeigeZeile();
    });
}

Listenfenster::~Listenfenster() {
    // The grid is a child widget and is destroyed by the base class, after the query members are
    // gone. Detaching it here keeps it from reaching a dead query, even if the window is deleted
    // without having been closed.
    DBGrid1->setDataSet(nullptr);
}

void Listenfenster::setzeKnoepfe(std::initializer_list<QToolButton*> knoepfe) {
    // Creates the bar's layout, so call it once per window: Qt does not install a second layout on
    // a widget that has one.
    auto* lay = new QHBoxLayout(m_leiste);
    lay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : knoepfe)
        lay->addWidget(b);
    lay->addStretch();
}

void Listenfenster::fuegeEin(QWidget* w) {
    // The place is looked up for each call, so several widgets stand in the order they were added.
    m_lay->insertWidget(m_lay->indexOf(m_unten), w);
}

QPlainTextEdit* Listenfenster::neuesMemo() {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QStringLiteral("DBMemo1"));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

void Listenfenster::FormActivate() {
    LadeGridLayout(DBGrid1, m_art.layout);
    if (!fensterNormal(m_art.zustand)) setWindowState(windowState() | Qt::WindowMaximized);
    if (ladeListe()) tblQTable1.first();
    // Asks the query rather than ladeListe's result: an empty range leaves it open and attached to
    // the grid, while a database error leaves it closed and the grid without data.
    DBGrid1->setDataSet(tblQTable1.active() ? &tblQTable1 : nullptr);
    zeigeAnzahl();
    zeigeZeile();
    fokusListe();
}

void Listenfenster::done(int r) {
    // Comes before the base class ends the dialog, so layout and window state are read while the
    // window still stands as the user left it.
    FormClose();
    ui::Form::done(r);
}

void Listenfenster::FormClose() {
    // A second call would store the layout again from a grid that has already lost its data.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // Column order, widths and sorting come back next time.
    SpeichereGridLayout(DBGrid1, m_art.layout);
    merkeFensterzustand(m_art.zustand, !(windowState() & Qt::WindowMaximized));
    // Detached before the queries close, so the grid does not look into a closed one.
    DBGrid1->setDataSet(nullptr);
    tblQTable1.close();
    tblQDruck1.close();
    schliesseEigenes();
}

void Listenfenster::keyPressEvent(QKeyEvent* e) {
    // Enter on the number pad arrives with KeypadModifier set; masking it makes both Enter keys
    // act alike, while Shift or Ctrl still goes to the base class.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    ui::Form::keyPressEvent(e);
}

bool Listenfenster::fensterHatFokus() {
    // For a window Qt reports the child that last took the focus, even while another window is
    // active.
    QWidget* fokus = focusWidget();
    return !fokus || fokus == this;
}

bool Listenfenster::hatZeilen() {
    return tblQTable1.active() && !tblQTable1.isEmpty();
}

void Listenfenster::zeigeAnzahl() {
    // A closed query counts as 0. The suffix must bring its own space: 12 rows and " Kontakte"
    // give "12 Kontakte".
    GradientLabel1->setText(QString::number(tblQTable1.active() ? tblQTable1.recordCount() : 0) +
                            m_art.anzahl);
}

void Listenfenster::fokusListe() {
    DBGrid1->view()->setFocus();
}

bool Listenfenster::oeffneBereich(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                                  const QDate& von, const QDate& bis, const QString& fehler,
                                  const QString& leer) {
    if (m_datei.isEmpty()) return false;
    // Noted before opening, so the range is replaced even if the query then fails or finds
    // nothing.
    m_von = von;
    m_bis = bis;
    try {
        // Lives inside the try block, so the hourglass ends before one of the messages below waits
        // for the user.
        ui::HourglassGuard sanduhr;
        tblQTable1.close();
        tblQTable1.setDatabaseName(QStringLiteral("NEBENDAT"));
        // Asked for as a live result because loescheZeile deletes through this query; the print
        // query asks for a fixed one.
        tblQTable1.setRequestLive(true);
        tblQTable1.setSql(bereichsSql(tabelle, datumsSpalte, ordnung, false));
        bindeBereich(tblQTable1, von, bis);
        tblQTable1.open();
        tblQTable1.first();
    } catch (const db::Error&) {
        tblQTable1.close();
        info(fehler);
        return false;
    }
    if (tblQTable1.isEmpty()) {
        info(leer);
        return false;
    }
    return true;
}

void Listenfenster::bearbeite(const QString& eingabe, const QString& caption, int recht) {
    if (!hatZeilen()) return;
    if (!darf(recht)) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = caption;
    a.tag = 1;
    a.datei = m_datei;
    a.schluessel = tblQTable1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    a.adr1Lfdnr = tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    // The row is found again by its key, not its position: a changed date may move it elsewhere in
    // the refreshed list.
    const qint64 zeile = a.schluessel;
    Fensterregister::instanz().zeige(eingabe, a);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    tblQTable1.refresh();
    tblQTable1.findKey(zeile);
    zeigeAnzahl();
    zeigeZeile();
    repaint();
    fokusListe();
}

void Listenfenster::loescheZeile(int recht, const QString& frage, const QString& fehler) {
    if (!hatZeilen()) return;
    if (!darf(recht)) return;
    if (ui::confirmDestructive(frage)) {
        try {
            tblQTable1.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, fehler);
        }
    }
    // Also reached after a "no" or a failed deletion, so the list then shows what the table really
    // holds.
    tblQTable1.refresh();
    // Rows hidden by a column filter are still there: the window stays for the user to lift it.
    if (tblQTable1.isEmpty() && DBGrid1->columnFilters().isEmpty()) {
        info(QStringLiteral("Es liegen keine Daten mehr vor."));
        // Runs through done and closes the queries, hence the return before count and panes are
        // touched.
        reject();
        return;
    }
    zeigeAnzahl();
    zeigeZeile();
    fokusListe();
    repaint();
}

QString Listenfenster::druckvorlage(int optionswort, int art) {
    // An empty result covers no rows, a refused right and a cancelled choice, so callers need one
    // test before they start. Option word 2048 asks for right 33, any other, such as the default
    // 512, for right 34.
    if (!hatZeilen()) return QString();
    // Printing and previewing ask the print centre's rights.
    if (!darf(optionswort == 2048 ? 33 : 34)) return QString();
    const QString vorlage = waehleDruckvorlage(this, art);
    // Painted with the run's first events: a whole repaint here would hold the window once more.
    if (!vorlage.isEmpty()) update();
    return vorlage;
}

Listendruck Listenfenster::druckauftrag(int optionswort, const QString& vorlage) {
    Listendruck d;
    d.fenster = this;
    d.datei = m_datei;
    d.optionswort = optionswort;
    d.projekttyp = 2;
    d.vorlage = vorlage;
    d.von = m_von;
    d.bis = m_bis;
    // Captures the window itself, so the order must not be used after the window is gone.
    d.fokusListe = [this] { fokusListe(); };
    return d;
}

void Listenfenster::druckEnde(bool zumAnfang) {
    tblQDruck1.close();
    // With zumAnfang false the current row stays. The check covers a list that is closed by the
    // time the print ends.
    if (zumAnfang && tblQTable1.active()) tblQTable1.first();
    update();
    fokusListe();
}

Sortierung Listenfenster::druckSortierung(const QString& ersatz, Ersatz richtung) const {
    // The cast serves to read the query's state and field names from a const method. A closed
    // query passes no columns, which leads to the substitute.
    auto& q = const_cast<db::Query&>(tblQTable1);
    return listen::druckSortierung(DBGrid1, q.active() ? q.fieldNames() : QStringList(), ersatz, richtung);
}

} // namespace listen
