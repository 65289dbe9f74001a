/*
 * Paints marked columns as percentage bars in two layers, first the empty item for selection and
 * background, then the bar. Cells that do not qualify go to the base class.
 */
#include "ProgressBar.h"
#include "DataSetModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace grid {

ProgressBarDelegate::ProgressBarDelegate(DataSetModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

int ProgressBarDelegate::percent(const QVariant& value) {
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    // Clamped before the cast, so that a large number cannot overflow int: 130 gives 100 and -5
    // gives 0, as does a value that is no number.
    return ok ? int(std::clamp<qlonglong>(v, 0, 100)) : 0;
}

void ProgressBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int c = index.column();
    // The index must come from m_model itself, since a proxy's columns may differ; the range is
    // checked before column(c) is used.
    if (!m_model || index.model() != m_model || c < 0 || c >= m_model->columnCount() ||
        !m_model->column(c).progressBar) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's selection and background first, then the bar inside the cell.
    QStyleOptionViewItem hinter = option;
    initStyleOption(&hinter, index);
    // initStyleOption() filled in the cell's text, which would otherwise show behind the bar.
    hinter.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &hinter, painter, w);

    const int wert = percent(index.data(Qt::EditRole));
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = wert;
    bar.text = QString::number(wert) + QLatin1Char('%');
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    // Without State_Horizontal, Qt 6 styles take the bar as vertical.
    bar.state = option.state | QStyle::State_Horizontal;
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, w);
}

} // namespace grid
