#include "DataSetModel.h"
#include "platform/db/DataSet.h"
#include "platform/text/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QTimer>

#include <limits>

namespace grid {

using db::FieldType;

namespace {

bool isNumber(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc ||
           t == FieldType::Float;
}

// Cells are read while painting: a failing read (a table removed by another workstation) shows empty.
QVariant readValue(db::DataSet* ds, int row, int field) {
    try {
        return ds->valueAt(row, field);
    } catch (const db::Error&) {
        return QVariant();
    }
}

// The rows whose keys are there: a long list grows while its keys arrive.
int readCount(db::DataSet* ds) {
    try {
        return ds->active() ? ds->loadedCount() : 0;
    } catch (const db::Error&) {
        return 0;
    }
}

} // namespace

QString formatValue(const QVariant& v, FieldType type, const QString& format) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (type) {
    case FieldType::Date: {
        const QDate d = v.toDate();
        return format.isEmpty() || !d.isValid() ? text::date(d) : d.toString(format);
    }
    case FieldType::Time: {
        const QTime t = v.toTime();
        return format.isEmpty() || !t.isValid() ? text::time(t) : t.toString(format);
    }
    case FieldType::DateTime: {
        const QDateTime t = v.toDateTime();
        return format.isEmpty() || !t.isValid() ? text::dateTime(t) : t.toString(format);
    }
    case FieldType::Boolean:
        return text::yesNo(v.toBool());
    case FieldType::Float:
        return format.isEmpty() ? text::decimal(v.toDouble()) : text::number(v.toDouble(), format);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return format.isEmpty() ? QString::number(v.toLongLong())
                                : text::number(double(v.toLongLong()), format);
    case FieldType::Blob:
        return QString();
    default:
        return v.toString();
    }
}

namespace {
// The rows taken at once. The row header keeps an entry per row in one array that it copies into a
// fresh one whenever rows are added: a million keys taken in parts of 25,000 copied and faulted in
// some 160 MB over forty turns (80-300 ms of the window's thread); taken whole, they cost one array
// (15-60 ms). So a lump is taken whole; a limit is left for tests.
int g_rowsPerTurn = std::numeric_limits<int>::max();
} // namespace

namespace {
// Qt hashes an index by its row * 16 + its column + its id. With the id left 0, the cells of a list wider
// than 16 columns share their hash values four and more at a time, packed side by side, and every
// persistent index (each cell a screen reader has read holds one) walks that crowd whenever one is made,
// moved or given up: a list of 3,002 rows read through by a reader took many minutes to close. A
// scrambled id of the cell spreads them like chance.
quint64 cellId(int row, int column) {
    quint64 z = (quint64(quint32(row)) << 32 | quint32(column)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

int DataSetModel::rowsPerTurn() {
    return g_rowsPerTurn;
}

void DataSetModel::setRowsPerTurn(int rows) {
    g_rowsPerTurn = qMax(1, rows);
}

void DataSetModel::setDataSet(db::DataSet* ds) {
    if (ds == m_ds) return;
    beginResetModel();
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (m_ds) {
        m_conns << connect(m_ds, &db::DataSet::opened, this, &DataSetModel::onOpened);
        m_conns << connect(m_ds, &db::DataSet::closed, this, &DataSetModel::onClosed);
        m_conns << connect(m_ds, &db::DataSet::layoutChanged, this, &DataSetModel::onLayoutChanged);
        m_conns << connect(m_ds, &db::DataSet::rowChanged, this, &DataSetModel::onRowChanged);
        m_conns << connect(m_ds, &db::DataSet::keysArrived, this, &DataSetModel::onKeysArrived);
        // A reading that ends without more keys (it failed, or found fewer than were kept) settles the
        // length.
        m_conns << connect(m_ds, &db::DataSet::keysLoaded, this, [this] {
            if (m_awaitingKeys) onKeysArrived();
        });
        m_conns << connect(m_ds, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_closedRows = m_awaitingKeys = false;
            m_rows = 0;
            endResetModel();
        });
    }
    if (m_autoColumns) defaultColumns();
    resolveFields();
    m_closedRows = m_awaitingKeys = false;
    m_rows = m_ds ? readCount(m_ds) : 0;
    endResetModel();
    emit merged();
}

void DataSetModel::defaultColumns() {
    m_cols.clear();
    if (!m_ds) return;
    for (int i = 0; i < m_ds->fieldCount(); ++i) {
        Column c;
        c.fieldName = m_ds->field(i).fieldName();
        m_cols << c;
    }
}

void DataSetModel::setColumns(const QList<Column>& cols) {
    beginResetModel();
    m_cols = cols;
    m_autoColumns = false;
    resolveFields();
    endResetModel();
}

void DataSetModel::addColumn(const Column& col) {
    const int n = int(m_cols.size());
    beginInsertColumns(QModelIndex(), n, n);
    m_cols << col;
    m_autoColumns = false;
    resolveFields();
    endInsertColumns();
}

void DataSetModel::setColumnCaption(int c, const QString& caption) {
    // Unchanged (a file opened again): the header is not laid out anew.
    if (c < 0 || c >= m_cols.size() || m_cols[c].caption == caption) return;
    m_cols[c].caption = caption;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

void DataSetModel::setColumnField(int c, const QString& fieldName) {
    if (c < 0 || c >= m_cols.size()) return;
    // The same field, already looked up on the data set as it is open: nothing changes.
    if (m_cols[c].fieldName == fieldName && m_fieldOfColumn.size() == m_cols.size()) return;
    m_cols[c].fieldName = fieldName;
    // Only this column's field: a window naming many columns one by one looks each up once.
    if (m_fieldOfColumn.size() == m_cols.size()) {
        const auto [fi, t] = resolve(m_cols[c]);
        m_fieldOfColumn[c] = fi;
        m_typeOfColumn[c] = t;
    } else {
        resolveFields();
    }
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (m_rows > 0) emit dataChanged(index(0, c), index(m_rows - 1, c));
}

void DataSetModel::setColumnAlignment(int c, Qt::Alignment a) {
    if (c < 0 || c >= m_cols.size()) return;
    m_cols[c].alignment = a;
    if (m_rows > 0) emit dataChanged(index(0, c), index(m_rows - 1, c), {Qt::TextAlignmentRole});
}

int DataSetModel::columnOfField(const QString& fieldName) const {
    if (fieldName.isEmpty()) return -1;
    for (int c = 0; c < m_cols.size(); ++c)
        if (m_cols[c].fieldName == fieldName) return c;
    for (int c = 0; c < m_cols.size(); ++c)
        if (m_cols[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int DataSetModel::fieldIndex(int c) const {
    return m_fieldOfColumn.value(c, -1);
}

db::FieldType DataSetModel::fieldType(int c) const {
    return m_typeOfColumn.value(c, FieldType::String);
}

std::pair<int, FieldType> DataSetModel::resolve(const Column& col) const {
    if (m_ds && m_ds->active() && !col.fieldName.isEmpty())
        if (db::Field* f = m_ds->findField(col.fieldName)) return {f->index(), f->dataType()};
    return {-1, FieldType::String};
}

void DataSetModel::resolveFields() {
    m_fieldOfColumn.clear();
    m_typeOfColumn.clear();
    for (const Column& col : std::as_const(m_cols)) {
        const auto [fi, t] = resolve(col);
        m_fieldOfColumn << fi;
        m_typeOfColumn << t;
    }
}

void DataSetModel::onOpened() {
    // Reopening the same columns (a new statement, another order) merges, so that views keep
    // their column order, widths and hidden columns; only new fields reset.
    bool sameColumns = !m_autoColumns;
    if (m_autoColumns) {
        sameColumns = m_cols.size() == m_ds->fieldCount();
        for (int i = 0; sameColumns && i < m_cols.size(); ++i)
            sameColumns = m_cols[i].fieldName == m_ds->field(i).fieldName();
    }
    if (!sameColumns) {
        m_closedRows = false;
        m_awaitingKeys = false;
        beginResetModel();
        defaultColumns();
        resolveFields();
        m_rows = readCount(m_ds);
        endResetModel();
        emit merged();
        return;
    }
    resolveFields();
    // The same long list read anew in the same turn (a header click closes and opens it) keeps its length
    // while its keys arrive: a million rows taken out of the views and put back costs the window's thread
    // the row header's whole array twice over. The rows beyond the keys read so far show empty until
    // they come.
    const int n = readCount(m_ds);
    if (m_closedRows && n < m_rows && !m_ds->keysComplete()) {
        m_closedRows = false;
        m_awaitingKeys = true;
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        emit merged();
    } else {
        m_closedRows = false;
        onLayoutChanged();
    }
    if (!m_cols.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(m_cols.size()) - 1);
}

void DataSetModel::onClosed() {
    m_awaitingKeys = false;
    resolveFields();
    if (m_rows >= kKeptThroughReopen && !m_merging) {
        // A long list closed to be opened again at once keeps its rows (empty while closed) until the
        // next turn of the event loop; one that stays closed gives them up then.
        m_closedRows = true;
        removeClosedRowsLater(0);
        emit merged();
        return;
    }
    removeClosedRows();
}

// The opening that follows the close waits for its first keys turning the event loop: the rows are not
// given up in that wait, but after it when the list did not open. Meanwhile a timer looks again, so that
// the wait's event loop is not kept busy.
void DataSetModel::removeClosedRowsLater(int delayMs) {
    const auto check = [this] {
        if (!m_closedRows) return;
        if (m_ds && m_ds->opening())
            removeClosedRowsLater(20);
        else
            removeClosedRows();
    };
    if (delayMs == 0)
        QMetaObject::invokeMethod(this, check, Qt::QueuedConnection);
    else
        QTimer::singleShot(delayMs, this, check);
}

void DataSetModel::removeClosedRows() {
    m_closedRows = false;
    if (m_rows > 0) {
        beginRemoveRows(QModelIndex(), 0, m_rows - 1);
        m_rows = 0;
        endRemoveRows();
    }
    emit merged();
}

void DataSetModel::sync() {
    onLayoutChanged();
}

void DataSetModel::onLayoutChanged() {
    if (m_merging || !m_ds) return;
    if (m_closedRows && !m_ds->active()) return; // given up at the next turn
    m_closedRows = false;
    m_awaitingKeys = false;
    m_merging = true;
    // Reading the count lets the cursor re-read its keys; it may announce that again (ignored above).
    const int n = readCount(m_ds);
    const bool gezaehlt = n != m_rows;
    if (n > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    } else if (n < m_rows) {
        beginRemoveRows(QModelIndex(), n, m_rows - 1);
        m_rows = n;
        endRemoveRows();
    }
    if (gezaehlt) {
        // Rows came or went anywhere in the order, not only at the end: every row below may show another
        // record now. Views and screen readers forget what they knew of a row by its place (a reader would
        // otherwise say the record that stood there before).
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    } else if (m_rows > 0 && !m_cols.isEmpty()) {
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_cols.size()) - 1));
    }
    m_merging = false;
    emit merged();
}

void DataSetModel::onKeysArrived() {
    if (m_merging || !m_ds) return;
    if (m_awaitingKeys) {
        const int gelesen = readCount(m_ds);
        if (gelesen < m_rows && !m_ds->keysComplete()) {
            // More of the rows kept are known now: they are drawn with their records.
            if (gelesen > 0 && !m_cols.isEmpty())
                emit dataChanged(index(0, 0), index(gelesen - 1, int(m_cols.size()) - 1));
            return;
        }
        // All there (or more than were kept): the length follows the list, every row shows its record.
        onLayoutChanged();
        return;
    }
    const int n = readCount(m_ds);
    if (n < m_rows) {
        onLayoutChanged();
        return;
    }
    if (n == m_rows) return;
    int cursor = 0;
    if (n - m_rows > g_rowsPerTurn) {
        try {
            cursor = m_ds->recNo();
        } catch (const db::Error&) {
        }
    }
    takeRows(n, qMax(g_rowsPerTurn > n - m_rows ? n : m_rows + g_rowsPerTurn, cursor));
    emit merged();
}

void DataSetModel::reachRow(int row) {
    if (m_merging || !m_ds || m_awaitingKeys || m_closedRows || row < m_rows) return;
    const int n = readCount(m_ds);
    if (n > m_rows) takeRows(n, row + 1);
}

// Rows only come at the end: the rows shown keep their place. With a limit per turn (rowsPerTurn) they
// are taken in parts, `upTo` now and the rest of `n` at the next turns of the event loop.
void DataSetModel::takeRows(int n, int upTo) {
    const int bis = qMin(n, upTo);
    if (bis > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, bis - 1);
        m_rows = bis;
        endInsertRows();
    }
    if (bis < n && !m_restPending) {
        m_restPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_restPending = false;
                onKeysArrived();
            },
            Qt::QueuedConnection);
    }
}

void DataSetModel::onRowChanged(qint64) {
    if (m_merging || !m_ds || m_closedRows) return;
    // A post may have moved the row out of the cursor's condition: the count tells.
    if (readCount(m_ds) != m_rows) {
        onLayoutChanged();
        return;
    }
    // Only the current row's position is known without a search; repaint what is shown.
    if (m_rows > 0 && !m_cols.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_cols.size()) - 1));
}

QModelIndex DataSetModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= m_rows || column >= m_cols.size()) return {};
    return createIndex(row, column, quintptr(cellId(row, column)));
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_cols.size());
}

QString DataSetModel::displayText(int row, int c) const {
    const int fi = fieldIndex(c);
    if (fi < 0 || !m_ds || row < 0 || row >= m_rows) return QString();
    if (row != m_lastRowRead) {
        ++m_rowsRead;
        m_lastRowRead = row;
    }
    const Column& col = m_cols[c];
    QString s = formatValue(readValue(m_ds, row, fi), fieldType(c), col.format);
    if (!col.multiLine && fieldType(c) == FieldType::Memo) {
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return s;
}

QString DataSetModel::fieldText(int row, const QString& fieldName) const {
    if (!m_ds || !m_ds->active() || row < 0 || row >= m_rows) return QString();
    db::Field* f = m_ds->findField(fieldName);
    if (!f) return QString();
    const int c = columnOfField(fieldName);
    return formatValue(readValue(m_ds, row, f->index()), f->dataType(),
                       c >= 0 ? m_cols[c].format : QString());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int c = index.column();
    const FieldType t = fieldType(c);
    switch (role) {
    case Qt::DisplayRole:
        if (t == FieldType::Boolean) return {};
        return displayText(index.row(), c);
    case Qt::CheckStateRole: {
        if (t != FieldType::Boolean || fieldIndex(c) < 0 || !m_ds) return {};
        return readValue(m_ds, index.row(), fieldIndex(c)).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::EditRole:
    case Qt::UserRole:
        if (fieldIndex(c) < 0 || !m_ds) return {};
        return readValue(m_ds, index.row(), fieldIndex(c));
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = m_cols[c].alignment;
        if (!a) {
            if (t == FieldType::Boolean)
                a = Qt::AlignCenter;
            else if (isNumber(t))
                a = Qt::AlignRight | Qt::AlignVCenter;
            else
                a = Qt::AlignLeft | Qt::AlignVCenter;
        }
        if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    case Qt::BackgroundRole: {
        if (!m_rowColor) return {};
        const QColor farbe = m_rowColor(index.row());
        return farbe.isValid() ? QVariant(farbe) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Vertical) return QAbstractTableModel::headerData(section, o, role);
    if (section < 0 || section >= m_cols.size()) return {};
    const Column& col = m_cols[section];
    if (role == Qt::DisplayRole) return col.caption.isEmpty() ? col.fieldName : col.caption;
    if (role == Qt::TextAlignmentRole && col.headerAlignment)
        return QVariant::fromValue(col.headerAlignment | Qt::AlignVCenter);
    if (role == Qt::UserRole) return col.fieldName;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace grid
