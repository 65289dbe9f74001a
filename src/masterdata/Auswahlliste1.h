#pragma once
// The list dialog of a pick list: a read-only grid of the table's texts with new, change, delete,
// take over and back, configured per list (stammlisten::Stammliste). Tag 1 after a row was taken over,
// its text in AuswahlText (the reason texts: MemoText; countries also AuswahlKurz); 0 otherwise.
// On an empty table change, delete and take over do nothing.
#include "masterdata/Stammlisten.h"
#include "platform/ui/Form.h"

class QPushButton;
class QWidget;
namespace grid {
class DataGrid;
}

class TAuswahlliste1 : public ui::Form {
    Q_OBJECT
public:
    explicit TAuswahlliste1(const stammlisten::Stammliste& art, QWidget* owner = nullptr);

    const stammlisten::Stammliste& art() const { return m_art; }
    db::Table& tabelle() const { return m_art.tabelle(); }

    grid::DataGrid* DBGrid1;
    QWidget* Panel2;
    QPushButton* BtnNeu1;
    QPushButton* BtnEdit1;
    QPushButton* BtnDel1;
    QPushButton* Button1; // take over
    QPushButton* BtnAbr1; // back

    void UpdateButtons();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void BtnNeu1Click();
    void BtnEdit1Click();
    void BtnDel1Click();
    void Button1Click();
    void eintrag(int tag);
    void sortiere();

    stammlisten::Stammliste m_art;
    QString m_alterIndex;
    bool m_indexGesetzt = false;
};
