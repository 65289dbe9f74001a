#pragma once
// What the backup and the restore dialog share: three read-only path fields with their labels, "&OK"
// and "&Abbruch", a progress bar at the bottom, and the run of the archive work on a thread of its own
// so that the window keeps painting; "&Abbruch" or Esc during the run stops it.
#include "platform/ui/Form.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace db {
class Progress;
}

class SicherungsFenster : public ui::Form {
    Q_OBJECT
public:
    explicit SicherungsFenster(QWidget* owner = nullptr);

    QLabel* cxLabel1;
    QLineEdit* cxTextEdit1;
    QLabel* cxLabel2;
    QLineEdit* cxTextEdit2;
    QLabel* cxLabel3;
    QLineEdit* cxTextEdit3;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;
    QProgressBar* cxProgressBar1;

    // What the caller sets before the dialog shows (the archive is built from these, not from the
    // fields): the local data folder and the archive's full path.
    QString SicherungsBasis;
    QString SicherungsArchiv;

    bool laeuft() const { return m_laeuft; }

protected:
    void FormShow() override;
    void reject() override;
    // Runs `arbeit` off the GUI thread and waits, painting the bar; rethrows what it threw.
    void lauf(const std::function<void(db::Progress&)>& arbeit);
    // First empty field of the three with its message (information), focus on it; false when one is empty.
    bool felderGefuellt(const char* const meldungen[3]);
    virtual void BtnAbr1Click();

private:
    bool m_laeuft = false;
    bool m_abbrechen = false;
};
