#pragma once
// "Datenbanken kopieren": the user picks a folder, OK copies databases 2 to 7 into it. The copies
// run on a thread of their own, each through the engine, while the program keeps its databases open.
#include "platform/ui/Form.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TDBKopieren1 : public ui::Form {
    Q_OBJECT
public:
    TDBKopieren1(const QString& lpDaten, const QString& npDaten, QWidget* owner = nullptr);

    QLabel* cxLabel1 = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* BtnOk1 = nullptr;
    QPushButton* BtnAbr1 = nullptr;

    // The folder choice; the standard folder dialog unless a test puts another there.
    std::function<QString(const QString& caption)> ordnerWahl;

    void FormShow() override;
    void cxButton1Click();
    void BtnOk1Click();
    void DatenbankenKopieren();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString m_lpDaten;
    QString m_npDaten;
    bool m_laeuft = false;
};
