/*
 * Makes long work on the GUI thread cancellable by polling. Calls return at once until the delay
 * has passed; then one builds the box, and later ones run the event loop briefly so a click can
 * set the flag they return.
 */
#include "CancelPrompt.h"

#include "Hourglass.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace ui {

CancelPrompt::CancelPrompt(const QString& text, int delayMs) : m_text(text), m_delayMs(delayMs) {
    m_clock.start();
}

CancelPrompt::~CancelPrompt() {
    // The box's canceled handler writes to this object, so the box must not outlive it; the
    // pointer is null if the parent window deleted it first.
    delete m_box.data();
    if (m_arrow) QGuiApplication::restoreOverrideCursor();
}

bool CancelPrompt::operator()() {
    if (m_cancelled) return true;
    const qint64 now = m_clock.elapsed();
    if (now < m_delayMs) return false;
    // Looking at the window costs time: a few times a second is enough.
    if (m_box && now - m_lastLook < 40) return false;
    // With a look at 600 ms, a call at 630 returns early and one at 640 looks again.
    m_lastLook = now;
    if (!m_box) {
        auto* box = new QProgressDialog(m_text, QString(), 0, 0, QApplication::activeWindow());
        box->setObjectName(QStringLiteral("AbbruchBox"));
        box->setWindowTitle(QGuiApplication::applicationDisplayName());
        box->setWindowModality(Qt::ApplicationModal);
        box->setAutoClose(false);
        box->setAutoReset(false);
        box->setMinimumDuration(0);
        auto* knopf = new QPushButton(QStringLiteral("Abbrechen"));
        knopf->setObjectName(QStringLiteral("BtnAbbrechen"));
        box->setCancelButton(knopf);
        QObject::connect(box, &QProgressDialog::canceled, box, [this] { m_cancelled = true; });
        m_box = box;
        // The box wants the arrow while the rest of the window waits.
        if (hourglassActive()) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            m_arrow = true;
        }
        box->show();
    }
    // Timers and queued slots run in here too, not just the box.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_cancelled;
}

} // namespace ui
