#include "Form.h"
#include "Accessibility.h"

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {
    setUpKeyboardAndNames();
}

} // namespace ui
