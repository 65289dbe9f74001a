#include "Form.h"
#include "Accessibility.h"

#include <QShowEvent>

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {
    setUpKeyboardAndNames();
}

void Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_activated || e->spontaneous()) return;
    m_activated = true;
    FormActivate();
}

} // namespace ui
