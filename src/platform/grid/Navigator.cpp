/*
 * Moves a data set's current record from four buttons and shows its place among the loaded rows. A
 * click runs through move() to the data set, whose signals lead back to updateState(); that reads
 * count and record number afresh and derives the buttons and the label from them. m_ds is a
 * QPointer and turns null when the data set is destroyed, which the methods treat like having
 * none. The icons come from a cache shared by all navigators with the same style.
 */
#include "Navigator.h"
#include "ErrorReport.h"
#include "GridTexts.h"
#include "platform/db/DataSet.h"
#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"

#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace grid {

namespace {

// The style's button icons, decoded once for every navigator of the program: each icon reads
// several PNG sizes, and the main window alone holds four navigators. Kept with the style, so that
// another style brings its own.
class NavigatorIcons : public QObject {
public:
    using QObject::QObject;
    static QIcon of(QStyle* style, QStyle::StandardPixmap pixmap) {
        NavigatorIcons* cache = nullptr;
        // The cache class has no Q_OBJECT, so qobject_cast could not tell it from the style's
        // other children. As a child of the style it is deleted along with it.
        for (QObject* c : style->children())
            if ((cache = dynamic_cast<NavigatorIcons*>(c))) break;
        if (!cache) cache = new NavigatorIcons(style);
        auto it = cache->m_icons.constFind(pixmap);
        if (it == cache->m_icons.constEnd()) it = cache->m_icons.insert(pixmap, style->standardIcon(pixmap));
        return *it;
    }

private:
    QHash<int, QIcon> m_icons;
};

} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_mask(texts::NavigatorInfoMask) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    // The number given as `how` must match the switch in move(): 0 first, 1 prior, 2 next,
    // anything else last. The order of the calls is the order on screen.
    auto make = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip, int how) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(NavigatorIcons::of(style(), icon));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, how] { move(how); });
        lay->addWidget(b);
        return b;
    };
    m_first = make("NavFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("Erster Datensatz"), 0);
    m_prior = make("NavPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("Vorheriger Datensatz"), 1);
    m_next = make("NavNext", QStyle::SP_MediaSeekForward, QStringLiteral("Nächster Datensatz"), 2);
    m_last = make("NavLast", QStyle::SP_MediaSkipForward, QStringLiteral("Letzter Datensatz"), 3);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("NavInfo"));
    m_info->setMinimumWidth(90);
    lay->addSpacing(6);
    lay->addWidget(m_info);
    lay->addStretch(1);
    updateState();
}

void Navigator::setDataSet(db::DataSet* ds) {
    // The old connections go first: a former data set would otherwise still trigger updates, and
    // setting the same one twice would double them.
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        for (auto sig : {&db::DataSet::opened, &db::DataSet::closed, &db::DataSet::currentChanged,
                         &db::DataSet::layoutChanged, &db::DataSet::keysLoaded})
            m_conns << connect(ds, sig, this, &Navigator::updateState);
    }
    updateState();
}

void Navigator::setInfoMask(const QString& mask) {
    m_mask = mask;
    updateState();
}

QString Navigator::infoText() const {
    return m_info->text();
}

void Navigator::setButtonsVisible(bool on) {
    for (QToolButton* b : {m_first, m_prior, m_next, m_last})
        b->setVisible(on);
}

void Navigator::setInfoVisible(bool on) {
    m_info->setVisible(on);
}

void Navigator::updateState() {
    const bool active = m_ds && m_ds->active();
    int count = 0, rec = 0;
    try {
        // The keys read so far: a long list is still arriving.
        count = active ? m_ds->loadedCount() : 0;
        rec = active ? m_ds->recNo() : 0;
    } catch (const db::Error&) {
        // The second read can fail after the first has set count; both are reset, so that no
        // button is enabled from half a result.
        count = rec = 0;
    }
    m_first->setEnabled(count > 0 && rec > 1);
    m_prior->setEnabled(count > 0 && rec > 1);
    // At record 50 of 50 loaded rows next and last go off, even if more keys are to come; the next
    // signal with a larger count turns them on again.
    m_next->setEnabled(count > 0 && rec < count);
    m_last->setEnabled(count > 0 && rec < count);
    QString s = m_mask;
    // German digit grouping: "1.234 von 200.000".
    s.replace(QLatin1String("[RecordIndex]"), text::count(rec));
    s.replace(QLatin1String("[RecordCount]"), text::count(count));
    // Without rows the label is blank instead of showing zeros in the mask.
    m_info->setText(count > 0 ? s : QString());
}

void Navigator::move(int how) {
    if (!m_ds || !m_ds->active()) return;
    try {
        switch (how) {
        case 0:
            m_ds->first();
            break;
        case 1:
            m_ds->prior();
            break;
        case 2:
            m_ds->next();
            break;
        default:
            m_ds->last();
            break;
        }
    } catch (const db::Error& e) {
        // Moving posts a pending edit; its failure is shown as the program shows data errors.
        showError(e);
    }
    // Runs after a failed move too, so that buttons and label show where the data set really
    // stands.
    updateState();
}

} // namespace grid
