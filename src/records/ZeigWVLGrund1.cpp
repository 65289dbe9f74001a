#include "records/ZeigWVLGrund1.h"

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
#include "platform/ui/ProgressDialog.h"
#include "printing/Auswahl.h"
#include "printing/Fensterteile.h"
#include "records/Wiedervorlage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kLayout = "WVL1";

void info(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

// Deleting and marking resubmissions ask the right the main window's resubmission commands ask.
bool darfAendern() {
    return HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 7, true);
}

// The card of the list's current address, by its key in the file.
void zeigeKarte(QWidget* owner, const QString& datei, qint64 lfdnr) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = owner;
    aufruf.datei = datei;
    aufruf.lfdnr = lfdnr;
    Fensterregister::instanz().zeige(QStringLiteral("TWVLKontaktdaten1"), aufruf);
}

} // namespace

TZeigWVLGrund1::TZeigWVLGrund1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("ZeigWVLGrund1"));
    setWindowTitle(QStringLiteral("Wiedervorlagedaten"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    using druckfenster::knopf;
    AdvToolButton1 = knopf(leiste, "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    AdvToolButton3 = knopf(leiste, "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton2 = knopf(leiste, "AdvToolButton2", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste, "AdvToolButton5", "Kontaktdaten", "Kontaktdaten zeigen", "person", 80);
    AdvToolButton7 =
        knopf(leiste, "AdvToolButton7", "erledigt", "Wiedervorlage erledigt", "wiedervorlage", 80);
    AdvToolButton6 = knopf(leiste, "AdvToolButton6", "Löschen", "aktuellen Termin löschen", "loeschen", 80);
    AdvToolButton4 =
        knopf(leiste, "AdvToolButton4", "Alle löschen", "alle sichtbaren Termine löschen", "alle", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {AdvToolButton1, AdvToolButton3, AdvToolButton2, AdvToolButton5, AdvToolButton7,
                           AdvToolButton6, AdvToolButton4})
        leisteLay->addWidget(b);
    leisteLay->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto spalte = [](const char* feld, const char* titel, int breite, Qt::Alignment ausrichtung = {},
                     const char* format = "") {
        grid::Column c(feld, titel);
        c.width = breite;
        c.alignment = ausrichtung;
        c.format = QString::fromLatin1(format);
        return c;
    };
    DBGrid1->setColumns({spalte("Erledigt", "erledigt", 100, Qt::AlignCenter),
                         spalte("ADKontakt", "Wiedervorlage", 110, Qt::AlignCenter, "dd.MM.yyyy"),
                         spalte("WVLZeit", "Zeit", 100, {}, "HH:mm:ss"), spalte("WVLGrund", "Grund", 250),
                         spalte("Firma1", "Firma 1", 150), spalte("Firma2", "Firma 2", 150),
                         spalte("Name", "Name", 150), spalte("Vorname", "Vorname", 150),
                         spalte("Plz", "Plz", 80, Qt::AlignCenter), spalte("Ort", "Ort", 150),
                         spalte("Strasse", "Straße", 150)});
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setColumnFiltersVisible(true);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFocusPolicy(Qt::NoFocus);
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setFixedHeight(110);

    auto* unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("Panel2"));
    GradientLabel1 = new QLabel(unten);
    GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
    auto* untenLay = new QHBoxLayout(unten);
    untenLay->setContentsMargins(8, 2, 8, 2);
    untenLay->addWidget(GradientLabel1);
    untenLay->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(DBMemo1);
    lay->addWidget(unten);
    resize(1100, 620);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton4Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton6Click);
    connect(AdvToolButton7, &QToolButton::clicked, this, &TZeigWVLGrund1::AdvToolButton7Click);
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TZeigWVLGrund1::AdvToolButton4Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TZeigWVLGrund1::AdvToolButton6Click);
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, &TZeigWVLGrund1::zeigeText);
    connect(DBGrid1, &grid::DataGrid::columnFiltersChanged, this, [this] {
        zaehlen();
        zeigeText();
    });
}

TZeigWVLGrund1::~TZeigWVLGrund1() {
    DBGrid1->setDataSet(nullptr);
}

QString TZeigWVLGrund1::datei() const {
    return m_datei;
}

void TZeigWVLGrund1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Once: a card or a chooser closing over the window must not undo the user's column changes.
    if (m_aktiviert) return;
    m_aktiviert = true;
    FormActivate();
}

void TZeigWVLGrund1::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout));
    if (db::Table* st = druckfenster::stamm2())
        if (!st->fieldByName(QStringLiteral("WSAVL")).asBoolean())
            setWindowState(windowState() | Qt::WindowMaximized);
    DBGrid1->setDataSet(&DM1->tblQTable1);
    zaehlen();
    zeigeText();
    DBGrid1->view()->setFocus();
}

void TZeigWVLGrund1::zaehlen() {
    db::Query& q = DM1->tblQTable1;
    GradientLabel1->setText(QString::number(q.active() ? q.recordCount() : 0) +
                            QStringLiteral(" Wiedervorlage(n)"));
}

void TZeigWVLGrund1::zeigeText() {
    db::Query& q = DM1->tblQTable1;
    DBMemo1->setPlainText(q.active() && !q.isEmpty() && !q.eof()
                              ? q.fieldByName(QStringLiteral("WVLNotiz")).asString()
                              : QString());
}

bool TZeigWVLGrund1::wiederOeffnen() {
    db::Table* st = druckfenster::stamm2();
    const QString name = st ? st->fieldByName(QStringLiteral("ADatei")).asString() : QString();
    if (name.isEmpty()) return false;
    if (!OffeneDatenbank("ADRESSE").tableExists(name)) {
        info(QStringLiteral("Datei: ") + QStringLiteral("ADRESSE") + QStringLiteral("/") + name +
             QStringLiteral(" ist nicht vorhanden."));
        st->edit();
        st->fieldByName(QStringLiteral("ADatei")).setAsString(QString());
        st->post();
        return false;
    }
    db::Query& q = DM1->tblQTable1;
    bool zeilen = false;
    try {
        ui::HourglassGuard sanduhr;
        // The grid stays on the query, so its column filters hold for the new rows too.
        q.close();
        q.setDatabaseName(QStringLiteral("ADRESSE"));
        q.setSql(QStringLiteral("SELECT * FROM ") + db::quoteName(name) +
                 QStringLiteral(" WHERE WVLDa = 1 ORDER BY ADKontakt DESC"));
        q.open();
        q.first();
        zeilen = !q.isEmpty();
        // The column filters may hide every row left: the window stays for the user to lift them.
        if (!zeilen && !DBGrid1->columnFilters().isEmpty())
            zeilen = OffeneDatenbank("ADRESSE")
                         .scalar(QStringLiteral("SELECT 1 FROM ") + db::quoteName(name) +
                                 QStringLiteral(" WHERE WVLDa = 1 LIMIT 1"))
                         .isValid();
    } catch (const db::Error&) {
        zeilen = false;
    }
    if (!zeilen) {
        info(QStringLiteral("...keine Wiedervorlage mehr vorhanden..."));
        q.close();
        return false;
    }
    return true;
}

void TZeigWVLGrund1::AdvToolButton6Click() {
    db::Query& q = DM1->tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    if (!ui::confirmDestructive(QStringLiteral("...Wiedervorlage wirklich löschen?..."))) return;
    try {
        wiedervorlage::loesche(datei(), {q.currentKey()}, nullptr);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlage konnte nicht gelöscht werden."));
        return;
    }
    if (DM1->tblNebenAdr2.active()) DM1->tblNebenAdr2.refresh();
    if (!wiederOeffnen()) {
        reject();
        return;
    }
    if (!q.isEmpty() || !DBGrid1->columnFilters().isEmpty()) {
        zaehlen();
        zeigeText();
    } else {
        info(QStringLiteral("Es liegen keine Daten mehr vor."));
        reject();
    }
}

void TZeigWVLGrund1::AdvToolButton4Click() {
    db::Query& q = DM1->tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich alle Wiedervorlagen löschen?..."))) return;
    // The rows listed now, after the column filters: each of them once.
    const std::vector<qint64> keys = DBGrid1->listedKeys();
    try {
        ui::ProgressDialog fortschritt(this, QStringLiteral("Wiedervorlagen löschen"));
        wiedervorlage::loesche(datei(), keys, &fortschritt);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlagen konnten nicht alle gelöscht werden."));
    }
    if (DM1->tblNebenAdr2.active()) DM1->tblNebenAdr2.refresh();
    if (!wiederOeffnen()) {
        reject();
        return;
    }
    q.first();
    zaehlen();
    zeigeText();
}

void TZeigWVLGrund1::AdvToolButton7Click() {
    if (!DM1->tblAdresse1.active() || DM1->tblAdresse1.isEmpty()) return;
    db::Query& q = DM1->tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    if (!darfAendern()) return;
    try {
        db::EditGuard b(q);
        db::Field& f = q.fieldByName(QStringLiteral("Erledigt"));
        f.setAsBoolean(!f.asBoolean());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    q.refresh();
}

void TZeigWVLGrund1::AdvToolButton5Click() {
    db::Query& q = DM1->tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    zeigeKarte(this, m_datei, q.fieldByName(QStringLiteral("Lfdnr")).asLargeInt());
    DBGrid1->view()->setFocus();
}

void TZeigWVLGrund1::AdvToolButton3Click() {
    drucken(2048);
}

void TZeigWVLGrund1::AdvToolButton2Click() {
    drucken(512);
}

QString TZeigWVLGrund1::druckOrdnung() const {
    QString feld = DBGrid1->sortField();
    bool absteigend = DBGrid1->sortOrder() == Qt::DescendingOrder;
    if (feld.isEmpty()) {
        feld = DBGrid1->fieldNamesInViewOrder().value(0);
        absteigend = false;
    }
    // Only a column of the table orders the print.
    db::Field* f = DM1->tblQTable1.active() ? DM1->tblQTable1.findField(feld) : nullptr;
    if (!f) f = DM1->tblQTable1.active() ? DM1->tblQTable1.findField(QStringLiteral("Erledigt")) : nullptr;
    const QString name = f ? f->fieldName() : QStringLiteral("Erledigt");
    return db::quoteName(name) + (absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

void TZeigWVLGrund1::drucken(int optionswort) {
    db::Query& q = DM1->tblQTable1;
    if (!q.active() || q.isEmpty()) return;
    // Printing and previewing ask the print centre's rights.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, optionswort == 2048 ? 33 : 34, true)) return;
    if (waehleDruckvorlage(this, 11).isEmpty()) return;
    const QString vorlage = AuswahlText;
    repaint();
    {
        ui::HourglassGuard sanduhr;
        try {
            // The rows the list shows: the column filters narrow the print as they narrow the list.
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(QStringLiteral("ADRESSE"));
            tblQDruck1.setSql(QStringLiteral("SELECT * FROM ") + db::quoteName(datei()) +
                              QStringLiteral(" WHERE WVLDa = 1 ORDER BY ") + druckOrdnung());
            tblQDruck1.setFilterState(q.filter(), q.filtered(), q.filterOptions());
            tblQDruck1.open();
            tblQDruck1.first();
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
    }
    if (tblQDruck1.active())
        PrintWiedervorlageList(this, tblQDruck1, DM1->tblNebenAdr2.active() ? &DM1->tblNebenAdr2 : nullptr,
                               optionswort, 2, vorlage);
    tblQDruck1.close();
    DBGrid1->view()->setFocus();
}

void TZeigWVLGrund1::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        AdvToolButton4Click();
        return;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        AdvToolButton6Click();
        return;
    }
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void TZeigWVLGrund1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TZeigWVLGrund1::FormClose() {
    if (m_geschlossen) return;
    m_geschlossen = true;
    // Column order, widths and sorting come back next time.
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayout));
    DBGrid1->setDataSet(nullptr);
    DM1->tblQTable1.close();
    tblQDruck1.close();
    if (db::Table* st = druckfenster::stamm2()) {
        try {
            st->edit();
            st->fieldByName(QStringLiteral("WSAVL")).setAsBoolean(!(windowState() & Qt::WindowMaximized));
            st->post();
        } catch (const db::Error&) {
            st->cancel();
        }
    }
}
