/*
 * Turns per-column filter choices into a condition text and runs the strip of editable drop-downs
 * that produces those choices. A drop-down reads its column's distinct values when its popup
 * opens; picking an entry or pressing Return on a typed text ends in filterChosen, and nothing
 * here changes the data set's own filter. showFilters works the other way and writes the filters
 * in force back into the boxes. The free functions carry a value between its forms: typed text,
 * typed value, shown text and SQL literal.
 */
#include "ColumnFilter.h"
#include "DataGrid.h"
#include "DataSetModel.h"
#include "GridTexts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/ui/DateField.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace grid {

namespace {

// Marks the entry for rows without a value. Qt::UserRole itself holds the value that addItem
// stores, so the marks start one above it.
constexpr int kRoleEmpty = Qt::UserRole + 1;
constexpr int kRoleAll = Qt::UserRole + 2;
// A column with 5000 distinct values offers the first 1000 in sorted order; the others can still
// be typed.
constexpr int kMaxValues = 1000;

// Doubling inner quotes keeps the literal whole: it's becomes 'it''s'. Left single, the value's
// own quote would end the literal early.
QString quotedText(const QString& v) {
    QString s = v;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Text fields can hold an empty string besides NULL, so the "no value" condition has to ask for
// both.
bool isText(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}

// A value read from a statement in the form the field's type has.
QVariant asFieldValue(const QVariant& v, db::FieldType type) {
    // NULL leaves as an invalid variant, which filterValueText turns into an empty text and fill
    // then folds into the "no value" entry.
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (type) {
    case db::FieldType::Date:
        // The first ten characters are the yyyy-MM-dd part, so a value stored with a time behind
        // it still gives its date.
        return v.typeId() == QMetaType::QDate
                   ? v
                   : QVariant(QDate::fromString(v.toString().left(10), Qt::ISODate));
    case db::FieldType::Time:
        return v.typeId() == QMetaType::QTime ? v : QVariant(QTime::fromString(v.toString(), Qt::ISODate));
    case db::FieldType::DateTime:
        return v.typeId() == QMetaType::QDateTime
                   ? v
                   : QVariant(QDateTime::fromString(v.toString(), Qt::ISODate));
    case db::FieldType::Boolean:
        return QVariant(v.toLongLong() != 0);
    case db::FieldType::Float:
        return QVariant(v.toDouble());
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        // Whole numbers of each kind widen to 64 bits, the type typedFilterValue gives too, so a
        // picked and a typed number make the same condition.
        return QVariant(v.toLongLong());
    default:
        return QVariant(v.toString());
    }
}

// A drop-down that reads its values when it opens.
class FilterBox : public QComboBox {
public:
    FilterBox(QWidget* parent, std::function<void(FilterBox*)> beforePopup)
        : QComboBox(parent), m_before(std::move(beforePopup)) {}
    // The callback runs before the base class, because the popup is built from the items present
    // at that moment.
    void showPopup() override {
        if (m_before) m_before(this);
        QComboBox::showPopup();
    }

private:
    std::function<void(FilterBox*)> m_before;
};

} // namespace

// An empty result stands for "no value"; a date that could not be read gives one as well.
QString filterValueText(const QVariant& value, db::FieldType type) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (type) {
    case db::FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case db::FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case db::FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case db::FieldType::Boolean:
        // typedFilterValue accepts these same words, so a shown text can be sent again with
        // Return.
        return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    default:
        return value.toString();
    }
}

// An invalid result means the text does not fit the type; take then leaves it in the box instead
// of sending a filter.
QVariant typedFilterValue(const QString& typed, db::FieldType type) {
    const QString text = typed.trimmed();
    switch (type) {
    case db::FieldType::Date: {
        const ui::TypedDate d = ui::parseTypedDate(text);
        return d.valid && d.date.isValid() ? QVariant(d.date) : QVariant();
    }
    case db::FieldType::Time: {
        // Seconds may be left out: 7:30 fails here, passes the second pattern and becomes
        // 07:30:00.
        QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
        if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("H:mm"));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case db::FieldType::Boolean: {
        const QString l = text.toLower();
        if (l == QLatin1String("ja") || l == QLatin1String("1") || l == QLatin1String("true")) return true;
        if (l == QLatin1String("nein") || l == QLatin1String("0") || l == QLatin1String("false"))
            return false;
        return QVariant();
    }
    case db::FieldType::Float: {
        bool ok = false;
        // A decimal comma is read as a point, so 3,5 gives 3.5. Thousands separators are not
        // removed: 1.234,5 turns into 1.234.5 and is rejected.
        const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: {
        bool ok = false;
        // The whole text must be a number within 64 bits; 12a and 3.5 both fail.
        const qint64 n = text.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    default:
        // The text goes out as typed, not as the trimmed copy, so blanks at its ends stay part of
        // the value.
        return typed;
    }
}

// The caller must key types by lower-case field name; a field missing there is treated as text.
// Each term stands in its own brackets, so an OR inside one does not spill over the ANDs that join
// them.
QString columnFilterText(const QList<ColumnFilter>& filters, const QHash<QString, db::FieldType>& types) {
    QStringList conditions;
    for (const ColumnFilter& f : filters) {
        const QString field = db::quoteName(f.field);
        const db::FieldType type = types.value(f.field.toLower(), db::FieldType::String);
        if (f.empty) {
            conditions << (isText(type) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(field)
                                        : QStringLiteral("(%1 IS NULL)").arg(field));
            continue;
        }
        // A filter that holds nothing adds no term; if that goes for all of them, the result is an
        // empty text.
        if (!f.value.isValid() || f.value.isNull()) continue;
        switch (type) {
        case db::FieldType::Boolean:
            // An empty mark reads "nein".
            conditions << (f.value.toBool() ? QStringLiteral("(%1 = true)").arg(field)
                                            : QStringLiteral("(%1 = false OR %1 IS NULL)").arg(field));
            break;
        case db::FieldType::Date:
            conditions
                << QStringLiteral("(%1 = %2)").arg(field, quotedText(f.value.toDate().toString(Qt::ISODate)));
            break;
        case db::FieldType::Time:
            conditions << QStringLiteral("(%1 = %2)")
                              .arg(field, quotedText(f.value.toTime().toString(QStringLiteral("HH:mm:ss"))));
            break;
        case db::FieldType::DateTime:
            conditions << QStringLiteral("(%1 = %2)")
                              .arg(field, quotedText(f.value.toDateTime().toString(Qt::ISODate)));
            break;
        case db::FieldType::Float:
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
            // Numbers go in without quotes. QVariant writes a double with a point whatever the
            // locale, so 3.5 does not become 3,5 in the condition.
            conditions << QStringLiteral("(%1 = %2)").arg(field, f.value.toString());
            break;
        default:
            // Field and value go into one arg call. With two chained calls, a value that itself
            // contains %2 would be replaced in turn.
            conditions << QStringLiteral("(%1 = %2)").arg(field, quotedText(f.value.toString()));
            break;
        }
    }
    return conditions.join(QStringLiteral(" AND "));
}

// ---- ColumnFilterBar

ColumnFilterBar::ColumnFilterBar(GridView* view, DataSetModel* model, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model) {
    setObjectName(QStringLiteral("FilterRow"));
    setToolTip(texts::filterRowHint());
    // A throwaway box supplies the height, since the bar's height is fixed before it has a
    // drop-down of its own.
    QComboBox probe;
    probe.setEditable(true);
    setFixedHeight(probe.sizeHint().height());
    QHeaderView* h = view->horizontalHeader();
    // The boxes are no part of the header, so moved, resized and scrolled sections have to be
    // followed by hand.
    connect(h, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { place(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { place(); });
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { rebuild(); });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { place(); });
}

void ColumnFilterBar::rebuild() {
    // A hidden bar (most grids) builds no drop-downs: an editable one per column costs its widgets at
    // every reset of the model.
    m_stale = true;
    // isHidden asks for the bar's own state: a bar switched on inside a window not shown yet still
    // gets its boxes.
    if (isHidden()) return;
    // Cleared only past the hidden check, so that showEvent can tell that a rebuild was skipped.
    m_stale = false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString field = m_model->column(c).fieldName;
        if (!field.isEmpty()) box(field);
    }
    place();
}

QComboBox* ColumnFilterBar::box(const QString& field) {
    const int c = m_model->columnOfField(field);
    if (c < 0 || m_model->column(c).fieldName.isEmpty()) return nullptr;
    // Keeps index and model column equal: asking for column 4 first leaves 0 to 3 null, which the
    // loops over m_boxes skip.
    while (m_boxes.size() <= c)
        m_boxes.append(nullptr);
    // A model reset can put another field at this column. The old box would then read and filter
    // the wrong field, so it is kept only while the names agree.
    if (m_boxes[c] && m_boxes[c]->property("field").toString() == m_model->column(c).fieldName)
        return m_boxes[c];
    delete m_boxes[c];
    const QString name = m_model->column(c).fieldName;
    // The field name is captured rather than the column number, which may stand for another field
    // later.
    auto* b = new FilterBox(this, [this, name](FilterBox* fb) { fill(fb, name); });
    b->setObjectName(QStringLiteral("Filter_") + name);
    b->setProperty("field", name);
    b->setEditable(true);
    // Without this, Return would add the typed text to the list as if it were one of the column's
    // values.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMaxVisibleItems(20);
    b->lineEdit()->setPlaceholderText(texts::filterRowHint());
    b->setToolTip(texts::filterRowHint());
    b->setAccessibleName(QStringLiteral("Filter ") + m_model->headerData(c, Qt::Horizontal).toString());
    b->lineEdit()->installEventFilter(this);
    connect(b, &QComboBox::activated, this, [this, b, name](int) {
        if (m_showing) return;
        // A plain value has neither mark: its missing roles read as false, and only Qt::UserRole
        // counts.
        const QVariant all = b->currentData(kRoleAll);
        ColumnFilter f{name, QVariant(), false};
        if (!all.toBool()) {
            f.empty = b->currentData(kRoleEmpty).toBool();
            f.value = b->currentData(Qt::UserRole);
        }
        emit filterChosen(f);
    });
    m_boxes[c] = b;
    b->show();
    return b;
}

// Return sends the typed text of the box whose line edit has the focus. Answering true swallows
// the key, so neither the combo box nor a dialog around the grid acts on it too.
bool ColumnFilterBar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            for (const auto& b : m_boxes)
                if (b && b->lineEdit() == o) {
                    take(b, b->property("field").toString());
                    return true;
                }
        }
    }
    return QWidget::eventFilter(o, e);
}

void ColumnFilterBar::take(QComboBox* b, const QString& field) {
    const QString text = b->currentText();
    ColumnFilter f{field, QVariant(), false};
    // A cleared box and the caption of the "all" entry both lift the filter, by sending one
    // without a value.
    if (text.trimmed().isEmpty() || text == texts::filterAll()) {
        emit filterChosen(f);
        return;
    }
    if (text == texts::filterEmpty()) {
        f.empty = true;
        emit filterChosen(f);
        return;
    }
    const int c = m_model->columnOfField(field);
    const db::FieldType type = c >= 0 ? m_model->fieldType(c) : db::FieldType::String;
    f.value = typedFilterValue(text, type);
    if (!f.value.isValid()) {
        // A text that means nothing for this column: left for correction.
        b->lineEdit()->selectAll();
        return;
    }
    emit filterChosen(f);
}

// Reads through a query of its own on the same database, so the grid's cursor stays where it is.
// It asks the statement or base table, not the rows listed.
QList<QVariant> ColumnFilterBar::distinctValues(const QString& field) {
    QList<QVariant> out;
    db::DataSet* ds = m_model->dataSet();
    if (!ds || !ds->active() || !ds->findField(field)) return out;
    const QString quotedColumn = db::quoteName(ds->findField(field)->fieldName());
    db::Query q;
    q.setDatabase(ds->database());
    QString from;
    if (auto* query = qobject_cast<db::Query*>(ds)) {
        from = QLatin1Char('(') + db::splitOrderBy(query->sql()).base + QStringLiteral(") AS q");
        // The inner statement keeps its parameters inside the brackets, so the new query needs the
        // same bindings.
        const QVariantMap b = query->bindings();
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            q.bindValue(it.key(), it.value());
    } else if (!ds->baseTable().isEmpty()) {
        from = db::quoteName(ds->baseTable());
    } else {
        return out;
    }
    const db::FieldType type = ds->findField(field)->dataType();
    try {
        q.setSql(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY 1 LIMIT %3")
                     .arg(quotedColumn, from)
                     .arg(kMaxValues));
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << asFieldValue(q.field(0).value(), type);
    } catch (const db::Error&) {
        // A statement that cannot be read this way offers no values; typing still filters.
        out.clear();
    }
    return out;
}

void ColumnFilterBar::fill(QComboBox* b, const QString& field) {
    ++m_showing;
    // clear also empties the edit line; the text is put back once the list is filled.
    const QString typed = b->currentText();
    b->clear();
    b->addItem(texts::filterAll());
    b->setItemData(0, true, kRoleAll);
    const int c = m_model->columnOfField(field);
    const db::FieldType type = c >= 0 ? m_model->fieldType(c) : db::FieldType::String;
    bool hasEmpty = false;
    for (const QVariant& v : distinctValues(field)) {
        const QString t = filterValueText(v, type);
        if (t.isEmpty()) {
            hasEmpty = true;
            continue;
        }
        // addItem stores the value under Qt::UserRole, where the activated handler picks it up
        // with its type intact.
        b->addItem(t, v);
    }
    if (hasEmpty) {
        b->addItem(texts::filterEmpty());
        b->setItemData(b->count() - 1, true, kRoleEmpty);
    }
    // The first entry added to an empty box becomes the current one; this undoes that before the
    // user's text returns.
    b->setCurrentIndex(-1);
    b->setEditText(typed);
    --m_showing;
}

// Fills the box anew, so the list reflects the data now and includes the captions of the special
// entries.
QStringList ColumnFilterBar::offeredTexts(const QString& field) {
    QComboBox* b = box(field);
    if (!b) return {};
    fill(b, field);
    QStringList l;
    for (int i = 0; i < b->count(); ++i)
        l << b->itemText(i);
    return l;
}

// A box without a matching filter is emptied, so the list passed in must be the full set in force.
void ColumnFilterBar::showFilters(const QList<ColumnFilter>& filters) {
    ++m_showing;
    for (const auto& b : m_boxes) {
        if (!b) continue;
        const QString field = b->property("field").toString();
        QString text;
        for (const ColumnFilter& f : filters)
            if (f.field.compare(field, Qt::CaseInsensitive) == 0) {
                const int c = m_model->columnOfField(field);
                text = f.empty
                           ? texts::filterEmpty()
                           : filterValueText(f.value, c >= 0 ? m_model->fieldType(c) : db::FieldType::String);
            }
        b->setCurrentIndex(-1);
        b->setEditText(text);
        // A set filter stands out from the hint.
        QFont font = b->font();
        font.setBold(!text.isEmpty());
        b->setFont(font);
    }
    --m_showing;
}

void ColumnFilterBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_stale) rebuild();
}

void ColumnFilterBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void ColumnFilterBar::place() {
    QHeaderView* h = m_view->horizontalHeader();
    // Distance from the bar's left edge to the viewport's; sectionViewportPosition counts from the
    // latter.
    const int off = m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    for (int c = 0; c < m_boxes.size(); ++c) {
        QComboBox* b = m_boxes[c];
        if (!b) continue;
        // A box can outlast its column when the model comes back with fewer columns; it is hidden
        // here, not deleted.
        if (c >= h->count() || h->isSectionHidden(c)) {
            b->hide();
            continue;
        }
        // Only the part over the visible columns: a drop-down beside the view would reach out of the window.
        const QRect r = QRect(off + h->sectionViewportPosition(c), 0, h->sectionSize(c), height())
                            .intersected(QRect(off, 0, m_view->viewport()->width(), height()));
        // In a viewport 200 wide, a column starting at 190 leaves 10 pixels and its box is hidden.
        // A column scrolled out altogether leaves an empty rectangle and ends here too.
        if (r.width() < 16) {
            b->hide();
            continue;
        }
        b->setGeometry(r);
        b->show();
    }
}

} // namespace grid
