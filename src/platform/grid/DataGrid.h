#pragma once
#include "ColumnFilter.h"
#include "DataSetModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <vector>

class QVBoxLayout;
namespace db {
class Error;
class Query;
} // namespace db

namespace grid {

class FindPanel;
class Navigator;
class FooterBar;

// The table view of a grid: read-only rows, whole-row selection; the keys of the list windows
// come out as the grid's signals; an empty list shows the empty text. A grid that was given no name
// for screen readers takes its window's title.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    void setEmptyText(const QString& t) {
        m_empty = t;
        viewport()->update();
    }
    QString emptyText() const { return m_empty; }
    // Whether the view says its empty text now: not while the first keys of a list are still read.
    bool showsEmptyText() const;
    void setModel(QAbstractItemModel* model) override;
    // How long a list stays far shorter before the row header gives back its room; returns the delay
    // it replaces (test aid).
    static int setRowHeaderFitDelay(int ms);

signals:
    void insertPressed();
    void deletePressed();
    void takeOverPressed();
    void printPressed();
    void previewPressed();
    // Text typed into the grid, gathered while the keys follow each other closely.
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyboardSearch(const QString& search) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void doItemsLayout() override;

private:
    // What changed the rows since the last layout: nothing, only rows added below the last row shown
    // (a long list arriving), or anything else.
    enum class RowChange { None, BelowShown, Other };
    RowChange m_rowChange = RowChange::Other;
    QList<QMetaObject::Connection> m_modelConns;

    void fitRowHeader();
    QString m_empty;
    QString m_typed;
    QElapsedTimer m_typedAt;
    int m_rowHeaderRoom = 0; // the most rows the row header has held
    QTimer m_fitTimer;
};

// What a stored layout carries besides the columns.
enum LayoutOption { loNone = 0, loFilterAndSummary = 0x1, loCreateMissingColumns = 0x2 };
using LayoutOptions = int;

// The data grid of the list windows: a GridView over a DataSetModel, with a find panel, a footer with
// sums, a navigator, sorting by column header (the owner sorts the data) and layouts as .grd ini files.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class FindPanelPosition { Top, Bottom };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- data and columns
    void setDataSet(db::DataSet* ds);
    db::DataSet* dataSet() const;
    DataSetModel* model() const { return m_model; }
    GridView* view() const { return m_view; }

    void setColumns(const QList<Column>& cols); // widths, visibility and footers taken from the list
    QList<Column> columns() const { return m_model->columns(); }
    int columnCount() const { return m_model->columnCount(); }
    int columnOfField(const QString& fieldName) const { return m_model->columnOfField(fieldName); }
    void setColumnCaption(int column, const QString& caption) { m_model->setColumnCaption(column, caption); }
    void setColumnField(int column, const QString& fieldName);
    void setColumnVisible(const QString& fieldName, bool visible);
    bool isColumnVisible(const QString& fieldName) const;
    // Field names of the columns in the order shown (hidden ones included, with their state).
    QStringList fieldNamesInViewOrder() const;
    QStringList visibleFieldNames() const;
    void setColumnWidth(const QString& fieldName, int width);
    int columnWidth(const QString& fieldName) const;
    void setReadOnly(bool) {} // grids are read-only; kept for symmetry with the forms

    // Row that is current in the view (0-based, -1 when none); follows the cursor and moves it.
    int currentRow() const;
    // The keys of every row the grid lists, in the order shown: its data set's statement and filter,
    // the find and the sorting as they stand now. Read whole (a list still loading is waited for);
    // empty without an open data set. The one source of every run over the listed rows.
    std::vector<qint64> listedKeys() const;
    // The same, shared with the data set's key list instead of copied (it copies before it changes).
    std::shared_ptr<const std::vector<qint64>> sharedListedKeys() const;

    // ---- sorting: the grid shows and remembers it, the owner orders the data (sortRequested).
    // A click on a header sorts by that column alone; Shift+click adds the column as a further key.
    struct SortKey {
        QString field;
        Qt::SortOrder order;
    };
    QString sortField() const { return m_sortField; } // the first key (sort priority 0)
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    QList<SortKey> sortKeys() const { return m_sortKeys; } // in sort priority
    // The field of the first sorted column in column order (hidden columns count), whatever its
    // sort priority; empty when nothing is sorted.
    QString firstSortedField() const;
    void setSort(const QString& fieldName, Qt::SortOrder order, bool notify = true);
    // Adds a key after the others, or changes the order of a key already there.
    void addSort(const QString& fieldName, Qt::SortOrder order, bool notify = true);
    void clearSorting(bool notify = true);
    // With a db::Query: the grid re-runs the query ordered by the clicked column itself.
    void setAutoSortQuery(bool on) { m_autoSortQuery = on; }
    // The statement ordered by fieldName first and by its own ORDER BY terms after that.
    static QString sortedStatement(const QString& sql, const QString& fieldName, Qt::SortOrder order);
    static QString sortedStatement(const QString& sql, const QList<SortKey>& keys);

    // ---- find panel
    FindPanel* findPanel() const { return m_find; }
    void setFindPanelVisible(bool on);
    bool findPanelVisible() const { return m_findWanted && !m_gridMode; }
    void setFindPanelPosition(FindPanelPosition p);
    FindPanelPosition findPanelPosition() const { return m_findPos; }
    void setFindAutoSearch(bool on, int delayMs = 1000);
    void setFindButtonsVisible(bool on);
    void setFindInfoText(const QString& text);
    // The grid's own find: a search on the data set over the visible text columns. Off: only findRequested.
    void setDefaultFind(bool on) { m_defaultFind = on; }
    QString findText() const { return m_findText; }
    void find(const QString& text); // as if typed and confirmed
    // Typing into the grid: the first row whose sorted column (else the current column) starts with
    // the text becomes current.
    void jumpTo(const QString& text);

    // ---- grid mode: only a window of rows is held (the fetch page of the cursor); no find panel
    void setGridMode(bool on);
    bool gridMode() const { return m_gridMode; }
    void setGridModeBufferCount(int n);
    int gridModeBufferCount() const { return m_bufferCount; }

    // ---- footer, navigator, empty text
    void setFooterVisible(bool on);
    bool footerVisible() const;
    QString footerText(const QString& fieldName) const;
    // The footer's value unformatted (0 without a summary), e.g. to compare with a print's totals.
    double footerValue(const QString& fieldName) const;
    void setFooterSummary(const QString& fieldName, SummaryKind kind, const QString& format = QString(),
                          const QString& text = QString());
    Navigator* navigator() const { return m_nav; }
    void setNavigatorVisible(bool on);
    void setEmptyText(const QString& t) { m_view->setEmptyText(t); }

    // ---- column filters: a drop-down per column above the header (hint "Klicken Sie hier, um einen Filter
    // festzulegen"). They narrow the data set itself, on top of the filter it has of its own: its count,
    // its key snapshot (listedKeys) and its rows are the filtered ones. A reopened data set keeps them;
    // another data set, or the grid's end, gives the data set back its own filter.
    void setColumnFiltersVisible(bool on);
    bool columnFiltersVisible() const;
    ColumnFilterBar* columnFilterBar() const { return m_filterBar; }
    // Sets (or with an invalid value and not `empty`, lifts) the filter of one column and applies them all.
    // A condition the data set refuses is reported and lifted again; answers whether it holds.
    bool setColumnFilter(const ColumnFilter& filter);
    bool setColumnFilter(const QString& fieldName, const QVariant& value) {
        return setColumnFilter(ColumnFilter{fieldName, value, false});
    }
    void clearColumnFilters();
    QList<ColumnFilter> columnFilters() const { return m_columnFilters; }

    // ---- layouts
    bool saveLayout(const QString& path, LayoutOptions options = loNone) const;
    bool restoreLayout(const QString& path,
                       LayoutOptions options = loFilterAndSummary | loCreateMissingColumns);
    // <localDataDir>/grd/<name>.grd
    static QString layoutPath(const QString& localDataDir, const QString& name);

signals:
    void sortRequested(const QString& fieldName, Qt::SortOrder order); // empty field: no sorting
    void findRequested(const QString& text);
    // The grid's own find has its hits (on a long list once the worker has read them all).
    void findHits(const QString& text, int hits);
    void currentRowChanged(int row);
    void columnVisibilityChanged(const QString& fieldName, bool visible);
    void insertRequested();
    void deleteRequested();
    void rowActivated(int row);  // space bar or double click: take the row over
    void columnFiltersChanged(); // the rows the column filters let through changed
    void printRequested();       // Ctrl+D
    void previewRequested();     // Ctrl+V

private:
    void headerClicked(int logical);
    void headerMenu(const QPoint& pos);
    void followCursor(bool select);
    void viewRowChanged(const QModelIndex& cur, const QModelIndex& prev);
    void applyFind(const QString& text);
    QStringList findFields() const;
    void liftFind();
    void applyQuerySort();
    void sortChanged(bool notify);
    void placeFindPanel();
    void showFindPanel();
    void applyColumnDefaults(int from);
    void reportError(const db::Error& e) const;
    bool applyColumnFilters();
    void liftColumnFilters();

    DataSetModel* m_model;
    GridView* m_view;
    FindPanel* m_find;
    FooterBar* m_footer;
    Navigator* m_nav;
    QVBoxLayout* m_lay;
    QPointer<db::DataSet> m_ds;
    QMetaObject::Connection m_curConn;
    QMetaObject::Connection m_loadedConn;

    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<SortKey> m_sortKeys;
    bool m_autoSortQuery = false;
    QString m_sortBaseSql, m_sortAppliedSql;

    bool m_findWanted = false;
    FindPanelPosition m_findPos = FindPanelPosition::Top;
    bool m_defaultFind = true;
    QString m_findText;
    bool m_findActive = false;
    QMetaObject::Connection m_findConn;

    ColumnFilterBar* m_filterBar = nullptr;
    QList<ColumnFilter> m_columnFilters;
    // The data set's own filter while the column filters narrow it.
    bool m_filterOwned = false;
    QString m_baseFilter;
    bool m_baseFiltered = false;
    db::FilterOptions m_baseFilterOptions = 0;

    bool m_gridMode = false;
    int m_bufferCount = 100;
    int m_syncing = 0;
};

} // namespace grid
