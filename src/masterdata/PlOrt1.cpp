#include "masterdata/PlOrt1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/NewPlOrt1.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TPlOrt1* PlOrt1 = nullptr;

namespace {

QPushButton* knopf(QWidget* panel, const char* name, const char* caption, const char* hint) {
    return ui::button(QString::fromUtf8(caption), QLatin1String(name), panel, false, QString::fromUtf8(hint));
}

const char* const kLayout = "Plz2";
const char* const kPlzIndex = "Plz-00";

} // namespace

// Grid columns of the register, shared with the chooser: bold headers on silver.
void plzSpalten(grid::DataGrid* g, int ortBreite, int vorwahlBreite) {
    g->view()->horizontalHeader()->setHighlightSections(false);
    g->view()->horizontalHeader()->setStretchLastSection(true);
    auto spalte = [](const char* name, const char* feld, int breite, Qt::Alignment a) {
        grid::Column c(QString::fromLatin1(feld));
        c.name = QLatin1String(name);
        c.width = breite;
        c.alignment = a;
        c.headerAlignment = a;
        return c;
    };
    g->setColumns(
        {spalte("cxGridDBTableView1Column6", "Land", 90, Qt::AlignCenter),
         spalte("cxGridDBTableView1Column1", "Plz", 90, Qt::AlignCenter),
         spalte("cxGridDBTableView1Column2", "Ort", ortBreite, Qt::AlignLeft | Qt::AlignVCenter),
         spalte("cxGridDBTableView1Column3", "Vorwahl", vorwahlBreite, Qt::AlignLeft | Qt::AlignVCenter)});
    g->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    g->view()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: silver; padding: 3px; "
                       "border: none; border-right: 1px solid gray; border-bottom: 1px solid gray; }"));
}

TPlOrt1::TPlOrt1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("PlOrt1"));
    setWindowTitle(QStringLiteral("Plz/Orte"));
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    plzSpalten(DBGrid1, 280, 100);
    DBGrid1->view()->installEventFilter(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BtnNeu1 = knopf(Panel2, "BtnNeu1", "&Neu", "Taste Einfg");
    BtnEdit1 = knopf(Panel2, "BtnEdit1", "&Ändern", "Taste A oder a");
    BtnDel1 = knopf(Panel2, "BtnDel1", "&Löschen", "Taste Entf");
    Button1 = knopf(Panel2, "Button1", "&Übernehmen", "Leertaste");
    BtnAbr1 = knopf(Panel2, "BtnAbr1", "&Zurück", "Taste Esc");
    auto* leiste = new QHBoxLayout(Panel2);
    leiste->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {BtnNeu1, BtnEdit1, BtnDel1, Button1, BtnAbr1})
        leiste->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(Panel2);
    setFixedSize(640, 460);

    connect(BtnNeu1, &QPushButton::clicked, this, &TPlOrt1::BtnNeu1Click);
    connect(BtnEdit1, &QPushButton::clicked, this, &TPlOrt1::BtnEdit1Click);
    connect(BtnDel1, &QPushButton::clicked, this, &TPlOrt1::BtnDel1Click);
    connect(Button1, &QPushButton::clicked, this, &TPlOrt1::Button1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TPlOrt1::BtnNeu1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TPlOrt1::BtnDel1Click);
    connect(DBGrid1, &grid::DataGrid::rowActivated, this, &TPlOrt1::Button1Click);
}

void TPlOrt1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

bool TPlOrt1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_A) {
        BtnEdit1Click();
        return true;
    }
    return ui::Form::eventFilter(o, e);
}

void TPlOrt1::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout));
    // Rows by postcode; the caller's order comes back when the list closes.
    db::Table& t = DM1->tblPlz1;
    if (t.indexName().compare(QLatin1String(kPlzIndex), Qt::CaseInsensitive) != 0) {
        try {
            m_alterIndex = t.indexName();
            t.setIndexName(QLatin1String(kPlzIndex));
            m_indexGesetzt = true;
        } catch (const db::Error&) {
            // A register without the index shows its rows in table order.
        }
    }
    DBGrid1->setDataSet(&t);
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TPlOrt1::UpdateButtons() {
    const bool zeilen = stammlisten::zeilen(DM1->tblPlz1) > 0;
    BtnDel1->setEnabled(zeilen);
    BtnEdit1->setEnabled(zeilen);
    Button1->setEnabled(zeilen);
}

void TPlOrt1::eintrag(int tag) {
    if (tag == 0) DM1->tblPlz2.first();
    ModalFenster<TNewPlOrt1> dlg(NewPlOrt1, new TNewPlOrt1(nullptr));
    dlg->setWindowTitle(tag == 0 ? QStringLiteral("neu") : QStringLiteral("ändern"));
    dlg->Tag = tag;
    dlg.zeige();
    // A new row on the second cursor shows there too.
    DM1->tblPlz2.refresh();
    UpdateButtons();
    DBGrid1->view()->viewport()->update();
    DBGrid1->view()->setFocus();
}

void TPlOrt1::BtnNeu1Click() {
    eintrag(0);
}

// Change, delete and take over need a row: on an empty register they do nothing.
void TPlOrt1::BtnEdit1Click() {
    if (DM1->tblPlz1.isEmpty()) return;
    eintrag(1);
}

void TPlOrt1::BtnDel1Click() {
    db::Table& t = DM1->tblPlz1;
    if (t.isEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("...wirklich löschen?..."), ui::MsgType::Confirmation,
                       ui::mbOk | ui::mbNo, ui::mbNo) == ui::mrOk) {
        t.del();
        DM1->tblPlz2.refresh();
        UpdateButtons();
    }
    DBGrid1->view()->setFocus();
}

void TPlOrt1::Button1Click() {
    DialogErfolg = false;
    db::Table& t = DM1->tblPlz1;
    if (t.isEmpty()) return;
    const qint64 nr = t.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    if (stammlisten::zeilen(DM1->tblPlz2) == 0) return;
    DialogErfolg = true;
    LocateFeldwert(t, QStringLiteral("Lfdnr"), QString::number(nr), false, 2);
    accept();
}

void TPlOrt1::done(int r) {
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayout));
    if (m_indexGesetzt) {
        m_indexGesetzt = false;
        db::Table& t = DM1->tblPlz1;
        const qint64 key = t.active() ? t.currentKey() : -1;
        DBGrid1->setDataSet(nullptr);
        try {
            t.setIndexName(m_alterIndex);
            if (key >= 0) t.findKey(key);
        } catch (const db::Error&) {
            // The caller closes the table anyway.
        }
    }
    ui::Form::done(r);
}

PlzTreffer plzListeZeigen(QWidget* owner, bool uebernehmen) {
    PlzTreffer treffer;
    db::Table& p1 = DM1->tblPlz1;
    db::Table& p2 = DM1->tblPlz2;
    if (!OpenTabelle(p1, QStringLiteral("ADRDAT"), QStringLiteral("a1ort")) ||
        !OpenTabelle(p2, QStringLiteral("ADRDAT"), QStringLiteral("a1ort"))) {
        CloseTabelle(p1);
        return treffer;
    }
    p1.first();
    p2.first();
    DialogErfolg = false;
    {
        ModalFenster<TPlOrt1> dlg(PlOrt1, new TPlOrt1(owner));
        if (!uebernehmen) dlg->Button1->hide();
        const int ergebnis = dlg.zeige();
        if (uebernehmen && ergebnis == QDialog::Accepted && DialogErfolg && !p1.isEmpty()) {
            treffer.genommen = true;
            treffer.land = p1.fieldByName(QStringLiteral("Land")).asString();
            treffer.plz = p1.fieldByName(QStringLiteral("Plz")).asString();
            treffer.ort = p1.fieldByName(QStringLiteral("Ort")).asString();
            treffer.vorwahl = p1.fieldByName(QStringLiteral("Vorwahl")).asString();
        }
    }
    CloseTabelle(p1);
    CloseTabelle(p2);
    return treffer;
}
