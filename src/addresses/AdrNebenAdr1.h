#pragma once
// "Nebenadressen": the secondary addresses of one main address (AktAdr1Lfdnr) in <file>Nn
// (NebenTabellenName), read-only in a grid, with new, change and delete through the entry form.
#include "platform/ui/Form.h"

class QToolButton;
namespace grid {
class DataGrid;
}

class TAdrNebenAdr1 : public ui::Form {
    Q_OBJECT
public:
    explicit TAdrNebenAdr1(QWidget* owner = nullptr);

    QToolButton* SpBtnNeu1;
    QToolButton* SBtnEdit1;
    QToolButton* SBtnDel1;
    QToolButton* SBtnEnde1;
    grid::DataGrid* DBGrid1;

    void RunNebenAdrQuery();
    void UpdateButtons();
    qint64 zeilen() const { return m_zeilen; }
    void SpBtnNeu1Click();
    void SBtnEdit1Click();
    void SBtnDel1Click();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void eingabe(int tag, const QString& caption);
    void RestoreGridLayout();
    void StoreGridLayout();

    qint64 m_zeilen = 0;
};

extern TAdrNebenAdr1* AdrNebenAdr1;
