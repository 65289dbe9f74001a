#pragma once
// A small chooser of one item in a radio group, OK and Abbruch. Tag is -1 when it opens, the chosen
// index after OK, and stays -1 however it is cancelled.
#include "platform/ui/Form.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TRadioWahl : public ui::Form {
    Q_OBJECT
public:
    // The checked item; -1 none.
    int itemIndex() const;
    void setItemIndex(int index);

    QGroupBox* RadioGroup1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    // The items stand in `columns` columns, filled top to bottom; `vorwahl` is checked when the chooser
    // opens, and the focus starts on OK (`fokusOk`) or on the checked item. At least `breite` wide.
    TRadioWahl(QWidget* owner, const char* objectName, const QString& caption, const QStringList& items,
               int columns, int vorwahl, bool fokusOk, int breite = 280);
    void FormShow() override;

private:
    QButtonGroup* m_items;
    int m_vorwahl;
    bool m_fokusOk;
};
