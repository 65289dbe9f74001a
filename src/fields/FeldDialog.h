#pragma once
// What the field dialogs share: the bar along the bottom that follows the run, "&Abbruch" that closes
// the dialog before a run and stops it during one (the rows done stay), and the end of every run: a
// database error or a cancel said, the list read again once, the dialog closed.
#include "platform/db/BatchLoop.h"
#include "platform/ui/Form.h"

#include <functional>

class QComboBox;
class QProgressBar;
class QPushButton;

namespace db {
class DataSet;
}

class FeldDialog : public ui::Form {
    Q_OBJECT
public:
    QProgressBar* AdvProgress1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    bool laeuft() const { return m_laeuft; }

public slots:
    // Esc, the close box and "&Abbruch": during a run they stop it.
    void reject() override;

protected:
    explicit FeldDialog(QWidget* owner);
    // Fills the controls; once, when the dialog is first shown.
    void FormActivate() override = 0;

    // Runs `arbeit` over `gesamt` rows with the bar as its progress (controls but "&Abbruch" locked, the
    // hourglass when `sanduhr`), says a database error (with `fehlerText`) or a cancel, reads `liste` again
    // (may be null) and closes the dialog.
    void fuehreAus(qint64 gesamt, bool sanduhr, const QString& fehlerText, db::DataSet* liste,
                   const std::function<db::WalkResult(db::Progress*)>& arbeit);

    // The group names of the group table open on data module 1 (none when it is closed), sorted.
    static void fuelleGruppen(QComboBox* box);
    // A column or group box of the dialogs, wide enough for the longest names.
    static QComboBox* auswahl(const char* name, QWidget* owner);

private:
    bool m_laeuft = false;
    bool m_abbrechen = false;
};
