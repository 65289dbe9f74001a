#include "Form.h"

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {}

} // namespace ui
