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

protected:
    // Fills the window; runs once, on its first show. A pick list, file dialog or message closing
    // over the window later, or the window system showing it again after a minimise, does not fill
    // it again over the user's input.
    virtual void FormActivate() {}
    // Runs on every show the program makes (show(), exec(), after FormActivate on the first), never
    // on the window system's show after a minimise: what the user typed stays. A window that fills
    // or refreshes itself whenever it is opened does it here, not in a showEvent of its own.
    virtual void FormShow() {}
    // True from the moment FormActivate starts.
    bool activated() const { return m_activated; }

    // Runs FormActivate and FormShow for the shows the program makes, after QDialog placed the window.
    void showEvent(QShowEvent* e) override;

private:
    bool m_activated = false;
};

} // namespace ui
