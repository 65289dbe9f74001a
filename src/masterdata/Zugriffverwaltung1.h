#pragma once
// "Zugriffverwaltung": the rights of the editor named in AuswahlText, one check box per right of
// the rights table (core/Zugriff.h), on pages. Works on tblZgr2 of the library's module (Modul.h),
// opened by the caller; saving the own rights of the editor logged in here updates WD of a1pro at once.
#include "platform/ui/Form.h"

#include <QList>

class QCheckBox;
class QPushButton;
class QTabWidget;

class TZugriffverwaltung1 : public ui::Form {
    Q_OBJECT
public:
    explicit TZugriffverwaltung1(QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    QPushButton* BtnGesamt1;
    QPushButton* BtnDeaktivieren1;

    // The check box of a field of zugr1, or null.
    QCheckBox* box(const QString& feld) const;

protected:
    void FormShow() override;

private:
    void SetAllChecks(bool an);
    void LoadRightsChecks();
    void SaveRightsChecks();
    void BtnSp1Click();

    struct Haken {
        QString feld;
        QCheckBox* box;
    };
    QList<Haken> m_haken;
    bool m_zeileGefunden = false;
};

extern TZugriffverwaltung1* Zugriffverwaltung1;
