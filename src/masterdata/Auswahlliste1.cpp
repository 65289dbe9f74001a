#include "masterdata/Auswahlliste1.h"

#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/NeuerEintrag1.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace stammlisten;

namespace {

// The index that orders the table by Text: "Text-00", else any index on Text alone; empty when none.
QString textIndex(db::Table& t) {
    db::Database* d = t.database();
    if (!d) return QString();
    QString treffer;
    for (const db::IndexDef& i : d->indexDefs(t.tableName())) {
        if (i.fields.size() != 1 || i.fields.first().compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)
            continue;
        if (i.name.compare(QLatin1String("Text-00"), Qt::CaseInsensitive) == 0) return i.name;
        if (treffer.isEmpty()) treffer = i.name;
    }
    return treffer;
}

} // namespace

TAuswahlliste1::TAuswahlliste1(const Stammliste& art, QWidget* owner)
    : Listendialog(owner, art.neu, art.uebernehmen, art.zurueck), m_art(art) {
    setObjectName(QLatin1String(art.name));
    setWindowTitle(QString::fromUtf8(art.caption));

    grid::Column spalte(QStringLiteral("Text"));
    spalte.name = QStringLiteral("cxGridDBColumn1");
    spalte.multiLine = art.art & kMemo;
    DBGrid1->setColumns({spalte});
    DBGrid1->setEmptyText(QStringLiteral("<...keine Daten vorhanden...>"));
    // A list shown without a caption is named after the field it fills.
    if (QString::fromUtf8(art.caption).trimmed().isEmpty())
        DBGrid1->view()->setAccessibleName(QString::fromUtf8(art.label));
    DBGrid1->view()->horizontalHeader()->hide();
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    // Rows as high as their text, so that texts of several lines show whole.
    if (art.art & kMemo)
        DBGrid1->view()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The navigator only moves through the rows.
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoVisible(false);
    resize(art.art & kMemo ? 620 : 520, 420);

    if (!(art.art & kKeinDoppelklick))
        connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
            if (i.isValid()) Button1Click();
        });
}

bool TAuswahlliste1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress && (m_art.art & kEnterWeiter)) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return Listendialog::eventFilter(o, e);
}

void TAuswahlliste1::FormShow() {
    Tag = 0;
    if (m_art.art & kMemo)
        MemoText.clear();
    else
        AuswahlText.clear();
    if (m_art.art & kKurz) AuswahlKurz.clear();
    if (m_art.layout) LadeGridLayout(DBGrid1, QLatin1String(m_art.layout));
    sortiere();
    DBGrid1->setDataSet(&tabelle());
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

// The view shows the rows sorted by Text unless the list keeps the caller's order; the caller's index
// comes back when the list closes.
void TAuswahlliste1::sortiere() {
    if (m_art.art & kUnsortiert) return;
    db::Table& t = tabelle();
    const QString index = textIndex(t);
    if (index.isEmpty() || index.compare(t.indexName(), Qt::CaseInsensitive) == 0) return;
    m_alterIndex = t.indexName();
    t.setIndexName(index);
    m_indexGesetzt = true;
}

void TAuswahlliste1::eintrag(int tag) {
    db::Table& t = tabelle();
    const bool suche = m_art.art & kSucheNachEintrag;
    QString& gespeichert = (m_art.art & kMemo) ? MemoText : SQLText;
    if (suche) gespeichert.clear();
    const QString caption = tag == 0 ? QStringLiteral("neu") : QStringLiteral("ändern");
    // The entry dialog leaves the table on the row it wrote; a new row is told by the count.
    const int vorher = t.isEmpty() ? 0 : t.recordCount();
    if (m_art.art & kNDokument) {
        // The kind-name entry of the records library, on the table open here; it labels its field
        // "Bemerkung" for this table.
        ArtTabelle = 2;
        Fensterregister::instanz().zeige(QStringLiteral("TNDokument1"), this, caption, tag);
    } else {
        TNeuerEintrag1* instanz = nullptr;
        ModalFenster<TNeuerEintrag1> dlg(instanz, new TNeuerEintrag1(m_art.eintrag, t, this));
        dlg->setWindowTitle(caption);
        dlg->Tag = tag;
        dlg->setLabel(QString::fromUtf8(m_art.label));
        dlg.zeige();
    }
    const qint64 neu = tag == 0 && t.recordCount() > vorher ? t.currentKey() : 0;
    // After a change the list stands on the changed row, except where it returns to the first row. A new
    // row is where the cursor stands, so that the user sees (and a screen reader says) what was added.
    if (tag == 0 || suche || (m_art.art & kNachAendernErste)) UpdateButtons();
    if (suche && !gespeichert.isEmpty())
        LocateFeldwert(t, QStringLiteral("Text"), gespeichert, false, 0);
    else if (neu > 0)
        t.findKey(neu);
    DBGrid1->view()->setFocus();
}

void TAuswahlliste1::BtnNeu1Click() {
    eintrag(0);
}

void TAuswahlliste1::BtnEdit1Click() {
    if (!BtnEdit1->isEnabled() || tabelle().isEmpty()) return;
    eintrag(1);
}

void TAuswahlliste1::BtnDel1Click() {
    if (!BtnDel1->isEnabled() || tabelle().isEmpty()) return;
    db::Table& t = tabelle();
    if (ui::confirmDestructive(QString::fromUtf8(m_art.loeschFrage))) {
        t.del();
        UpdateButtons();
    } else if (!(m_art.art & kAblehnenBleibt)) {
        t.first();
    }
    DBGrid1->view()->setFocus();
}

void TAuswahlliste1::Button1Click() {
    if (!Button1->isEnabled() || tabelle().isEmpty()) return;
    db::Table& t = tabelle();
    Tag = 1;
    const QString text = t.fieldByName(QStringLiteral("Text")).asString();
    if (m_art.art & kMemo)
        MemoText = text;
    else
        AuswahlText = text;
    if (m_art.art & kKurz) {
        db::Field* kurz = t.findField(QStringLiteral("Kurz"));
        AuswahlKurz = kurz ? kurz->asString() : QString();
    }
    accept();
}

void TAuswahlliste1::done(int r) {
    if (m_art.layout) SpeichereGridLayout(DBGrid1, QLatin1String(m_art.layout));
    if (m_indexGesetzt) {
        m_indexGesetzt = false;
        DBGrid1->setDataSet(nullptr);
        try {
            tabelle().setIndexName(m_alterIndex);
        } catch (const db::Error&) {
            // The caller closes the table anyway.
        }
    }
    Listendialog::done(r);
}
