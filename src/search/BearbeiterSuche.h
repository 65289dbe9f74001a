#pragma once
// What the two editor searches share: the addresses one editor created ("Suche - erfasst am") or last
// changed ("Suche - geändert am") within a range. Tag 0 when opened; 1 after a search that ran.
#include "platform/ui/Form.h"
#include "search/Suchanweisungen.h"

class QComboBox;
class QPushButton;
namespace ui {
class DateField;
}

class BearbeiterSuche : public ui::Form {
    Q_OBJECT
public:
    QComboBox* AdvComboBox1;
    ui::DateField* cxDateEdit1;
    ui::DateField* cxDateEdit2;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    // Fills the editor list with the editors' names, in German order.
    void FillEditorList();
    // Puts the editor's addresses of the range on the list; false when the statement fails.
    bool SearchByEditor();

protected:
    BearbeiterSuche(suche::Stempel stempel, const QString& caption, const QString& name, const QString& datei,
                    QWidget* owner);
    void FormActivate() override;

private:
    void BtnOk1Click();
    suche::Stempel m_stempel;
    QString m_datei;
};
