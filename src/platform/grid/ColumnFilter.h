#pragma once
// Column filters of a grid: one drop-down per column above the header. A value chosen from the column's
// own values, or typed, narrows the grid's data set itself (its filter), so counting, walks over the
// listed rows and a card opened on a row see only the rows that pass.
#include "platform/db/Types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QComboBox;

namespace db {
class DataSet;
}

namespace grid {

class GridView;
class DataSetModel;

// One column's filter: rows whose field holds the value. An empty value stands for "no value"
// (NULL or empty text); texts compare without regard to case, '*' and '?' as wildcards.
struct ColumnFilter {
    QString field;
    QVariant value;
    bool empty = false; // "(Leere)"
};

// The condition text the data set's filter gets for the filters (all must hold); empty for none.
QString columnFilterText(const QList<ColumnFilter>& filters, const QHash<QString, db::FieldType>& types);

// What a typed text means for a field of that type; invalid when it means nothing (a date that is no date).
QVariant typedFilterValue(const QString& text, db::FieldType type);
// How a filter value is shown in its drop-down.
QString filterValueText(const QVariant& value, db::FieldType type);

// The strip of drop-downs, laid over the header's sections; owned by the grid.
class ColumnFilterBar : public QWidget {
    Q_OBJECT
public:
    ColumnFilterBar(GridView* view, DataSetModel* model, QWidget* parent);

    // The drop-down of a column (by field), created on demand; null for a column without a field.
    QComboBox* box(const QString& field);
    // Shows the filters as they stand, without applying anything.
    void showFilters(const QList<ColumnFilter>& filters);
    // The values the drop-down of a field offers (read from the data set's statement), as shown.
    QStringList offeredTexts(const QString& field);

signals:
    // A drop-down chose a value, took a typed text, or was set back to "(Alle)" (filter.value invalid and
    // not empty: lift).
    void filterChosen(const ColumnFilter& filter);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rebuild();
    void place();
    void fill(QComboBox* b, const QString& field);
    void take(QComboBox* b, const QString& field);
    QList<QVariant> distinctValues(const QString& field);

    GridView* m_view;
    DataSetModel* m_model;
    QList<QPointer<QComboBox>> m_boxes; // by model column
    int m_showing = 0;
    bool m_stale = true; // the drop-downs are made for the columns when the bar shows
};

} // namespace grid
