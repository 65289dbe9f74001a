/*
 * Shows the current record of a data set as a card of read-only edits, and keeps it in step with
 * the model. Callers add groups and fields, each field binding an edit to a field name, and attach
 * a model with setModel(). Signals from the model and its data set, as well as changes to the
 * bindings, all lead to refresh(), which fetches the texts anew. The navigator works on the same
 * data set, so moving there comes back as a change of the current record.
 */
#include "CardView.h"
#include "DataSetModel.h"
#include "Navigator.h"
#include "platform/db/DataSet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace grid {

CardView::CardView(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("CardCaption"));
    QFont f = m_caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_caption->setFont(f);
    m_caption->hide();
    lay->addWidget(m_caption);
    m_groups = new QHBoxLayout;
    m_groups->setSpacing(10);
    lay->addLayout(m_groups);
    lay->addStretch(1);
    m_nav = new Navigator(this);
    m_nav->setObjectName(QStringLiteral("CardNavigator"));
    lay->addWidget(m_nav);
}

DataSetModel* CardView::model() const {
    return m_model;
}

// Drops the connections made for the former model before making new ones; otherwise that model
// would go on triggering refreshes. A null model is allowed: it detaches the navigator and empties
// the edits.
void CardView::setModel(DataSetModel* model) {
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_model = model;
    if (model) {
        m_conns << connect(model, &DataSetModel::merged, this, &CardView::refresh);
        m_conns << connect(model, &QAbstractItemModel::dataChanged, this, &CardView::refresh);
        m_conns << connect(model, &QAbstractItemModel::modelReset, this, &CardView::refresh);
        if (db::DataSet* ds = model->dataSet())
            m_conns << connect(ds, &db::DataSet::currentChanged, this, &CardView::refresh);
    }
    m_nav->setDataSet(model ? model->dataSet() : nullptr);
    refresh();
}

void CardView::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QString CardView::caption() const {
    return m_caption->text();
}

int CardView::addGroup(const QString& title) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QStringLiteral("CardGroup%1").arg(m_groupLayouts.size() + 1));
    auto* g = new QGridLayout(box);
    g->setColumnStretch(1, 1);
    g->setVerticalSpacing(4);
    m_groups->addWidget(box, 1, Qt::AlignTop);
    m_groupLayouts << g;
    // The index is 0-based, while the object name counts from 1: the first group answers 0 and is
    // called CardGroup1.
    return int(m_groupLayouts.size()) - 1;
}

QLineEdit* CardView::addField(const QString& name, const QString& label, const QString& fieldName,
                              int group) {
    if (m_groupLayouts.isEmpty()) addGroup();
    // A number out of range, not just -1, falls back to the last group; the line above makes sure
    // there is one.
    if (group < 0 || group >= m_groupLayouts.size()) group = int(m_groupLayouts.size()) - 1;
    QGridLayout* g = m_groupLayouts[group];
    QWidget* box = g->parentWidget();
    auto* l = new QLabel(label, box);
    l->setObjectName(name + QStringLiteral("Label"));
    auto* e = new QLineEdit(box);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(160);
    l->setBuddy(e);
    // An empty grid already reports one row, so the first field lands in row 1 and the next in row
    // 2.
    const int row = g->rowCount();
    g->addWidget(l, row, 0);
    g->addWidget(e, row, 1);
    m_items.append({name, fieldName, l, e});
    refresh();
    return e;
}

QLineEdit* CardView::edit(const QString& name) const {
    for (const Item& i : m_items)
        if (i.name == name) return i.edit;
    return nullptr;
}

QLabel* CardView::label(const QString& name) const {
    for (const Item& i : m_items)
        if (i.name == name) return i.label;
    return nullptr;
}

QStringList CardView::fieldEdits() const {
    QStringList out;
    for (const Item& i : m_items)
        out << i.name;
    return out;
}

void CardView::setFieldName(const QString& name, const QString& fieldName) {
    for (Item& i : m_items)
        if (i.name == name) i.field = fieldName;
    refresh();
}

QString CardView::fieldName(const QString& name) const {
    for (const Item& i : m_items)
        if (i.name == name) return i.field;
    return QString();
}

void CardView::setFieldLabel(const QString& name, const QString& label) {
    for (Item& i : m_items)
        if (i.name == name) i.label->setText(label);
}

void CardView::setFieldVisibility(const QString& fieldName, bool visible) {
    // Works on the bindings as they are now; an edit bound to the field later keeps its own
    // visibility. Unbound edits are left out even when fieldName is empty.
    for (Item& i : m_items)
        if (!i.field.isEmpty() && i.field == fieldName) {
            i.label->setVisible(visible);
            i.edit->setVisible(visible);
        }
}

void CardView::refresh() {
    db::DataSet* ds = m_model ? m_model->dataSet() : nullptr;
    // Without a model, an active data set or rows, the edits are cleared, so no text of an earlier
    // record stays behind.
    const bool on = ds && ds->active() && m_model->rowCount() > 0;
    // recNo() counts from 1 and model rows from 0: record 3 is row 2.
    const int row = on ? ds->recNo() - 1 : -1;
    for (Item& i : m_items) {
        const QString t = (on && !i.field.isEmpty()) ? m_model->fieldText(row, i.field) : QString();
        // An unchanged text is not set again, which leaves the user's selection and scroll
        // position alone. After a change the cursor goes to the start, so a long text shows its
        // beginning.
        if (i.edit->text() != t) {
            i.edit->setText(t);
            i.edit->setCursorPosition(0);
        }
    }
}

} // namespace grid
