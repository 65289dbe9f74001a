#pragma once
// "Reorganisation - Belvana": Start reorganises the four databases of the data folders, the status
// line naming the table or index in work, one bar for the tables and indexes, one for the databases.
// The work runs on a thread of its own; the window keeps painting and cannot be closed meanwhile.
#include "platform/ui/Form.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

class TReorgForm1 : public ui::Form {
    Q_OBJECT
public:
    TReorgForm1(const QString& lpDaten, const QString& npDaten, QWidget* owner = nullptr);

    QLineEdit* cxTextEdit1 = nullptr;
    QProgressBar* cxProgressBar2 = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    QPushButton* BtnStart1 = nullptr;

    void FormShow() override;
    void BtnStart1Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString m_lpDaten;
    QString m_npDaten;
    bool m_laeuft = false;
};
