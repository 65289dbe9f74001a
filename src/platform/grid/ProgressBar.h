#pragma once
// Draws the cells of a column marked `progressBar` as a progress bar with its percentage: the value is a
// whole number, cut to 0..100; an empty value draws an empty bar. Other columns are drawn as usual.
#include <QStyledItemDelegate>

namespace grid {

class DataSetModel;

class ProgressBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProgressBarDelegate(DataSetModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The bar's value for a cell's value: 0..100.
    static int percent(const QVariant& value);

private:
    DataSetModel* m_model;
};

} // namespace grid
