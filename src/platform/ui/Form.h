#pragma once

#include <QDialog>

namespace ui {

// Base of every modal window of the program. Esc closes it (reject); Tag carries the mode in and
// the result out, as the callers expect. Enter that no control takes goes to Qt's default button:
// mark the button Enter should press with setDefault(true), and setAutoDefault(false) on buttons
// Enter must never reach (Qt otherwise picks the first button in the tab order).
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    int Tag = 0;
};

} // namespace ui
