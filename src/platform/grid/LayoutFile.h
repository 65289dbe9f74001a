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
// layout already is left as it is (every write waits for the disk). The file is replaced whole: a write
// cut short leaves the one before.
bool writeLayout(const QString& path, const Layout& layout);
// Reads the columns the file holds (a damaged count of columns cannot hold up the caller). Nothing when
// the file is missing or unreadable. A layout still waiting for its write is read as it will be written.
std::optional<Layout> readLayout(const QString& path);

// While one lives, writeLayout on this thread hands the layout to a writer thread and answers at once,
// so that the window does not wait for the disk (at the program's end, beside other writers). What
// was handed over is on disk before the application object is gone (finishLayoutWrites).
class LayoutWritesBeside {
public:
    LayoutWritesBeside();
    ~LayoutWritesBeside();
    LayoutWritesBeside(const LayoutWritesBeside&) = delete;
    LayoutWritesBeside& operator=(const LayoutWritesBeside&) = delete;
};
// Waits until every layout handed to the writer thread is written.
void finishLayoutWrites();

// Columns of a header in the order shown, each by the field of its logical column (no field: left out).
QList<LayoutColumn> headerColumns(const QHeaderView* header, const std::function<QString(int)>& fieldOf);
// Widths, visibility and order of stored columns (logical column, stored entry) on a header: stored columns
// at their stored places, the other columns fill the gaps in their present order.
void applyColumns(QHeaderView* header, QList<std::pair<int, LayoutColumn>> stored);

} // namespace grid
