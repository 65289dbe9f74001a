#pragma once
// "Info": product, version, the maker's contact block and the libraries the program is built on.
#include "platform/ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TAboutB1 : public ui::Form {
    Q_OBJECT
public:
    explicit TAboutB1(QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QLabel* LblProdukt1;
    QLabel* LblVersion1;
    QLabel* LblKontakt1;
    QLabel* LblBibliotheken1;
    QPlainTextEdit* Memo2; // Version of the installation settings
    QPushButton* BtnOk1;

    // The maker's contact block as the installation sets it (belvana.ini, section [Hersteller]).
    static QString kontaktText();

protected:
    void FormShow() override;
};

extern TAboutB1* AboutB1; // the shown Info window, else null
