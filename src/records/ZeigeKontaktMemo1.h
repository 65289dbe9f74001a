#pragma once
// Edits the note of a contact person that the caller has put into the memo; it only says whether the
// user confirmed (Tag 1, otherwise -1), and the caller writes the text.
#include "platform/ui/Form.h"

class QPlainTextEdit;
class QPushButton;

class TZeigeKontaktMemo1 : public ui::Form {
    Q_OBJECT
public:
    explicit TZeigeKontaktMemo1(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbbruch1;

protected:
    void FormShow() override;
};
