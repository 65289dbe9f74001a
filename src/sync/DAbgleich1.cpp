/*
 * Shows the dialog of a synchronisation, turns its path and check boxes into
 * abgleich::Einstellungen and carries out the run with them. `kaesten` maps the object name of a
 * box to the box, and loading, saving and the run go by these names. BtnSp1Click reads the
 * workstation's settings on the window's thread, then lets a worker run with database connections
 * of its own. Progress flows back through Lauffortschritt to Balken, while a cancel goes the other
 * way: reject() sets m_abbruch, which the run asks for. m_laeuft decides whether reject() cancels
 * or closes.
 */
#include "sync/DAbgleich1.h"

#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/ShellHelfer.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/db/Progress.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CancelInput.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/HolFilter1.h"
#include "sync/DagEinSpeichern1.h"
#include "sync/DagFeldEinstellung1.h"
#include "sync/Gespeichert.h"
#include "sync/Rueckfragen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

// The bar of the dialog as the window shows the run's progress; "&Abbruch" answers cancel. The bar only
// takes its values: the wait beside the window paints it and serves "&Abbruch" (and Esc to the dialog);
// on the window's thread itself the window paints now and then, other input held back until the run ends.
class Balken : public db::Progress {
public:
    explicit Balken(TDAbgleich1& d) : m_d(d), m_abbruchKnopf(ui::takesCancelOf(&d, d.BtnAbr1)) {}
    // A step within 40 ms of the last start of m_uhr is dropped, except the final one (done >=
    // total), so the bar reaches its end. The clock starts only in alive(); before that it is
    // invalid and steps pass unthrottled.
    void step(qint64 done, qint64 total) override {
        // The bar now and then, not per address.
        if (m_uhr.isValid() && m_uhr.elapsed() <= 40 && done < total) return;
        // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
        // indicator instead of an empty bar.
        m_d.AdvProgressBar1->setMaximum(int(std::max<qint64>(total, 1)));
        m_d.AdvProgressBar1->setValue(int(done));
        alive();
    }
    // alive() comes first: a click on "&Abbruch" served there reaches reject(), which sets
    // m_abbruch in time for this very answer.
    bool cancelled() override {
        alive();
        return m_d.m_abbruch;
    }
    void alive() override {
        // While the wait beside the window is active it does the painting and the input, so
        // nothing is served here and the clock is not restarted.
        if (db::offthread::waiting()) return;
        // The gate is kept in a member rather than a local, so what is put into it can last from
        // one call to the next and ends with this object at the latest.
        db::offthread::serveHolding(m_tor);
        m_uhr.start();
    }

private:
    TDAbgleich1& m_d;
    QElapsedTimer m_uhr;
    db::offthread::CancelControl m_abbruchKnopf;
    std::optional<db::offthread::InputGate> m_tor;
};

// The run's progress on the worker: its steps go to the window through the worker's interface, and
// "&Abbruch" is seen at the run's next question, not only once the window has looked.
class Lauffortschritt : public db::Progress {
public:
    Lauffortschritt(db::Progress& weiter, const std::atomic<bool>& abbruch)
        : m_weiter(weiter), m_abbruch(abbruch) {}
    void step(qint64 done, qint64 total) override { m_weiter.step(done, total); }
    // The flag is atomic because reject() sets it on the window's thread while the worker reads it
    // here. Once it is set, the window's progress is no longer asked.
    bool cancelled() override { return m_abbruch.load() || m_weiter.cancelled(); }
    void alive() override { m_weiter.alive(); }

private:
    db::Progress& m_weiter;
    const std::atomic<bool>& m_abbruch;
};

namespace {
// The object name set here is more than a label: it becomes the key in `kaesten` and in
// Einstellungen::angekreuzt, so it has to stay equal to Kasten::name.
QCheckBox* kasten(const abgleich::Kasten& k, QWidget* parent) {
    auto* c = new QCheckBox(QString::fromUtf8(k.text), parent);
    c->setObjectName(QLatin1String(k.name));
    return c;
}
// Gives a pointer into the list passed in, which must therefore outlive it, or null for an unknown
// name.
const abgleich::Kasten* finde(const std::vector<abgleich::Kasten>& l, const char* name) {
    for (const abgleich::Kasten& k : l)
        if (qstrcmp(k.name, name) == 0) return &k;
    return nullptr;
}
} // namespace

TDAbgleich1::TDAbgleich1(const QString& datei, const std::vector<qint64>& schluessel, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_schluessel(schluessel) {
    setObjectName(QStringLiteral("DAbgleich1"));
    setWindowTitle(QStringLiteral("Datenabgleich"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // The order of adding fixes the page indexes: the path page is 0, which FormActivate and
    // BtnSp1Click select by number.
    PageControl1->addTab(TabSheet2, QStringLiteral("Pfad für Datenabgleich"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Identifizierungsfelder"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Einstellungen"));

    // Page 0: the target folder.
    AdvEdit2 = new QLineEdit(TabSheet2);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMinimumWidth(500);
    Button2 = ui::button(QStringLiteral("&Durchsuchen"), QStringLiteral("Button2"), TabSheet2, false,
                         QStringLiteral("Datei suchen"));
    ui::sideButton(Button2, QString());
    cxButton4 = ui::button(QStringLiteral("&Feldeinstellungen"), QStringLiteral("cxButton4"), TabSheet2);
    {
        auto* l = new QVBoxLayout(TabSheet2);
        auto* label = new QLabel(QStringLiteral("Pfad zur Zieldatei"), TabSheet2);
        label->setBuddy(AdvEdit2);
        l->addWidget(label);
        auto* h = new QHBoxLayout;
        h->addWidget(AdvEdit2, 1);
        h->addWidget(Button2);
        l->addLayout(h);
        l->addSpacing(12);
        l->addWidget(cxButton4, 0, Qt::AlignLeft);
        l->addStretch();
    }
    // Page 1: the key fields, column by column.
    {
        auto* g = new QGridLayout(TabSheet1);
        // The first index is the grid column, the second the row: spalten[1][2] is CheckBox5 in
        // column 1, row 2. The nullptr leaves the last cell empty, as there are 15 boxes for 16
        // places. Each name must occur in schluesselKaesten(), because the result of finde() is
        // dereferenced unchecked.
        const char* const spalten[4][4] = {{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox22"},
                                           {"CheckBox20", "CheckBox4", "CheckBox5", "CheckBox6"},
                                           {"CheckBox7", "CheckBox8", "CheckBox9", "CheckBox21"},
                                           {"CheckBox10", "CheckBox11", "CheckBox12", nullptr}};
        QWidget* vorher = nullptr;
        for (int s = 0; s < 4; ++s)
            for (int z = 0; z < 4; ++z) {
                if (!spalten[s][z]) continue;
                QCheckBox* c = kasten(*finde(abgleich::schluesselKaesten(), spalten[s][z]), TabSheet1);
                kaesten.insert(c->objectName(), c);
                g->addWidget(c, z, s);
                // Links each box to the one before it, so the tab key runs down a column before it
                // goes on to the next.
                if (vorher) setTabOrder(vorher, c);
                vorher = c;
            }
        g->setRowStretch(4, 1);
    }
    // Page 2: the options; the two long ones on lines of their own, the others in two columns, so
    // that the tab order (the order of creation) runs down each column.
    {
        auto* g = new QGridLayout(TabSheet3);
        int i = 0;
        for (const abgleich::Kasten& k : abgleich::optionsKaesten()) {
            QCheckBox* c = kasten(k, TabSheet3);
            kaesten.insert(c->objectName(), c);
            // Boxes 0 and 1 span both columns in rows 0 and 1. The rest fill rows 2 to 4 of column
            // 0, then of column 1: i = 6 gives row 2 + 4 % 3 = 3 and column 4 / 3 = 1.
            if (i < 2)
                g->addWidget(c, i, 0, 1, 2);
            else
                g->addWidget(c, 2 + (i - 2) % 3, (i - 2) / 3);
            ++i;
        }
        g->setRowStretch(5, 1);
    }

    BitBtn1 = ui::button(QStringLiteral("Einstellung &laden..."), QStringLiteral("BitBtn1"), this, false,
                         QStringLiteral("zuvor gespeicherte Einstellungen einlesen"));
    BitBtn2 = ui::button(QStringLiteral("Einstellung &speichern..."), QStringLiteral("BitBtn2"), this, false,
                         QStringLiteral("aktuelle Einstellungen speichern"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    AdvProgressBar1 = new QProgressBar(this);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    AdvProgressBar1->setFixedHeight(18);
    AdvProgressBar1->setTextVisible(false);
    AdvProgressBar1->setValue(0);

    auto* unten = new QHBoxLayout;
    unten->addWidget(BitBtn1);
    unten->addStretch();
    unten->addWidget(BtnSp1);
    unten->addWidget(BtnAbr1);
    unten->addStretch();
    unten->addWidget(BitBtn2);
    auto* linie = new QFrame(this);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addWidget(linie);
    l->addLayout(unten);
    l->addWidget(AdvProgressBar1);

    // The bottom row first, so the focus starts on "Einstellung &laden...".
    setTabOrder(BitBtn1, BtnSp1);
    setTabOrder(BtnSp1, BtnAbr1);
    setTabOrder(BtnAbr1, BitBtn2);
    setTabOrder(BitBtn2, PageControl1);
    ui::enterAlwaysMovesNext(this);

    connect(Button2, &QPushButton::clicked, this, &TDAbgleich1::Button2Click);
    connect(cxButton4, &QPushButton::clicked, this, &TDAbgleich1::cxButton4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TDAbgleich1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TDAbgleich1::BitBtn2Click);
    connect(BtnSp1, &QPushButton::clicked, this, &TDAbgleich1::BtnSp1Click);
    // The button goes through reject() and not straight to closing, so that during a run it only
    // asks for the stop.
    connect(BtnAbr1, &QPushButton::clicked, this, &TDAbgleich1::reject);
    setFixedSize(636, 283);
}

void TDAbgleich1::FormActivate() {
    // Tag stays -1 until BtnSp1Click has got past its path check and ended, which sets it to 1.
    Tag = -1;
    AdvProgressBar1->setValue(0);
    PageControl1->setCurrentIndex(0);
    FormZuruecksetzen();
    BitBtn1->setFocus();
}

void TDAbgleich1::FormZuruecksetzen() {
    // Only names of boxes the constructor has created may stand here: operator[] would give a null
    // pointer for an unknown one, and it is dereferenced at once.
    for (const char* n : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6",
                          "CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10", "CheckBox11", "CheckBox12",
                          "CheckBox13", "CheckBox15", "CheckBox16", "CheckBox17", "CheckBox18", "CheckBox19"})
        kaesten[QLatin1String(n)]->setChecked(false);
    AdvEdit2->clear();
    AdvProgressBar1->setMinimum(0);
    AdvProgressBar1->setValue(0);
}

// A copy of the dialog's state that no longer depends on the widgets, so the worker can use it
// without touching them.
abgleich::Einstellungen TDAbgleich1::einstellungen() const {
    abgleich::Einstellungen e;
    e.pfad = AdvEdit2->text();
    for (auto it = kaesten.cbegin(); it != kaesten.cend(); ++it)
        if (it.value()->isChecked()) e.angekreuzt.insert(it.key());
    return e;
}

// The reverse of einstellungen(): boxes missing from the set are unticked too, so nothing of the
// former choice remains.
void TDAbgleich1::setzeEinstellungen(const abgleich::Einstellungen& e) {
    AdvEdit2->setText(e.pfad);
    for (auto it = kaesten.cbegin(); it != kaesten.cend(); ++it)
        it.value()->setChecked(e.angekreuzt.contains(it.key()));
}

void TDAbgleich1::reject() {
    // The dialog must not close during a run, since Balken and the run's questions refer to it;
    // only the flag is set, and BtnSp1Click closes the dialog when the run has returned.
    if (m_laeuft) {
        m_abbruch = true; // stops after the current batch
        return;
    }
    ui::Form::reject();
}

void TDAbgleich1::Button2Click() {
    const QString ordner = ChooseVerzeichnis(QStringLiteral("Pfad zum Ziel"));
    // An empty answer leaves the path that was entered before.
    if (!ordner.isEmpty()) AdvEdit2->setText(ordner);
}

void TDAbgleich1::cxButton4Click() {
    try {
        // The titles are read before the dialog is built, inside the same try, so a database error
        // in either step ends in the one message below.
        const QStringList eigene =
            abgleich::eigeneTitel(OffeneDatenbank("ADRDAT"), OffeneDatenbank("ADRESSE"), m_datei);
        auto* d = new TDagFeldEinstellung1(OffeneDatenbank("A1DAT"), eigene, this);
        ui::execModal(d);
        delete d;
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Feldeinstellungen des Datenabgleichs können nicht gelesen oder "
                                        "gespeichert werden."));
    }
}

void TDAbgleich1::BitBtn2Click() {
    try {
        db::Database& adrdat = OffeneDatenbank("ADRDAT");
        auto* d = new TDagEinSpeichern1(adrdat, this);
        ui::execModal(d);
        // The answers are copied out before the dialog that holds them is deleted.
        const bool speichern = d->Tag == 1;
        const QString name = d->AdvEdit1->text(), beschreibung = d->AdvEdit2->text();
        delete d;
        // A false result means that the name is taken: the user is told so and has to press the
        // button again to try another one. Database errors arrive as exceptions instead.
        if (speichern && !abgleich::einstellungSpeichern(adrdat, OffeneDatenbank("A1DAT"), name, beschreibung,
                                                         einstellungen()))
            ui::MessageDlg(QStringLiteral("Bezeichnung: ") + name + QStringLiteral(" ist schon vorhanden."),
                           ui::MsgType::Information, ui::mbOk);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Einstellung kann nicht gespeichert werden."));
    }
}

void TDAbgleich1::BitBtn1Click() {
    db::Table tabelle;
    if (!OpenTabelle(tabelle, QStringLiteral("ADRDAT"), QStringLiteral("DagEin"))) return;
    try {
        tabelle.setIndexName(QStringLiteral("DagEin-00"));
        tabelle.first();
        auto* picker = new THolFilter1(tabelle, this);
        picker->setWindowTitle(QStringLiteral("Einstellungen laden"));
        ui::execModal(picker);
        // The picker works on this table's cursor, so the row it leaves current is the choice. Tag
        // alone is not enough: at the end of the table, as with an empty one, there is no row to
        // load.
        const bool laden = picker->Tag == 1 && !tabelle.eof();
        // The key has to be read while the table is still open; -1 is only a filler, as nothing is
        // loaded without `laden`.
        const qint64 schluessel = laden ? tabelle.currentKey() : -1;
        delete picker;
        CloseTabelle(tabelle);
        if (laden)
            setzeEinstellungen(
                abgleich::einstellungLaden(OffeneDatenbank("ADRDAT"), OffeneDatenbank("A1DAT"), schluessel));
    } catch (const db::Error& e) {
        // An error from einstellungLaden() comes here after the table has already been closed
        // above, so CloseTabelle has to bear a second call.
        CloseTabelle(tabelle);
        zeigeDbFehler(e, QStringLiteral("Die Einstellung kann nicht geladen werden."));
    }
}

void TDAbgleich1::BtnSp1Click() {
    // Input is still served during a run, so a second start is refused here besides the button
    // being disabled.
    if (m_laeuft) return;
    if (AdvEdit2->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("es wurde kein Pfad zur Zieldatei angegeben"), ui::MsgType::Information,
                       ui::mbOk);
        PageControl1->setCurrentIndex(0);
        AdvEdit2->clear();
        AdvEdit2->setFocus();
        return;
    }
    PageControl1->setCurrentIndex(0);
    abgleich::Ergebnis r;
    // Both flags are set before the worker starts: from here on reject() cancels instead of
    // closing, and a cancel left from an earlier run cannot stop this one.
    m_laeuft = true;
    m_abbruch = false;
    PageControl1->setEnabled(false);
    // BtnAbr1 is left out on purpose of the run: it has to stay usable as the cancel.
    for (QPushButton* b : {BitBtn1, BitBtn2, BtnSp1})
        b->setEnabled(false);
    const abgleich::Einstellungen einst = einstellungen();
    try {
        // What the run needs of the program's own databases, read here: the settings of this
        // workstation, and where the files lie that the worker opens connections of its own on.
        db::Database& lokal = OffeneDatenbank("A1DAT");
        // `adressen` and `stamm` stay null in this template; the worker fills them with
        // connections it has opened itself.
        abgleich::Quelle vorlage;
        vorlage.datei = m_datei;
        vorlage.schluessel = m_schluessel;
        vorlage.modi = abgleich::leseModi(lokal);
        vorlage.angemeldet =
            lokal
                .scalar(QStringLiteral("SELECT COALESCE(\"PwVor\", 0) FROM \"a1pro\" ORDER BY rowid LIMIT 1"))
                .toBool();
        vorlage.bearbeiter =
            lokal.scalar(QStringLiteral("SELECT \"PName\" FROM \"a1pro\" ORDER BY rowid LIMIT 1")).toString();
        const VerbundeneDateien dateien;
        db::Database& stamm = OffeneDatenbank("ADRDAT");
        const db::ConnectionTarget stammZiel(stamm);
        // Any result but Fertig skips the run and goes straight to the messages at the end.
        r = abgleich::zielPruefen(einst);
        if (r.art == abgleich::Ergebnis::Fertig) {
            // Of the own files the run writes the next customer number and the folder's key: the
            // window's cursors on them hear of it before and once afterwards, however the run ends.
            const bool nummern = einst.an("CheckBox15") && einst.an("CheckBox25") && !einst.an("CheckBox9");
            // The customer numbers are announced only with CheckBox15 and CheckBox25 ticked and
            // CheckBox9 not; otherwise DagOrdner is the only table announced.
            if (nummern) stamm.aboutToWrite(QStringLiteral("a1stamm1"), nullptr);
            stamm.aboutToWrite(QStringLiteral("DagOrdner"), nullptr);
            // Must match the announcements above, with the same condition. Being declared before
            // Balken and the question objects, the guard runs after they are gone, and also when a
            // db::Error leaves the block.
            const auto hinweis = qScopeGuard([&] {
                if (nummern)
                    stamm.written(QStringLiteral("a1stamm1"), nullptr, {QStringLiteral("IKdNr")}, false, -1);
                stamm.written(QStringLiteral("DagOrdner"), nullptr, {}, true, -1);
            });
            DialogRueckfragen dialoge(this);
            FensterRueckfragen fragen(this, dialoge);
            Balken balken(*this);
            // The lambda captures locals by reference and `r` is read right after the call, so
            // this relies on onWorker() returning only when the lambda has ended.
            db::onWorker(&balken, [&](db::Progress* schritte) {
                // Opened inside the lambda, both connections belong to the worker's thread and are
                // closed there. They are declared before `q`, whose raw pointers do not own them.
                std::unique_ptr<db::Database> quelle = dateien.oeffnen();
                const std::unique_ptr<db::Database> eigenerStamm = stammZiel.open();
                abgleich::Quelle q = std::move(vorlage);
                q.adressen = quelle.get();
                q.stamm = eigenerStamm.get();
                Lauffortschritt fortschritt(*schritte, m_abbruch);
                r = abgleich::laufInOrdner(einst, q, fragen, *m_folge, &fortschritt, m_stapel);
                // The outcome travels in `r`; this empty result only satisfies the worker's
                // interface.
                return db::WalkResult{};
            });
        }
    } catch (const db::Error& e) {
        // Turns an exception into an ordinary result, so that it takes the same way through the
        // messages and the closing as an error the run reports itself.
        r.art = abgleich::Ergebnis::Fehler;
        r.meldung = QStringLiteral("Der Datenabgleich kann die eigenen Daten nicht lesen.");
        r.details = e.message();
    }
    m_laeuft = false;
    // Fertig and Abgebrochen close the dialog without a message.
    if (r.art == abgleich::Ergebnis::Meldung)
        ui::MessageDlgWithDetails(r.meldung, r.details, ui::MsgType::Information, ui::mbOk);
    else if (r.art == abgleich::Ergebnis::Fehler)
        ui::MessageDlgWithDetails(r.meldung, r.details, ui::MsgType::Error, ui::mbOk);
    // Reached after every outcome, a cancelled or failed run included, so Tag = 1 does not say
    // that the run succeeded.
    Tag = 1;
    accept();
}
