/*
 * Puts a table view over a data set's rows and keeps both in step: cursor, sort order, find text
 * and column filters. GridView adapts the Qt view to very long lists, FooterBar works out column
 * summaries when they are asked for, and DataGrid joins them to the model, find panel, navigator
 * and filter bar. User actions change DataGrid's own state first and are then applied to the data
 * set, whose changes come back through the model and currentChanged. m_syncing keeps cursor and
 * selection from answering each other. Search and column filters are given back when the grid lets
 * go of a data set.
 */
#include "DataGrid.h"
#include "ErrorReport.h"
#include "FindPanel.h"
#include "GridTexts.h"
#include "LayoutFile.h"
#include "Navigator.h"
#include "ProgressBar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageDlg.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

namespace grid {

namespace {
// Shared by all GridViews of the process. setRowHeaderFitDelay swaps it and returns the former
// value, so a caller can put that back.
int g_rowHeaderFitDelayMs = 3000;
}

// ---- GridView ----------------------------------------------------------------------------------

GridView::GridView(QWidget* parent) : QTableView(parent) {
    m_fitTimer.setSingleShot(true);
    // After the views have taken what came meanwhile: the new header keeps their scroll position.
    connect(&m_fitTimer, &QTimer::timeout, this, &GridView::fitRowHeader, Qt::QueuedConnection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No key opens an editor in a cell, which leaves Insert, Delete and Space free for the signals
    // of keyPressEvent.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // the owner orders the data
    setWordWrap(false);
    setAlternatingRowColors(false);
    // One height for all rows, taken from the font, so no row has to be measured for its content.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow; the first one appears with the first sort.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
}

int GridView::setRowHeaderFitDelay(int ms) {
    return std::exchange(g_rowHeaderFitDelayMs, ms);
}

// The row header keeps an entry for every row, and room for as many as the longest list it has shown:
// Qt never gives that room back. A million rows keep 8 MB after the list is narrowed or the file is
// closed. A fresh header, set up alike, gives it back once the list is far shorter.
void GridView::fitRowHeader() {
    constexpr int kRoomKept = 1 << 16; // half a megabyte
    const int rows = model() ? model()->rowCount() : 0;
    // Both conditions must hold. Below 65536 rows of room nothing is worth giving back; with room
    // for 1000000, a list of 250000 rows gets a fresh header and one of 250001 does not.
    if (m_rowHeaderRoom < kRoomKept || rows > m_rowHeaderRoom / 4) return;
    QHeaderView* alt = verticalHeader();
    auto* neu = new QHeaderView(Qt::Vertical, this);
    neu->setSectionResizeMode(QHeaderView::Fixed);
    neu->setMinimumSectionSize(alt->minimumSectionSize());
    neu->setDefaultSectionSize(alt->defaultSectionSize());
    neu->setVisible(!alt->isHidden());
    setVerticalHeader(neu); // deletes the old one and places the new at the view's scroll position
    // Counting starts again at the present length. Left at the old peak, the next run of the timer
    // would replace the new header again.
    m_rowHeaderRoom = rows;
}

void GridView::keyPressEvent(QKeyEvent* e) {
    // Keys of the number pad carry an extra modifier; without it they count like those of the main
    // block.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Insert:
            emit insertPressed();
            return;
        case Qt::Key_Delete:
            emit deletePressed();
            return;
        // Returning here keeps Space from the base class, which would use it on the selection or
        // as a search letter.
        case Qt::Key_Space:
            emit takeOverPressed();
            return;
        default:
            break;
        }
    } else if (mods == Qt::ControlModifier) {
        if (e->key() == Qt::Key_D) {
            emit printPressed();
            return;
        }
        if (e->key() == Qt::Key_V) {
            emit previewPressed();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void GridView::showEvent(QShowEvent* e) {
    // Taken when shown, because the view sits in its final window by then. A name set earlier is
    // kept.
    if (accessibleName().isEmpty()) setAccessibleName(window()->windowTitle().trimmed());
    QTableView::showEvent(e);
}

// The rows are the data set's, read by key: the view's own search would read every row's text.
void GridView::keyboardSearch(const QString& search) {
    if (search.isEmpty()) return;
    // Letters typed in quick succession add up: a, b, c send "a", "ab", "abc". A pause longer than
    // the system's input interval starts a new text.
    if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval()) m_typed.clear();
    m_typed += search;
    m_typedAt.start();
    emit typed(m_typed);
}

bool GridView::showsEmptyText() const {
    if (m_empty.isEmpty() || !model() || model()->rowCount() > 0) return false;
    // A list whose keys are still being read (or opening) is not empty yet: it is not said to be.
    const auto* m = qobject_cast<const DataSetModel*>(model());
    const db::DataSet* ds = m ? m->dataSet() : nullptr;
    // A model of another kind, or one without a data set, has no rows still on their way.
    if (!ds) return true;
    // An open list is empty once its keys are read to the end; a closed one counts as empty unless
    // it is just opening.
    return ds->active() ? ds->keysComplete() : !ds->opening();
}

void GridView::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (showsEmptyText()) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_empty);
    }
}

void GridView::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    // The handlers read this->model(), so a signal from the former model would be counted against
    // the new one.
    for (const auto& c : std::as_const(m_modelConns))
        disconnect(c);
    m_modelConns.clear();
    QTableView::setModel(model);
    m_rowChange = RowChange::Other;
    // The header has just taken all rows of the new model, so this is the room it holds at the
    // start.
    m_rowHeaderRoom = model ? model->rowCount() : 0;
    if (!model) return;
    const auto other = [this] { m_rowChange = RowChange::Other; };
    m_modelConns << connect(model, &QAbstractItemModel::rowsRemoved, this, other)
                 << connect(model, &QAbstractItemModel::rowsMoved, this, other)
                 << connect(model, &QAbstractItemModel::columnsInserted, this, other)
                 << connect(model, &QAbstractItemModel::columnsRemoved, this, other)
                 << connect(model, &QAbstractItemModel::columnsMoved, this, other)
                 << connect(model, &QAbstractItemModel::modelReset, this, other)
                 << connect(model, &QAbstractItemModel::layoutChanged, this, other);
    const auto grown = [this] { m_rowHeaderRoom = std::max(m_rowHeaderRoom, this->model()->rowCount()); };
    // Only a list that stays short: a sort or a list read anew passes through few rows on its way back
    // to a million, and a fresh header would take the million's room in fresh memory again.
    const auto shrunk = [this] { m_fitTimer.start(g_rowHeaderFitDelayMs); };
    // A reset may leave the list longer or shorter, so it is connected to both handlers. Each
    // start of the single-shot timer begins its wait anew: the header is replaced only after the
    // row count has stopped shrinking for the whole delay.
    m_modelConns << connect(model, &QAbstractItemModel::rowsInserted, this, grown)
                 << connect(model, &QAbstractItemModel::modelReset, this, grown)
                 << connect(model, &QAbstractItemModel::modelReset, this, shrunk)
                 << connect(model, &QAbstractItemModel::rowsRemoved, this, shrunk);
}

// Sorts an insertion into harmless or not for the next doItemsLayout. With rows 0 to 29 on screen,
// rows inserted at 500 change nothing visible, rows at 20 do. A later harmless insertion does not
// cover up an earlier change: BelowShown is set only while nothing else was noted.
void GridView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // Gives -1 when the rows do not reach the bottom of the viewport; new rows would then appear
    // on screen, so that counts as a visible change.
    const int lastShown = rowAt(viewport()->height() - 1);
    if (parent.isValid() || lastShown < 0 || start <= lastShown)
        m_rowChange = RowChange::Other;
    else if (m_rowChange == RowChange::None)
        m_rowChange = RowChange::BelowShown;
    QTableView::rowsInserted(parent, start, end);
}

// Rows added below the last one shown (a million keys arriving in parts) change the scroll bar only:
// the rows on the screen are laid out, not painted again for each part.
void GridView::doItemsLayout() {
    // If the viewport's updates are switched off already, somebody else did that. Holding them
    // here would switch them on again at the end.
    const bool hold = m_rowChange == RowChange::BelowShown && viewport()->updatesEnabled();
    // Reset before the layout, so that changes from here on are counted for the next one.
    m_rowChange = RowChange::None;
    if (!hold) {
        QTableView::doItemsLayout();
        return;
    }
    const int v = verticalScrollBar()->value(), h = horizontalScrollBar()->value();
    // The attribute is set directly because setUpdatesEnabled(true) would itself ask for a full
    // repaint, the very thing to be spared.
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTableView::doItemsLayout();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    // If the layout moved a scroll position, the rows on screen no longer fit it and a repaint is
    // due after all.
    if (verticalScrollBar()->value() != v || horizontalScrollBar()->value() != h) viewport()->update();
}

// The hidden row header is given the viewport's height too, but a hidden widget keeps its resize
// pending until the window is drawn by hand (render, grab): that resize lays out the scroll bars
// again, and they are painted a second time after the window has painted. So the header gets its
// resize now, with the change that caused it, and the window paints once.
void GridView::updateGeometries() {
    QTableView::updateGeometries();
    QHeaderView* rows = verticalHeader();
    if (!rows->isHidden()) return;
    // Header and header viewport are widgets of their own, and each can have a resize pending.
    for (QWidget* w : {static_cast<QWidget*>(rows), rows->viewport()}) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
        // The mark goes before the event is sent, so Qt does not deliver the same resize a second
        // time on showing.
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QCoreApplication::sendEvent(w, &e);
    }
}

// ---- FooterBar ---------------------------------------------------------------------------------

// The row under the grid with the column summaries, drawn under the header sections.
class FooterBar : public QWidget {
public:
    FooterBar(GridView* view, DataSetModel* model, QWidget* parent)
        : QWidget(parent), m_view(view), m_model(model) {
        setObjectName(QStringLiteral("Footer"));
        setFixedHeight(fontMetrics().height() + 8);
        // Changes to rows or columns make the cached sums invalid. The header connections further
        // down only repaint, since a sum does not depend on where its column stands.
        auto dirty = [this] {
            m_dirty = true;
            update();
        };
        connect(model, &QAbstractItemModel::modelReset, this, dirty);
        connect(model, &QAbstractItemModel::rowsInserted, this, dirty);
        connect(model, &QAbstractItemModel::rowsRemoved, this, dirty);
        connect(model, &QAbstractItemModel::dataChanged, this, dirty);
        connect(model, &QAbstractItemModel::columnsInserted, this, dirty);
        QHeaderView* h = view->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(h, &QHeaderView::sectionMoved, this, [this] { update(); });
        connect(h, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

    void markDirty() {
        m_dirty = true;
        update();
    }

    // Computes first, so a caller gets the present sum even if the footer was never painted. A
    // column outside the list gives an empty text.
    QString text(int c) const {
        compute();
        return m_texts.value(c);
    }
    double value(int c) const {
        compute();
        return m_values.value(c);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        compute();
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        QHeaderView* h = m_view->horizontalHeader();
        // Section positions count from the view's viewport, painting from the footer's own edge;
        // this is the distance between the two.
        const int off = m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        for (int c = 0; c < m_texts.size(); ++c) {
            if (m_texts[c].isEmpty() || h->isSectionHidden(c)) continue;
            // Four pixels are left free on each side: a section at 100 with width 80 has its text
            // between 104 and 176.
            const QRect r(off + h->sectionViewportPosition(c) + 4, 1, h->sectionSize(c) - 8, height() - 2);
            // A column scrolled out to the left of the rows is skipped.
            if (r.right() < off) continue;
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, m_texts[c]);
        }
    }

private:
    // Each model column gets exactly one entry in both lists, an empty text and 0 where there is
    // nothing to sum, so that the index stays the column number.
    void compute() const {
        if (!m_dirty) return;
        // Lowered before the rows are read: a change signalled meanwhile raises it again and is
        // not lost.
        m_dirty = false;
        m_texts.clear();
        m_values.clear();
        const int cols = m_model->columnCount();
        db::DataSet* ds = m_model->dataSet();
        for (int c = 0; c < cols; ++c) {
            const Column& col = m_model->column(c);
            const int fi = m_model->fieldIndex(c);
            if (col.footer == SummaryKind::None || !ds || !ds->active() || fi < 0) {
                m_texts << QString();
                m_values << 0;
                continue;
            }
            // Each summed column walks over all rows: 100000 rows with three summaries mean 300000
            // reads, which is why the result is kept until the data changes.
            const int n = m_model->rowCount();
            // The start values lie at the far ends, so the first number read replaces both. lowest
            // is needed for the maximum, because min of a double is the smallest positive number
            // and would beat negative values.
            double sum = 0, mn = std::numeric_limits<double>::max(),
                   mx = std::numeric_limits<double>::lowest();
            int counted = 0;
            try {
                for (int r = 0; r < n; ++r) {
                    const QVariant v = ds->valueAt(r, fi);
                    // NULL is left out of everything, the count included: 2, NULL and 4 give count
                    // 2 and average 3.
                    if (!v.isValid() || v.isNull()) continue;
                    const double d = v.toDouble();
                    sum += d;
                    mn = qMin(mn, d);
                    mx = qMax(mx, d);
                    ++counted;
                }
            } catch (const db::Error&) {
                m_texts << QString(); // drawn while painting: a failed read shows no sum
                m_values << 0;
                continue;
            }
            double value = 0;
            switch (col.footer) {
            case SummaryKind::Sum:
                value = sum;
                break;
            case SummaryKind::Count:
                value = counted;
                break;
            case SummaryKind::Average:
                value = counted ? sum / counted : 0;
                break;
            case SummaryKind::Min:
                // Without a counted value the start value of the search would show, so 0 stands
                // in.
                value = counted ? mn : 0;
                break;
            case SummaryKind::Max:
                value = counted ? mx : 0;
                break;
            case SummaryKind::None:
                break;
            }
            QString s = formatValue(value, db::FieldType::Float, col.footerFormat);
            // A text set for the column goes in front of the number, with a blank between them.
            if (!col.footerText.isEmpty()) s = col.footerText + QLatin1Char(' ') + s;
            m_texts << s;
            m_values << value;
        }
    }

    GridView* m_view;
    DataSetModel* m_model;
    // The cache is mutable because text and value are const for their callers but may have to
    // compute first.
    mutable bool m_dirty = true;
    mutable QStringList m_texts;
    mutable QList<double> m_values;
};

// ---- DataGrid ----------------------------------------------------------------------------------

namespace {

// Quotes a field name as an SQL identifier; an inner quote is doubled, so a"b becomes "a""b".
QString sqlIdent(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The find panel searches columns of these types only.
bool isTextType(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    m_model = new DataSetModel(this);
    m_view = new GridView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    // The model goes in before the delegate and the connections: setting it gives the view a new
    // selection model, and the connection to currentRowChanged below must reach that one.
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ProgressBarDelegate(m_model, m_view));
    m_find = new FindPanel(this);
    m_find->hide();
    m_footer = new FooterBar(m_view, m_model, this);
    m_footer->hide();
    m_nav = new Navigator(this);
    m_nav->setObjectName(QStringLiteral("Navigator"));
    m_nav->hide();
    m_filterBar = new ColumnFilterBar(m_view, m_model, this);
    m_filterBar->hide();

    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(0, 0, 0, 0);
    m_lay->setSpacing(0);
    m_lay->addWidget(m_filterBar);
    m_lay->addWidget(m_view, 1);
    m_lay->addWidget(m_footer);
    m_lay->addWidget(m_nav);
    // The find panel is not added with the others, because its place above or below the rows
    // depends on m_findPos.
    placeFindPanel();

    QHeaderView* h = m_view->horizontalHeader();
    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(h, &QHeaderView::customContextMenuRequested, this, &DataGrid::headerMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DataGrid::viewRowChanged);
    // After a merge the current row follows the cursor, but the user's selection stays as it is.
    connect(m_model, &DataSetModel::merged, this, [this] { followCursor(false); });
    // A reset makes the header forget its sections, so widths, hidden columns and sort arrow are
    // set again from the model's columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnDefaults(0); });
    connect(m_view, &GridView::insertPressed, this, &DataGrid::insertRequested);
    connect(m_view, &GridView::deletePressed, this, &DataGrid::deleteRequested);
    connect(m_view, &GridView::printPressed, this, &DataGrid::printRequested);
    connect(m_view, &GridView::previewPressed, this, &DataGrid::previewRequested);
    // Space does what a double click does, but on the current row, and nothing if there is none.
    connect(m_view, &GridView::takeOverPressed, this, [this] {
        if (currentRow() >= 0) emit rowActivated(currentRow());
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowActivated(i.row());
    });
    connect(m_find, &FindPanel::findRequested, this, [this](const QString& t) { find(t); });
    connect(m_filterBar, &ColumnFilterBar::filterChosen, this,
            [this](const ColumnFilter& f) { setColumnFilter(f); });
    connect(m_view, &GridView::typed, this, &DataGrid::jumpTo);
    connect(m_find, &FindPanel::closeRequested, this, [this] {
        m_find->hide();
        m_view->setFocus();
    });
    // Focus given to the grid as a whole lands on the rows, so the keys work at once.
    setFocusProxy(m_view);
}

void DataGrid::reportError(const db::Error& e) const {
    showError(e);
}

DataGrid::~DataGrid() {
    // The find narrows the cursor only while this grid shows it.
    if (m_curConn) disconnect(m_curConn);
    // The cursor connection is cut by now: giving the list back may move the cursor, and that
    // should not reach a grid on its way out.
    liftFind();
    liftColumnFilters();
}

void DataGrid::liftFind() {
    disconnect(m_findConn);
    // Only a search this grid has set is lifted. One that the owner put on the data set stays.
    if (!m_findActive || !m_ds) return;
    // Lowered before the call, so a failed attempt is not repeated by the next lift.
    m_findActive = false;
    try {
        m_ds->setSearch(QString(), {});
    } catch (const db::Error&) {
        // Lifting a search reads the owner's list again; a failure shows with its next use.
    }
}

void DataGrid::setDataSet(db::DataSet* ds) {
    if (m_curConn) disconnect(m_curConn);
    if (ds != m_ds) {
        // Both work on m_ds and must therefore run while it still points to the former data set.
        liftFind();
        liftColumnFilters();
    }
    if (ds != m_ds) {
        // These texts belong to the former query. Empty, they make applyQuerySort take the next
        // query's statement as its base.
        m_sortBaseSql.clear();
        m_sortAppliedSql.clear();
    }
    m_ds = ds;
    m_findActive = false;
    m_findText.clear();
    m_find->setText(QString());
    disconnect(m_findConn);
    if (ds) m_curConn = connect(ds, &db::DataSet::currentChanged, this, [this] { followCursor(true); });
    disconnect(m_loadedConn);
    // A list read to its end without a row says so now.
    if (ds)
        m_loadedConn = connect(ds, &db::DataSet::keysLoaded, m_view, [v = m_view] {
            if (v->showsEmptyText()) v->viewport()->update();
        });
    // Another data set resets the model; the columns keep their order, widths and visibility
    // (a layout restored before the data came included).
    QHeaderView* h = m_view->horizontalHeader();
    // Setting the data set resets the model, and with it the header; what the user arranged is
    // saved first.
    const QByteArray state = h->saveState();
    const int columnsBefore = h->count();
    m_model->setDataSet(ds);
    // The saved state describes section by section and fits only the same number of columns.
    // Otherwise the widths from applyColumnDefaults stay.
    if (h->count() == columnsBefore && columnsBefore > 0) h->restoreState(state);
    m_nav->setDataSet(ds);
    m_footer->markDirty();
    // m_columnFilters outlives the change of data set: the former one got its own filter back, and
    // the new one takes over what the boxes show.
    if (ds && ds->active() && !m_columnFilters.isEmpty()) applyColumnFilters();
    // A query opened with its own statement while the header shows a sort (a stored layout, the sort
    // of the file before) is read in the order the arrow shows.
    if (m_autoSortQuery && !m_sortKeys.isEmpty() && ds && ds->active())
        if (auto* q = qobject_cast<db::Query*>(ds); q && q->sql() != m_sortAppliedSql) applyQuerySort();
    // The data set may stand on a row already: the grid shows it as the current row.
    if (ds) followCursor(true);
}

db::DataSet* DataGrid::dataSet() const {
    return m_ds;
}

// Makes a copy for the caller, 8 MB for a million keys; sharedListedKeys avoids that.
std::vector<qint64> DataGrid::listedKeys() const {
    return *sharedListedKeys();
}

// Hands on the data set's own snapshot without copying. A closed data set gives an empty list, not
// null.
std::shared_ptr<const std::vector<qint64>> DataGrid::sharedListedKeys() const {
    if (!m_ds || !m_ds->active()) return std::make_shared<const std::vector<qint64>>();
    return m_ds->sharedKeySnapshot();
}

void DataGrid::setColumns(const QList<Column>& cols) {
    m_model->setColumns(cols); // resets: applyColumnDefaults follows
}

// Runs after each reset with from = 0. A column with width 0 keeps the size the header gave it.
void DataGrid::applyColumnDefaults(int from) {
    QHeaderView* h = m_view->horizontalHeader();
    for (int c = from; c < m_model->columnCount(); ++c) {
        const Column& col = m_model->column(c);
        if (col.width > 0) h->resizeSection(c, col.width);
        h->setSectionHidden(c, !col.visible);
    }
    m_footer->markDirty();
    m_footer->setVisible(m_footer->isVisibleTo(this));
    // Sort indicator follows its field.
    const int sc = m_model->columnOfField(m_sortField);
    h->setSortIndicator(m_sortField.isEmpty() ? -1 : sc, m_sortOrder);
}

void DataGrid::setColumnField(int column, const QString& fieldName) {
    m_model->setColumnField(column, fieldName);
    m_footer->markDirty();
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible) {
    const int c = m_model->columnOfField(fieldName);
    if (c < 0) return;
    const bool was = !m_view->isColumnHidden(c);
    m_view->setColumnHidden(c, !visible);
    // Sent only for a real change, so setting the same state twice stays silent.
    if (was != visible) emit columnVisibilityChanged(m_model->column(c).fieldName, visible);
}

bool DataGrid::isColumnVisible(const QString& fieldName) const {
    const int c = m_model->columnOfField(fieldName);
    return c >= 0 && !m_view->isColumnHidden(c);
}

// Walks by place on screen and translates each place to the model's column: with column 2 dragged
// to the front, the list begins with the field of column 2.
QStringList DataGrid::fieldNamesInViewOrder() const {
    QStringList out;
    QHeaderView* h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        out << m_model->column(h->logicalIndex(v)).fieldName;
    return out;
}

QStringList DataGrid::visibleFieldNames() const {
    QStringList out;
    QHeaderView* h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c)) out << m_model->column(c).fieldName;
    }
    return out;
}

void DataGrid::setColumnWidth(const QString& fieldName, int width) {
    const int c = m_model->columnOfField(fieldName);
    if (c >= 0) m_view->horizontalHeader()->resizeSection(c, width);
}

int DataGrid::columnWidth(const QString& fieldName) const {
    const int c = m_model->columnOfField(fieldName);
    // A hidden column also gives 0, as the header keeps hidden sections at size 0.
    return c >= 0 ? m_view->horizontalHeader()->sectionSize(c) : 0;
}

int DataGrid::currentRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// ---- cursor and view follow each other

void DataGrid::followCursor(bool select) {
    // m_syncing is raised while viewRowChanged moves the cursor; without this check the change
    // would come straight back to the view.
    if (m_syncing || !m_ds || m_model->rowCount() == 0 || !m_ds->active()) return;
    int rec = 0;
    try {
        rec = m_ds->recNo();
    } catch (const db::Error&) {
        return;
    }
    // A cursor beyond the rows taken so far of a list still arriving: its row is taken now.
    m_model->reachRow(rec - 1);
    // Asked only after reachRow, which can add rows.
    const int rows = m_model->rowCount();
    // recNo counts from 1, rows from 0: record 5 is row 4. Record 0 is held at the first row, and
    // a record past the end at the last.
    const int row = qBound(0, rec - 1, rows - 1);
    const QModelIndex cur = m_view->currentIndex();
    // The current column is kept when the row changes. Without a current cell, the leftmost
    // visible column is taken, or column 0 if all are hidden.
    int col = cur.isValid() ? cur.column() : -1;
    if (col < 0) {
        QHeaderView* h = m_view->horizontalHeader();
        for (int v = 0; v < h->count() && col < 0; ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) col = h->logicalIndex(v);
        if (col < 0) col = 0;
    }
    QItemSelectionModel* sel = m_view->selectionModel();
    // With select, the row must be current and marked; either missing is reason enough to select
    // again. Without it, only the current cell moves and the marked rows stay.
    const bool reselect =
        select && (!cur.isValid() || cur.row() != row || !sel->isRowSelected(row, QModelIndex()));
    if (cur.isValid() && cur.row() == row && !reselect) return;
    // viewRowChanged ignores the change made here, which would otherwise set the cursor it came
    // from.
    ++m_syncing;
    const QModelIndex target = m_model->index(row, col);
    if (reselect)
        sel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (!cur.isValid() || cur.row() != row)
        sel->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    --m_syncing;
    // cur is still the position from before the move. As viewRowChanged was held back, the signal
    // for the new row has to be sent here.
    if (!cur.isValid() || cur.row() != row) {
        m_view->scrollTo(target);
        emit currentRowChanged(row);
    }
}

void DataGrid::viewRowChanged(const QModelIndex& cur, const QModelIndex& prev) {
    if (m_syncing || !cur.isValid()) return;
    if (prev.isValid() && prev.row() == cur.row()) return;
    // Row 4 is record 5. If the cursor stands there already it is left alone, and only the signal
    // goes out.
    if (m_ds && m_ds->active() && m_ds->recNo() != cur.row() + 1) {
        ++m_syncing;
        try {
            m_ds->setRecNo(cur.row() + 1);
        } catch (const db::Error& e) {
            // Lowered on this way out too; left raised, cursor and view would stop following each
            // other for good. No signal is sent, because the cursor did not reach the row.
            --m_syncing;
            reportError(e);
            return;
        }
        --m_syncing;
    }
    emit currentRowChanged(cur.row());
}

// ---- sorting

void DataGrid::headerClicked(int logical) {
    if (logical < 0 || logical >= m_model->columnCount()) return;
    const QString f = m_model->column(logical).fieldName;
    QHeaderView* h = m_view->horizontalHeader();
    if (f.isEmpty() || m_model->fieldIndex(logical) < 0) {
        // Keep the indicator where it was: a column without a field cannot be sorted.
        h->setSortIndicator(m_sortField.isEmpty() ? -1 : m_model->columnOfField(m_sortField), m_sortOrder);
        return;
    }
    // A column already sorted upwards turns downwards. In any other case it starts, or starts
    // again, upwards.
    Qt::SortOrder o = Qt::AscendingOrder;
    for (const SortKey& k : std::as_const(m_sortKeys))
        if (k.field == f && k.order == Qt::AscendingOrder) o = Qt::DescendingOrder;
    // Shift keeps the present keys and adds or turns this one. A plain click leaves one key; if
    // there were several before, it starts upwards even on a column that was among them.
    if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && !m_sortKeys.isEmpty())
        addSort(f, o);
    else
        setSort(f, m_sortKeys.size() == 1 ? o : Qt::AscendingOrder);
}

// With notify false only the keys and the arrow change: the query is not read again and
// sortRequested is not sent.
void DataGrid::setSort(const QString& fieldName, Qt::SortOrder order, bool notify) {
    if (fieldName.isEmpty()) {
        clearSorting(notify);
        return;
    }
    const int c = m_model->columnOfField(fieldName);
    // The column's own spelling of the name is stored, because later comparisons with the sort
    // keys heed upper and lower case.
    m_sortKeys = {SortKey{c >= 0 ? m_model->column(c).fieldName : fieldName, order}};
    sortChanged(notify);
}

void DataGrid::addSort(const QString& fieldName, Qt::SortOrder order, bool notify) {
    if (fieldName.isEmpty()) return;
    const int c = m_model->columnOfField(fieldName);
    const QString f = c >= 0 ? m_model->column(c).fieldName : fieldName;
    bool known = false;
    // A field that is a key already keeps its rank and changes only its direction: a, b with a
    // turned gives a DESC, b.
    for (SortKey& k : m_sortKeys)
        if (k.field == f) {
            k.order = order;
            known = true;
        }
    // A new key comes last and so decides only among rows equal in all earlier ones.
    if (!known) m_sortKeys.append({f, order});
    sortChanged(notify);
}

// The one place where m_sortField and m_sortOrder are derived from the keys. Whoever changes
// m_sortKeys must call it, or arrow and saved layout show the former sort.
void DataGrid::sortChanged(bool notify) {
    m_sortField = m_sortKeys.isEmpty() ? QString() : m_sortKeys.first().field;
    m_sortOrder = m_sortKeys.isEmpty() ? Qt::AscendingOrder : m_sortKeys.first().order;
    // The header shows the first key's indicator.
    m_view->horizontalHeader()->setSortIndicator(
        m_sortField.isEmpty() ? -1 : m_model->columnOfField(m_sortField), m_sortOrder);
    if (!notify) return;
    // The query is read first, so whoever hears the signal finds the rows in the new order.
    if (m_autoSortQuery) applyQuerySort();
    emit sortRequested(m_sortField, m_sortOrder);
}

void DataGrid::clearSorting(bool notify) {
    const bool had = !m_sortKeys.isEmpty();
    m_sortKeys.clear();
    // Only brings field, order and arrow up to date. Query and signal follow below, and only if
    // there was a sort to lift.
    sortChanged(false);
    if (!notify || !had) return;
    if (m_autoSortQuery) applyQuerySort();
    emit sortRequested(QString(), Qt::AscendingOrder);
}

// Goes by the model's column order, not by rank among the keys: with columns a, b and a sort by b,
// then a, the answer is a.
QString DataGrid::firstSortedField() const {
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString f = m_model->column(c).fieldName;
        for (const SortKey& k : m_sortKeys)
            if (!f.isEmpty() && k.field == f) return f;
    }
    return QString();
}

QString DataGrid::sortedStatement(const QString& sql, const QString& fieldName, Qt::SortOrder order) {
    return sortedStatement(sql, QList<SortKey>{{fieldName, order}});
}

// Puts the keys in front of the statement's own order, which goes on deciding among equal rows:
// SELECT * FROM t ORDER BY b with key a ends in ORDER BY "a" ASC, b. The key list must not be
// empty, as the clause would then have no term; applyQuerySort uses the plain statement in that
// case.
QString DataGrid::sortedStatement(const QString& sql, const QList<SortKey>& keys) {
    QString base = sql.trimmed();
    // The new clause is appended at the end, and after a semicolon it would be outside the
    // statement.
    while (base.endsWith(QLatin1Char(';')))
        base.chop(1);
    // The statement's own ORDER BY at the outer level (outside brackets and quotes), if any.
    int depth = 0, orderAt = -1;
    // Holds the closing character being waited for, null outside quotes. A doubled quote closes
    // and opens again at once, so 'it''s' is passed over as a whole.
    QChar quote;
    static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < base.size(); ++i) {
        const QChar ch = base[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"' || ch == '`')
            quote = ch;
        else if (ch == '[')
            quote = QLatin1Char(']');
        else if (ch == '(')
            ++depth;
        else if (ch == ')')
            --depth;
        else if (depth == 0 && (ch == 'o' || ch == 'O') && (i == 0 || !base[i - 1].isLetterOrNumber()) &&
                 orderBy.match(QStringView(base).mid(i)).hasMatch())
            orderAt = i;
    }
    QString own;
    // An ORDER BY inside a subselect or a window's brackets lies at depth 1 or more and was not
    // noted. If several stand at the outer level, the last one counts.
    if (orderAt >= 0) {
        const auto m = orderBy.match(QStringView(base).mid(orderAt));
        // Everything after the words goes along, a LIMIT included: from ORDER BY b LIMIT 10 this
        // keeps "b LIMIT 10", which ends up behind the new keys again.
        own = base.mid(orderAt + m.capturedLength()).trimmed();
        base = base.left(orderAt).trimmed();
    }
    QStringList terms;
    for (const SortKey& k : keys)
        terms << sqlIdent(k.field) +
                     (k.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    QString s = base + QStringLiteral("\nORDER BY ") + terms.join(QStringLiteral(", "));
    if (!own.isEmpty()) s += QStringLiteral(", ") + own;
    return s;
}

void DataGrid::applyQuerySort() {
    auto* q = qobject_cast<db::Query*>(m_ds.data());
    if (!q) return;
    // A statement other than the one last applied was set by somebody else and becomes the new
    // base. Otherwise each sort starts from the same base, so sorting by a and then by b gives
    // ORDER BY b and not b, a.
    if (m_sortBaseSql.isEmpty() || q->sql() != m_sortAppliedSql) m_sortBaseSql = q->sql();
    const QString sql = m_sortKeys.isEmpty() ? m_sortBaseSql : sortedStatement(m_sortBaseSql, m_sortKeys);
    const bool wasActive = q->active();
    // Read before the query closes, to find the same row again in the new order.
    const qint64 key = q->currentKey();
    // The key is used to find the row again only if the query names a base table.
    const bool keyed = !q->baseTable().isEmpty();
    try {
        q->close();
        q->setSql(sql);
        // Read back from the query instead of taken from sql, so the comparison above holds even
        // if the query keeps its text in another form.
        m_sortAppliedSql = q->sql();
        if (wasActive) {
            q->open();
            if (keyed && key >= 0) q->findKey(key);
        }
    } catch (const db::Error& e) {
        reportError(e);
    }
}

void DataGrid::headerMenu(const QPoint& pos) {
    QHeaderView* h = m_view->horizontalHeader();
    const int c = h->logicalIndexAt(pos);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ColumnMenu"));
    // To the right of the last column there is no section; the menu then offers only the list of
    // columns.
    if (c >= 0) {
        const QString f = m_model->column(c).fieldName;
        const bool sortable = !f.isEmpty() && m_model->fieldIndex(c) >= 0;
        QAction* asc =
            menu.addAction(texts::SortAscending, this, [this, f] { setSort(f, Qt::AscendingOrder); });
        QAction* desc =
            menu.addAction(texts::SortDescending, this, [this, f] { setSort(f, Qt::DescendingOrder); });
        asc->setEnabled(sortable);
        desc->setEnabled(sortable);
        menu.addSeparator();
        menu.addAction(texts::RemoveColumn, this, [this, c] {
            m_view->setColumnHidden(c, true);
            emit columnVisibilityChanged(m_model->column(c).fieldName, false);
        });
        QMenu* align = menu.addMenu(texts::Alignment);
        auto* group = new QActionGroup(align);
        // The alignment in effect is read from the first row's cell, so with no rows none of the
        // three is checked.
        const Qt::Alignment cur =
            m_model->data(m_model->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
        for (auto [text, a] :
             {std::pair{texts::AlignLeft, Qt::AlignLeft}, std::pair{texts::AlignRight, Qt::AlignRight},
              std::pair{texts::AlignCenter, Qt::AlignHCenter}}) {
            QAction* act =
                align->addAction(text, this, [this, c, a = a] { m_model->setColumnAlignment(c, a); });
            act->setCheckable(true);
            act->setChecked(m_model->rowCount() > 0 && (cur & Qt::AlignHorizontal_Mask) == a);
            group->addAction(act);
        }
    }
    // Hidden and shown columns, to show them again.
    menu.addSeparator();
    QMenu* cols = menu.addMenu(QStringLiteral("Spalten"));
    cols->setToolTipsVisible(true);
    cols->menuAction()->setToolTip(texts::ColumnCustomizeHint);
    for (int v = 0; v < h->count(); ++v) {
        const int lc = h->logicalIndex(v);
        const QString caption = m_model->headerData(lc, Qt::Horizontal).toString();
        // A column without a caption is listed by its number counted from one: model column 3
        // appears as (4).
        QAction* a = cols->addAction(caption.isEmpty() ? QStringLiteral("(%1)").arg(lc + 1) : caption);
        a->setCheckable(true);
        a->setChecked(!h->isSectionHidden(lc));
        // Connected only after the check mark is set, so building the menu does not hide or show a
        // column.
        connect(a, &QAction::toggled, this, [this, lc](bool on) {
            m_view->setColumnHidden(lc, !on);
            emit columnVisibilityChanged(m_model->column(lc).fieldName, on);
        });
    }
    menu.exec(h->mapToGlobal(pos));
}

// ---- find

void DataGrid::jumpTo(const QString& text) {
    if (!m_ds || !m_ds->active()) return;
    // The search goes to the first sorted column, where hits for the same beginning lie together.
    // Without a sort it takes the current cell's column, and gives up if that has no field.
    QString f = firstSortedField();
    const QModelIndex cur = m_view->currentIndex();
    if (f.isEmpty() && cur.isValid() && m_model->fieldIndex(cur.column()) >= 0)
        f = m_ds->field(m_model->fieldIndex(cur.column())).fieldName();
    if (f.isEmpty() || !m_ds->findField(f)) return;
    try {
        m_ds->locateStart(f, text);
    } catch (const db::Error& e) {
        reportError(e);
    }
}

void DataGrid::placeFindPanel() {
    // Taken out first, so that the view's index below does not count the panel at its former
    // place. When the panel is not in the layout yet, this does nothing.
    m_lay->removeWidget(m_find);
    if (m_findPos == FindPanelPosition::Top)
        m_lay->insertWidget(0, m_find);
    else
        m_lay->insertWidget(m_lay->indexOf(m_view) + 1, m_find);
    // Tab follows the panel's place: above the rows it comes before them, below after them.
    QList<QWidget*> panel;
    // Looked up by object name and in the order Tab is to visit them; a name that is not found is
    // left out.
    for (const char* name : {"FindPanelClose", "FindPanelEdit", "FindPanelFind", "FindPanelClear"})
        if (auto* w = m_find->findChild<QWidget*>(QLatin1String(name))) panel << w;
    if (!panel.isEmpty()) {
        if (m_findPos == FindPanelPosition::Top) {
            // The panel's controls go in before the grid itself: a Tab onto the grid would land on the rows
            // (its focus proxy) before any other part of it.
            QWidget* vorher = previousInFocusChain();
            // When the panel was at the top before, its controls already precede the grid. They
            // are passed over here, or one of them would become the anchor of its own chain.
            while (vorher && vorher != this && panel.contains(vorher))
                vorher = vorher->previousInFocusChain();
            for (QWidget* w : panel) {
                QWidget::setTabOrder(vorher, w);
                vorher = w;
            }
        } else {
            // Below the rows the chain starts at the view itself, and each control then follows
            // the one before it.
            QWidget* vorher = m_view;
            for (QWidget* w : panel) {
                QWidget::setTabOrder(vorher, w);
                vorher = w;
            }
        }
    }
    showFindPanel();
}

// The view takes the room the panel gives up or needs at once, and the layouts above follow before
// the window paints: left to later rounds of events, the scroll bars' queued relayout and the tab
// page's layout request each paint again after the window has painted.
void DataGrid::showFindPanel() {
    m_find->setVisible(findPanelVisible());
    // Before the first show there is nothing on screen to keep steady, and showing runs the layout
    // anyway.
    if (!isVisible()) return;
    m_lay->activate();
    // Each level above passes the new size hint on with a request of its own: a round per level.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DataGrid::setFindPanelVisible(bool on) {
    // The wish is stored apart from what is visible, so showFindPanel can be run again when
    // something else changes, such as grid mode.
    m_findWanted = on;
    showFindPanel();
    if (!findPanelVisible() && !m_findText.isEmpty()) find(QString()); // a hidden panel narrows nothing
}

void DataGrid::setFindPanelPosition(FindPanelPosition p) {
    m_findPos = p;
    placeFindPanel();
}

void DataGrid::setFindAutoSearch(bool on, int delayMs) {
    m_find->setAutoSearch(on, delayMs);
}

void DataGrid::setFindButtonsVisible(bool on) {
    m_find->setButtonsVisible(on);
}

void DataGrid::setFindInfoText(const QString& text) {
    m_find->setInfoText(text);
}

void DataGrid::find(const QString& text) {
    // The panel's text is set only if it differs, which leaves its edit field alone when the text
    // came from there.
    if (m_find->text() != text) m_find->setText(text);
    // The same text again is no new search; without this, each repeat would search the list once
    // more.
    if (text == m_findText) return;
    m_findText = text;
    // Listeners hear of the text first. The grid's own search follows only if m_defaultFind is
    // set, so an owner can do the search instead.
    emit findRequested(text);
    if (m_defaultFind) applyFind(text);
}

QStringList DataGrid::findFields() const {
    QStringList fields;
    if (!m_ds || !m_ds->active()) return fields;
    QHeaderView* h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        // Hidden columns are left out, so a row is not listed for a text the user cannot see.
        if (h->isSectionHidden(c) || m_model->fieldIndex(c) < 0 || !isTextType(m_model->fieldType(c)))
            continue;
        const QString f = m_ds->field(m_model->fieldIndex(c)).fieldName();
        // Two columns may show the same field; it is searched once.
        if (!fields.contains(f)) fields << f;
    }
    return fields;
}

// One search over the visible text columns on top of the owner's filter. On a long list the worker
// reads the hits while the user may type on; a newer text cancels the running search.
void DataGrid::applyFind(const QString& text) {
    if (!m_ds) return;
    if (!m_ds->active()) {
        // A closed data set keeps its search for its next opening: an empty text lifts it now.
        if (text.isEmpty()) liftFind();
        return;
    }
    const QStringList fields = text.isEmpty() ? QStringList() : findFields();
    // Either the text is empty or no text column is visible. In both cases a search set earlier is
    // lifted, and without one there is nothing to do.
    if (fields.isEmpty()) {
        if (!m_findActive) return;
        liftFind();
    } else {
        // A report still waiting belongs to the former text; it is dropped before the new search
        // starts.
        disconnect(m_findConn);
        try {
            m_ds->setSearch(text, fields);
            m_findActive = true;
        } catch (const db::Error& e) {
            reportError(e);
        }
    }
    // The model takes over the changed list now, before the hits are reported.
    m_model->sync();
    auto report = [this, text] {
        // Cuts its own connection, so each search is reported once at most.
        disconnect(m_findConn);
        // If the text has changed since, the count belongs to an outdated search and is not sent.
        if (m_ds && m_ds->active() && m_findText == text) emit findHits(text, m_ds->loadedCount());
    };
    // A short list may be complete already and is reported at once; a longer one is reported when
    // its keys have arrived.
    if (m_ds->keysComplete())
        report();
    else
        m_findConn = connect(m_ds, &db::DataSet::keysLoaded, this, report);
}

// ---- grid mode, footer, navigator

void DataGrid::setGridMode(bool on) {
    m_gridMode = on;
    showFindPanel();
    // Grid mode drops a running search, since its text would otherwise go on narrowing the list.
    if (on && !m_findText.isEmpty()) find(QString());
}

void DataGrid::setGridModeBufferCount(int n) {
    // Smaller values, 0 and negative ones included, are raised to 16.
    m_bufferCount = qMax(16, n);
}

void DataGrid::setFooterVisible(bool on) {
    m_footer->setVisible(on);
    m_footer->markDirty();
}

bool DataGrid::footerVisible() const {
    // Tells whether the footer is switched on, even while the grid itself is not on screen;
    // isVisible would say no then.
    return m_footer->isVisibleTo(const_cast<DataGrid*>(this));
}

QString DataGrid::footerText(const QString& fieldName) const {
    const int c = m_model->columnOfField(fieldName);
    return c >= 0 ? m_footer->text(c) : QString();
}

double DataGrid::footerValue(const QString& fieldName) const {
    const int c = m_model->columnOfField(fieldName);
    return c >= 0 ? m_footer->value(c) : 0;
}

void DataGrid::setFooterSummary(const QString& fieldName, SummaryKind kind, const QString& format,
                                const QString& text) {
    const int c = m_model->columnOfField(fieldName);
    if (c < 0) return;
    QList<Column> cols = m_model->columns();
    cols[c].footer = kind;
    cols[c].footerFormat = format;
    cols[c].footerText = text;
    // Keep the view's column state: only the summary changes.
    QHeaderView* h = m_view->horizontalHeader();
    QByteArray state = h->saveState();
    // Resets the model and with it widths and visibility to the columns' defaults, hence the saved
    // state around it.
    m_model->setColumns(cols);
    h->restoreState(state);
    m_footer->markDirty();
}

void DataGrid::setNavigatorVisible(bool on) {
    m_nav->setVisible(on);
}

// ---- layouts

QString DataGrid::layoutPath(const QString& localDataDir, const QString& name) {
    // With the directory data and the name orders, the path is data/grd/orders.grd.
    return QDir(localDataDir).filePath(QStringLiteral("grd/") + name + QStringLiteral(".grd"));
}

bool DataGrid::saveLayout(const QString& path, LayoutOptions options) const {
    QHeaderView* h = m_view->horizontalHeader();
    Layout l;
    // Only the first sort key is stored; further keys are not part of a layout.
    l.sortField = m_sortField;
    l.sortOrder = m_sortOrder;
    if (options & loFilterAndSummary) l.findText = m_findText;
    l.columns = headerColumns(h, [this](int c) { return m_model->column(c).fieldName; });
    for (LayoutColumn& lc : l.columns) {
        // lc.index is a place on screen, so it is translated to the model's column before that
        // column is read.
        const Column& col = m_model->column(h->logicalIndex(lc.index));
        lc.alignment = col.alignment;
        if (options & loFilterAndSummary) {
            lc.summary = col.footer;
            lc.summaryFormat = col.footerFormat;
            lc.summaryText = col.footerText;
        }
    }
    return writeLayout(path, l);
}

// Answers false without touching the grid if no layout can be read. Columns are matched by field
// name, so a layout still fits after columns have changed places in the model.
bool DataGrid::restoreLayout(const QString& path, LayoutOptions options) {
    const std::optional<Layout> l = readLayout(path);
    if (!l) return false;
    QList<std::pair<int, LayoutColumn>> entries;
    QList<Column> summaries;
    for (const LayoutColumn& lc : l->columns) {
        int c = m_model->columnOfField(lc.field);
        if (c < 0) {
            if (!(options & loCreateMissingColumns)) continue;
            Column col;
            col.fieldName = lc.field;
            m_model->addColumn(col);
            // addColumn puts the new column at the end, which gives its number.
            c = m_model->columnCount() - 1;
        }
        const bool known =
            std::any_of(entries.cbegin(), entries.cend(), [c](const auto& e) { return e.first == c; });
        // If the layout names a column twice, the first entry counts.
        if (known) continue;
        entries.append({c, lc});
        // Alignment 0 means none was stored, and the column keeps its own.
        if (lc.alignment) m_model->setColumnAlignment(c, lc.alignment);
        if (options & loFilterAndSummary) {
            // Only collected here: setting summaries resets the model, so they all go in with one
            // call after the loop.
            Column sc = m_model->column(c);
            sc.footer = lc.summary;
            sc.footerFormat = lc.summaryFormat;
            sc.footerText = lc.summaryText;
            summaries << sc;
        }
    }

    QHeaderView* h = m_view->horizontalHeader();
    if (!summaries.isEmpty()) {
        QList<Column> cols = m_model->columns();
        for (const Column& sc : std::as_const(summaries)) {
            const int c = m_model->columnOfField(sc.fieldName);
            cols[c].footer = sc.footer;
            cols[c].footerFormat = sc.footerFormat;
            cols[c].footerText = sc.footerText;
        }
        // Taken after missing columns were added, so the state matches the number of columns the
        // reset brings back.
        const QByteArray state = h->saveState();
        m_model->setColumns(cols);
        h->restoreState(state);
    }
    // Must come after setColumns, whose reset would throw away the order and widths applied here.
    applyColumns(h, entries);

    if (!l->sortField.isEmpty() && m_model->columnOfField(l->sortField) >= 0)
        setSort(l->sortField, l->sortOrder);
    // The text is taken over only with a visible panel; otherwise the list would be narrowed with
    // nothing on screen to show why.
    if ((options & loFilterAndSummary) && !l->findText.isEmpty() && findPanelVisible()) find(l->findText);
    m_footer->markDirty();
    return true;
}

} // namespace grid

namespace grid {

// ---- column filters

void DataGrid::setColumnFiltersVisible(bool on) {
    m_filterBar->setVisible(on);
}

bool DataGrid::columnFiltersVisible() const {
    return m_filterBar->isVisibleTo(this);
}

bool DataGrid::setColumnFilter(const ColumnFilter& filter) {
    // A column has one filter at most: the former one goes before the new one is added, and names
    // are compared without regard to case.
    for (qsizetype i = 0; i < m_columnFilters.size(); ++i)
        if (m_columnFilters[i].field.compare(filter.field, Qt::CaseInsensitive) == 0) {
            m_columnFilters.removeAt(i);
            break;
        }
    // A filter with neither a value nor the empty mark only lifts what the column had.
    const bool set = filter.empty || (filter.value.isValid() && !filter.value.isNull());
    if (set) m_columnFilters.append(filter);
    const bool ok = applyColumnFilters();
    // The data set refused the condition. The new filter is the last entry, so it is taken off and
    // the remaining ones are applied again, which also brings the boxes back in line.
    if (!ok && set) {
        m_columnFilters.removeLast();
        applyColumnFilters();
    }
    return ok;
}

void DataGrid::clearColumnFilters() {
    if (m_columnFilters.isEmpty()) return;
    m_columnFilters.clear();
    applyColumnFilters();
}

bool DataGrid::applyColumnFilters() {
    // The boxes are set even when the data set is closed; the filters then wait in m_columnFilters
    // until setDataSet applies them to an open one.
    m_filterBar->showFilters(m_columnFilters);
    if (!m_ds || !m_ds->active()) return true;
    bool ok = true;
    try {
        if (m_columnFilters.isEmpty()) {
            liftColumnFilters();
        } else {
            // The owner's filter is saved only when the grid first takes over. Saved again later,
            // it would be the grid's own condition, and lifting would no longer bring the owner's
            // back.
            if (!m_filterOwned) {
                m_baseFilter = m_ds->filter();
                m_baseFiltered = m_ds->filtered();
                m_baseFilterOptions = m_ds->filterOptions();
                m_filterOwned = true;
            }
            // Keys are lower case, as columnFilterText looks them up that way.
            QHash<QString, db::FieldType> types;
            for (int i = 0; i < m_ds->fieldCount(); ++i)
                types.insert(m_ds->field(i).fieldName().toLower(), m_ds->field(i).dataType());
            QString text = columnFilterText(m_columnFilters, types);
            // The brackets hold the owner's condition together: a = 1 OR b = 2 with a filter c = 3
            // becomes (a = 1 OR b = 2) AND (c = 3). Without them, the AND would bind to b = 2
            // alone.
            if (m_baseFiltered && !m_baseFilter.trimmed().isEmpty())
                text = QStringLiteral("(") + m_baseFilter + QStringLiteral(") AND ") + text;
            // The owner's options stay in force; only the comparison without regard to case is
            // added.
            m_ds->setFilterState(text, true, m_baseFilterOptions | db::foCaseInsensitive);
        }
    } catch (const db::Error& e) {
        reportError(e);
        ok = false;
    }
    // Reached after a failure as well, so footer and listeners are brought up to date in either
    // case.
    m_footer->markDirty();
    emit columnFiltersChanged();
    return ok;
}

void DataGrid::liftColumnFilters() {
    if (!m_filterOwned) return;
    // Lowered first, so the saved filter is given back once only. If the data set is gone by now,
    // the saved filter has lost its owner and is simply dropped.
    m_filterOwned = false;
    if (!m_ds) return;
    try {
        m_ds->setFilterState(m_baseFilter, m_baseFiltered, m_baseFilterOptions);
    } catch (const db::Error&) {
        // Giving back the owner's filter reads its list again; a failure shows with its next use.
    }
}

} // namespace grid
