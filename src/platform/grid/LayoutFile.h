#pragma once
#include "DataSetModel.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QHeaderView;

namespace grid {

// One column of a stored grid layout. Layouts go by field name, never by column position.
struct LayoutColumn {
    QString field;
    int index = 0; // place in the order shown
    int width = 0; // 0: left as it is
    bool visible = true;
    Qt::Alignment alignment = {}; // none: not stored
    SummaryKind summary = SummaryKind::None;
    QString summaryFormat;
    QString summaryText;
    bool operator==(const LayoutColumn&) const = default;
};

// A grid layout file (`.grd`, an ini file under <local data folder>/grd/).
struct Layout {
    QString sortField; // empty: not sorted
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QString findText;
    QList<LayoutColumn> columns;
    bool operator==(const Layout&) const = default;
};

// Writes the file anew, so that entries of an earlier layout do not linger; a file that holds the
// layout already is left as it is (every write waits for the disk).
bool writeLayout(const QString& path, const Layout& layout);
// Reads the columns the file holds (a damaged count of columns cannot hold up the caller). Nothing when
// the file is missing or unreadable.
std::optional<Layout> readLayout(const QString& path);

// Columns of a header in the order shown, each by the field of its logical column (no field: left out).
QList<LayoutColumn> headerColumns(const QHeaderView* header, const std::function<QString(int)>& fieldOf);
// Widths, visibility and order of stored columns (logical column, stored entry) on a header: stored columns
// at their stored places, the other columns fill the gaps in their present order.
void applyColumns(QHeaderView* header, QList<std::pair<int, LayoutColumn>> stored);

} // namespace grid
