#pragma once
// What the list dialogs of the master data share: a read-only grid (DBGrid1) over a row of buttons
// (Panel2) new (Einfg), change (A), delete (Entf), take over (space) and back (Esc). Change, delete and
// take over are enabled while the table has rows; the window's own FormShow runs when it shows.
#include "platform/ui/Form.h"

class QPushButton;
class QWidget;
namespace db {
class Table;
}
namespace grid {
class DataGrid;
}

class Listendialog : public ui::Form {
    Q_OBJECT
public:
    // The table the grid shows.
    virtual db::Table& tabelle() const = 0;

    grid::DataGrid* DBGrid1;
    QWidget* Panel2;
    QPushButton* BtnNeu1;
    QPushButton* BtnEdit1;
    QPushButton* BtnDel1;
    QPushButton* Button1; // take over
    QPushButton* BtnAbr1; // back

    void UpdateButtons();

protected:
    // The object names of the new, take-over and back buttons, which differ between the lists.
    Listendialog(QWidget* owner, const char* neu, const char* uebernehmen, const char* zurueck);

    // Runs on every show.
    void FormShow() override = 0;
    virtual void BtnNeu1Click() = 0;
    virtual void BtnEdit1Click() = 0;
    virtual void BtnDel1Click() = 0;
    virtual void Button1Click() = 0;
    bool eventFilter(QObject* o, QEvent* e) override;
};
