/*
 * Turns Qt's show events into fill hooks, setting m_activated before FormActivate() so a nested
 * show cannot fill twice.
 */
#include "Form.h"
#include "Accessibility.h"

#include <QShowEvent>

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {
    setUpKeyboardAndNames();
}

void Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
    FormShow();
}

} // namespace ui
