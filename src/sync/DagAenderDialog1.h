#pragma once
// The text prompt: source and target text, and the new content, preset with one blank.
#include "platform/ui/Form.h"

#include <QDate>

class QLineEdit;
class QPushButton;
class QToolButton;

class TDagAenderDialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagAenderDialog1(const QString& quelle, const QString& ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QPushButton *BtnOk1, *BtnAbr1;
    QString NeuerText;
    void NeuenInhaltUebernehmen();

protected:
    void FormShow() override;
};
