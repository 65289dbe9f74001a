#pragma once
// "Nebenadressen": the secondary addresses of one main address in <file>Nn, read-only in a grid, with
// new, change and delete through the entry form. Its opener hands the address file, the main address's
// key and its link number; the window reads the rows into a query of its own.
#include "platform/ui/Form.h"

#include <memory>

class QToolButton;
namespace db {
class Query;
}
namespace grid {
class DataGrid;
}

class TAdrNebenAdr1 : public ui::Form {
    Q_OBJECT
public:
    // `datei` the address file, `lfdnr` the main address's key there (-1: none), `adr1Lfdnr` its link
    // number (0: none yet; the entry form draws one on the first save).
    TAdrNebenAdr1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner = nullptr);
    ~TAdrNebenAdr1() override;

    QToolButton* SpBtnNeu1;
    QToolButton* SBtnEdit1;
    QToolButton* SBtnDel1;
    QToolButton* SBtnEnde1;
    grid::DataGrid* DBGrid1;

    void RunNebenAdrQuery();
    void UpdateButtons();
    qint64 zeilen() const { return m_zeilen; }
    // The secondary-address table <file>Nn and the link number the rows are listed under.
    QString tabelle() const;
    qint64 adr1Lfdnr() const { return m_adr1Lfdnr; }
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

    QString m_datei;
    qint64 m_lfdnr = -1;
    qint64 m_adr1Lfdnr = 0;
    std::unique_ptr<db::Query> m_liste;
    qint64 m_zeilen = 0;
};

extern TAdrNebenAdr1* AdrNebenAdr1;
