#pragma once
// "Datenabgleich - Feldeinstellungen": one transfer-mode combo per field in four columns, written into
// this workstation's FDag1 row by "&OK"; "alle &Ändern" sets them all at once.
#include "platform/ui/Form.h"

#include <QMap>

class QComboBox;
class QLabel;
class QPushButton;
namespace db {
class Database;
}

class TDagFeldEinstellung1 : public ui::Form {
    Q_OBJECT
public:
    // `lokal`: the workstation database with FDag1; `eigene`: labels of the own columns 1 .. 24.
    TDagFeldEinstellung1(db::Database& lokal, const QStringList& eigene, QWidget* owner = nullptr);

    QPushButton *BtnSp1, *BtnAbr1, *BitBtn2;
    QMap<int, QComboBox*> LUCombo; // by combo number 1 .. 76
    QMap<int, QLabel*> labels;

    void FeldEinstellungenLaden();
    void BtnSp1Click();
    void AenderAlleFelder1Click();
    void AlleFelderSetzen(int modus);

protected:
    void FormActivate() override;

private:
    db::Database& m_lokal;
    QMap<int, int> m_geladen; // stored values outside 0 .. 4, kept when their combo is left alone
};
