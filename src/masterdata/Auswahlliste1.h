#pragma once
// The list dialog of a pick list: a read-only grid of the table's texts with new, change, delete,
// take over and back, configured per list (stammlisten::Stammliste). Tag 1 after a row was taken over,
// its text in AuswahlText (the reason texts: MemoText; countries also AuswahlKurz); 0 otherwise.
// On an empty table change, delete and take over do nothing.
#include "masterdata/Listendialog.h"
#include "masterdata/Stammlisten.h"

class TAuswahlliste1 : public Listendialog {
    Q_OBJECT
public:
    explicit TAuswahlliste1(const stammlisten::Stammliste& art, QWidget* owner = nullptr);

    const stammlisten::Stammliste& art() const { return m_art; }
    db::Table& tabelle() const override { return m_art.tabelle(); }

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow() override;
    void BtnNeu1Click() override;
    void BtnEdit1Click() override;
    void BtnDel1Click() override;
    void Button1Click() override;
    void eintrag(int tag);
    void sortiere();

    stammlisten::Stammliste m_art;
    QString m_alterIndex;
    bool m_indexGesetzt = false;
};
