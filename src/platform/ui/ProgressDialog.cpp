#include "ProgressDialog.h"
#include "WindowSize.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace ui {

namespace {
// The bar is redrawn at most this often, so that a fast loop spends its time on the rows.
constexpr int kPaintEveryMs = 50;

// The title stands in the title bar and the line above the bar, whole: the box is as wide as the title
// with the frame's buttons needs, and a line wider than the screen wraps instead of running off it.
void showWhole(QProgressDialog* box, const QString& text, const QString& line) {
    box->setWindowTitle(text);
    box->setLabelText(line.isEmpty() ? text : line);
    auto* label = box->findChild<QLabel*>();
    if (!label) return;
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int maxWidth = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
    const int margins = box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box) +
                        box->style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, box);
    const int rest = box->sizeHint().height() - label->sizeHint().height();
    // Room for the window's icon and its buttons beside the title.
    const int titleWidth =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(text) + 160;
    int width = std::min(std::max(box->sizeHint().width(), titleWidth), maxWidth);
    int labelHeight = label->sizeHint().height();
    if (label->sizeHint().width() + margins > width) {
        label->setWordWrap(true);
        labelHeight = label->heightForWidth(width - margins);
    }
    box->setMinimumSize(width, rest + labelHeight);
    box->resize(width, rest + labelHeight);
}
} // namespace

std::function<bool(const QObject*)> takesAllOf(QWidget* box) {
    return [box = QPointer<QWidget>(box)](const QObject* o) {
        if (!box || !o) return false;
        if (o->isWindowType()) return o == static_cast<const QObject*>(box->windowHandle());
        const auto* w = qobject_cast<const QWidget*>(o);
        return w && (w == box || box->isAncestorOf(w));
    };
}

std::function<bool(const QObject*)> takesCancelOf(QWidget* dialog, QWidget* button) {
    return [dialog = QPointer<QWidget>(dialog), button](const QObject* o) {
        if (!dialog || !o) return false;
        return o == button || o == dialog.data() ||
               (o->isWindowType() && o == static_cast<const QObject*>(dialog->windowHandle()));
    };
}

ProgressDialog::ProgressDialog(QWidget* owner, const QString& text, int showAfterMs)
    : m_owner(owner), m_text(text), m_showAfterMs(showAfterMs) {
    m_since.start();
}

QProgressDialog* ProgressDialog::dialog() const {
    return m_dialog;
}

void ProgressDialog::windowServedJustNow() {
    m_lastPaint.start();
}

ProgressDialog::~ProgressDialog() {
    m_control.reset();
    delete m_dialog.data();
    // What the user typed meanwhile reaches its windows now.
    m_gate.reset();
}

void ProgressDialog::serve() {
    if (db::offthread::waiting()) return;
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < kPaintEveryMs) return;
    // Only "Abbrechen" takes input meanwhile, so that no other command starts in the middle of this one.
    m_lastPaint.start();
    db::offthread::serveHolding(m_gate);
}

void ProgressDialog::step(qint64 done, qint64 total) {
    if (!m_dialog && m_since.elapsed() < m_showAfterMs) {
        // Before the box shows, the window keeps painting.
        serve();
        return;
    }
    if (m_dialog && m_lastPaint.isValid() && m_lastPaint.elapsed() < kPaintEveryMs && done < total) return;
    update(done, total);
    serve();
}

void ProgressDialog::update(qint64 done, qint64 total) {
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_text, QStringLiteral("Abbrechen"), 0, 1000, m_owner);
        m_dialog->setObjectName(QStringLiteral("Fortschritt"));
        showWhole(m_dialog, m_text, m_line);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        QObject::connect(m_dialog, &QProgressDialog::canceled, [this] { m_cancelled = true; });
        // Esc closes the box without "canceled": it cancels all the same, the work must not run on unseen.
        QObject::connect(m_dialog, &QDialog::rejected, [this] { m_cancelled = true; });
        fitToScreen(m_dialog);
        m_dialog->show();
        m_control.emplace(takesAllOf(m_dialog));
    }
    // A scale of 1000 keeps counts beyond int's range on the bar. On the bar itself: the box's own
    // setValue would serve the window's events.
    const int value = total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : 0;
    if (auto* bar = m_dialog->findChild<QProgressBar*>())
        bar->setValue(value);
    else
        m_dialog->setValue(value);
}

void ProgressDialog::setText(const QString& text) {
    if (text == m_line) return;
    m_line = text;
    if (m_dialog) showWhole(m_dialog, m_text, m_line);
}

bool ProgressDialog::cancelled() {
    // Clicks on "Abbrechen" reach the dialog while a wait or serve() serves the window.
    return m_cancelled || (m_dialog && m_dialog->wasCanceled());
}

} // namespace ui
