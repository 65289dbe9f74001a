/*
 * Counts live guards in g_depth and pushes one override cursor per guard onto Qt's cursor stack;
 * without a GUI application only the count changes.
 */
#include "Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {
int g_depth = 0;

bool haveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

HourglassGuard::HourglassGuard() : m_active(true) {
    ++g_depth;
    if (haveGui()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassGuard::~HourglassGuard() {
    release();
}

void HourglassGuard::release() {
    // Keeps the destructor from counting down again after an early release().
    if (!m_active) return;
    m_active = false;
    --g_depth;
    if (haveGui()) QGuiApplication::restoreOverrideCursor();
}

bool hourglassActive() {
    return g_depth > 0;
}

} // namespace ui
