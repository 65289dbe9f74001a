#pragma once
#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <utility>

namespace grid {

enum class SummaryKind { None, Sum, Count, Average, Min, Max };

// One column of a grid: bound to a field of the data set by name.
struct Column {
    Column() = default;
    Column(const QString& field, const QString& caption_ = QString()) : fieldName(field), caption(caption_) {}
    Column(const char* field, const char* caption_ = "")
        : fieldName(QString::fromUtf8(field)), caption(QString::fromUtf8(caption_)) {}

    QString fieldName;            // empty: the column shows nothing
    QString caption;              // empty: the field name
    QString name;                 // identifier of the column (its component name), optional
    int width = 0;                // default width in pixels; 0: the view's default
    Qt::Alignment alignment = {}; // cells; none: numbers right, check boxes centred, the rest left
    Qt::Alignment headerAlignment = {};
    QString format; // dates/times: a QDateTime pattern; numbers: "0.00", ",0.00;-,0.00"
    bool visible = true;
    bool multiLine = false;   // memo text keeps its line breaks
    bool progressBar = false; // a whole number 0..100 drawn as a progress bar (ProgressBar.h)
    SummaryKind footer = SummaryKind::None;
    QString footerFormat; // number pattern of the footer value, as `format`
    QString footerText;   // shown before the footer value
};

// Text of a value as the grids show it (platform/text), or by the column's own pattern.
QString formatValue(const QVariant& v, db::FieldType type, const QString& format = QString());

// A read-only table model over a db cursor. Rows are read through DataSet::valueAt as they are shown,
// so a large table costs its key scan, not its rows. When the cursor re-reads its keys the model merges
// (rows inserted or removed at the end, contents changed) instead of resetting, so views keep their state.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(db::DataSet* ds);
    db::DataSet* dataSet() const { return m_ds; }

    // Columns; without any set, one column per field of the data set (taken when it opens).
    void setColumns(const QList<Column>& cols);
    QList<Column> columns() const { return m_cols; }
    const Column& column(int c) const { return m_cols.at(c); }
    void addColumn(const Column& col);
    void setColumnCaption(int c, const QString& caption);
    void setColumnField(int c, const QString& fieldName);
    void setColumnAlignment(int c, Qt::Alignment a);
    int columnOfField(const QString& fieldName) const; // exact name, then case-insensitive; -1 when none
    int fieldIndex(int c) const;                       // field of the data set behind column c, -1 when none
    db::FieldType fieldType(int c) const;

    // Each cell's index carries an id of its own, so that many held indexes stay cheap (see cellId).
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Text of a cell as shown.
    QString displayText(int row, int c) const;
    // Shown value of a field of row (by field name), for card views.
    QString fieldText(int row, const QString& fieldName) const;
    // Rows whose contents the model asked of the cursor (test aid).
    qint64 rowsRead() const { return m_rowsRead; }

    // Reads the cursor's row count again and merges.
    void sync();

    // Takes the rows the cursor has read as far as `row` (0-based) at once, when arriving keys are still
    // being taken in parts: the cursor stands there.
    void reachRow(int row);

    // Rows that arriving keys add to the views in one turn of the event loop (test aid to lower it).
    static int rowsPerTurn();
    static void setRowsPerTurn(int rows);

    // Background of a whole row, asked each time a cell is painted (so a changed setting shows at the
    // next repaint); an invalid colour leaves the view's own.
    using RowColorRule = std::function<QColor(int row)>;
    void setRowColorRule(RowColorRule rule) { m_rowColor = std::move(rule); }

signals:
    // After a merge or reset: positions may have changed; the current record is the cursor's.
    void merged();

private:
    void resolveFields();
    std::pair<int, db::FieldType> resolve(const Column& col) const;
    void onOpened();
    void onClosed();
    void removeClosedRows();
    void removeClosedRowsLater(int delayMs);
    void onLayoutChanged();
    void onRowChanged(qint64 key);
    void onKeysArrived();
    void takeRows(int n, int upTo);
    void defaultColumns();

    QPointer<db::DataSet> m_ds;
    QList<Column> m_cols;
    bool m_autoColumns = true;
    QList<int> m_fieldOfColumn;
    QList<db::FieldType> m_typeOfColumn;
    int m_rows = 0;
    bool m_merging = false;
    bool m_restPending = false;  // keys arrived beyond m_rows are taken at the next turn
    bool m_closedRows = false;   // closed with its rows kept until the next turn (reopened meanwhile?)
    bool m_awaitingKeys = false; // reopened in that turn: its length is kept until its keys are there
    // Lists at least this long keep their rows through a close and open in one turn.
    static constexpr int kKeptThroughReopen = 50000;
    mutable qint64 m_rowsRead = 0;
    mutable int m_lastRowRead = -1;
    QList<QMetaObject::Connection> m_conns;
    RowColorRule m_rowColor;
};

} // namespace grid
