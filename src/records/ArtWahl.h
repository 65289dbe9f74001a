#pragma once
// The kind pick lists, one class configured per member: TKoArt1 and TKoArt2 over the contact kinds
// (a1kat), TDokArt1 over the document kinds (a1da). Each reads its kind table itself, sorted by Text,
// and lets the user add, change, delete and take over a kind. Taking over leaves Tag 1 and the kind
// in AuswahlText; back (Esc) leaves Tag 0 and AuswahlText empty. Kinds added, changed or deleted stay
// so whatever the list's result. Opened through the window register by class name (owner only).
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QPushButton;
namespace grid {
class DataGrid;
}

class TArtWahl : public ui::Form {
    Q_OBJECT
public:
    enum class Mitglied { KoArt1, KoArt2, DokArt1 };

    grid::DataGrid* cxGrid1; // DBGrid1 in TKoArt2
    QPushButton* NewDokArt1; // BtnNeu1 in TKoArt2
    QPushButton* BtnDel1;
    QPushButton* BtnEdit1;
    QPushButton* BtnUebernahme1; // Button1 in TKoArt2
    QPushButton* cxButton4;      // back; BtnAbr1 in TKoArt2
    db::Query tabelle;           // the kind table, sorted by Text

    // False when the kind table could not be read (the message was shown).
    bool geoeffnet() const { return m_geoeffnet; }

    void NewDokArt1Click();
    void BtnDel1Click();
    void BtnEdit1Click();
    void BtnUebernahme1Click();
    void UpdateButtons();

    // Shows the list of that member modally; its Tag (1: a kind was taken), or 0.
    static int zeige(Mitglied mitglied, QWidget* owner);

protected:
    TArtWahl(Mitglied mitglied, QWidget* owner);
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void FormShow() override;
    void eintrag(int tag);

    Mitglied m_mitglied;
    bool m_geoeffnet = false;
};

class TKoArt1 : public TArtWahl {
    Q_OBJECT
public:
    explicit TKoArt1(QWidget* owner = nullptr) : TArtWahl(Mitglied::KoArt1, owner) {}
};
class TKoArt2 : public TArtWahl {
    Q_OBJECT
public:
    explicit TKoArt2(QWidget* owner = nullptr) : TArtWahl(Mitglied::KoArt2, owner) {}
};
class TDokArt1 : public TArtWahl {
    Q_OBJECT
public:
    explicit TDokArt1(QWidget* owner = nullptr) : TArtWahl(Mitglied::DokArt1, owner) {}
};
