#pragma once
// The small choosers asked before a print or a layout command. Seven set Tag to -1 when they open,
// store the chosen index on OK and leave -1 however they are cancelled; the template chooser takes
// the wanted form kind in Tag and answers the chosen file name in AuswahlText.
#include "core/Fensterregister.h"
#include "core/report/RadioWahl.h"

class QComboBox;
class QListWidget;
class QPushButton;
namespace db {
class DataSet;
}

// "Ansicht wählen": which kinds the print centre lists (0 all, n the n-th kind).
class TDCAnsicht1 : public TRadioWahl {
    Q_OBJECT
public:
    explicit TDCAnsicht1(QWidget* owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// "was Drucken": all contacts (0) or only the current address's (1).
class TKontaktDrWahl1 : public TRadioWahl {
    Q_OBJECT
public:
    explicit TKontaktDrWahl1(QWidget* owner = nullptr);
};

// "Formularlayout": edit (0), delete (1), new (2).
class TLLFormMen1 : public TRadioWahl {
    Q_OBJECT
public:
    explicit TLLFormMen1(QWidget* owner = nullptr);
};

// "Drucken": the built-in list (0) or an own layout (1).
class TLLDr1 : public TRadioWahl {
    Q_OBJECT
public:
    explicit TLLDr1(QWidget* owner = nullptr);
};

// A month chooser: Tag 0 (January) to 11 (December).
class TMonatsWahl : public ui::Form {
    Q_OBJECT
public:
    QComboBox* ComboBox1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    TMonatsWahl(QWidget* owner, const char* objectName, const QString& caption, const QString& frage);
    void FormShow() override;
};

// The month of the main window's birthday list.
class TGetGebMonat1 : public TMonatsWahl {
    Q_OBJECT
public:
    explicit TGetGebMonat1(QWidget* owner = nullptr);
};

// The month of the print centre's birthday print.
class TGetMonth1 : public TMonatsWahl {
    Q_OBJECT
public:
    explicit TGetMonth1(QWidget* owner = nullptr);
};

// "Druckvorlage auswählen": the registered forms of the kind in Tag, read from `vorlagen` (a1dc, opened by
// its opener); the chosen file name goes to AuswahlText.
class TDokuDruckvorlage1 : public ui::Form {
    Q_OBJECT
public:
    TDokuDruckvorlage1(db::DataSet& vorlagen, QWidget* owner);

    QListWidget* ListBox1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fuellen();
    void nehmen();

    db::DataSet& m_vorlagen;
};

// The chooser's opener: the registered forms (a1dc) on a cursor of its own, the chooser for the kind in
// the Aufruf's Tag. The chosen file name is left in AuswahlText (empty when none was chosen).
int zeigeDruckvorlagen(const Fensterregister::Aufruf& aufruf);
// The chooser for the kind `art`: the chosen file name, empty when none was chosen.
QString waehleDruckvorlage(QWidget* owner, int art);
