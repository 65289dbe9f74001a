#include "ProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace ui {

namespace {
// The bar is redrawn at most this often, so that a fast loop spends its time on the rows.
constexpr int kPaintEveryMs = 50;
} // namespace

ProgressDialog::ProgressDialog(QWidget* owner, const QString& text, int showAfterMs)
    : m_owner(owner), m_text(text), m_showAfterMs(showAfterMs) {
    m_since.start();
}

ProgressDialog::~ProgressDialog() {
    delete m_dialog.data();
}

void ProgressDialog::schritt(qint64 erledigt, qint64 gesamt) {
    if (!m_dialog && m_since.elapsed() < m_showAfterMs) {
        // Before the box shows, the window keeps painting; user input waits, so that no other
        // command starts in the middle of this one.
        if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= kPaintEveryMs) {
            m_lastPaint.start();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return;
    }
    if (m_dialog && m_lastPaint.isValid() && m_lastPaint.elapsed() < kPaintEveryMs && erledigt < gesamt)
        return;
    update(erledigt, gesamt);
}

void ProgressDialog::update(qint64 erledigt, qint64 gesamt) {
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_text, QStringLiteral("Abbrechen"), 0, 1000, m_owner);
        m_dialog->setObjectName(QStringLiteral("Fortschritt"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        QObject::connect(m_dialog, &QProgressDialog::canceled, [this] { m_cancelled = true; });
        // Esc closes the box without "canceled": it cancels all the same, the work must not run on unseen.
        QObject::connect(m_dialog, &QDialog::rejected, [this] { m_cancelled = true; });
        m_dialog->show();
    }
    // A scale of 1000 keeps counts beyond int's range on the bar.
    m_dialog->setValue(gesamt > 0 ? int(qBound(qint64(0), erledigt * 1000 / gesamt, qint64(1000))) : 0);
    m_lastPaint.start();
    QCoreApplication::processEvents();
}

bool ProgressDialog::abgebrochen() {
    // Clicks reach the dialog while schritt() lets events run.
    return m_cancelled || (m_dialog && m_dialog->wasCanceled());
}

} // namespace ui
