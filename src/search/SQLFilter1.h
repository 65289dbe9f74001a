#pragma once
// "Filter": up to ten rows of field, comparison and value, joined by "und" or "oder", replace the
// address list with the addresses that meet them. The rows can be saved under a name in the file's
// table <file>gf and loaded again. Tag 1 only when OK applied a filter that found addresses.
#include "platform/ui/Form.h"
#include "search/Filteranweisung.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class TSQLFilter1 : public ui::Form {
    Q_OBJECT
public:
    explicit TSQLFilter1(const QString& datei, QWidget* owner = nullptr);

    // The boxes of one row; row 1 has no connector.
    struct Reihe {
        QComboBox* verknuepfung = nullptr;
        QComboBox* feld = nullptr;
        QComboBox* vergleich = nullptr;
        QLineEdit* wert = nullptr;
    };
    std::array<Reihe, 10> reihen;

    QPushButton* BitBtn1; // load
    QPushButton* BtnSp1;  // OK
    QPushButton* BtnDel1; // reset the rows
    QPushButton* BtnAbr1;
    QPushButton* BitBtn2; // save

    void FillFieldCombos();
    void ClearFieldCombos();
    void ResetRows();
    // The rows as their boxes stand.
    QList<suchfilter::Zeile> zeilen() const;
    void setzeZeilen(const QList<suchfilter::Zeile>& zeilen);

    // Builds the statement from the rows and, when a row counts, applies it; true when the list now
    // shows at least one address.
    bool BuildWhereClause();
    bool ApplyFilter(const liste::Anweisung& anweisung);

    void BtnSp1Click();
    void BtnDel1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // Appends the rows to the table open on the slot under that name; restores them from its row.
    void StoreFilterRows(const QString& name, const QString& beschreibung);
    void RestoreFilterRows();

protected:
    void FormActivate() override;

private:
    QString m_datei;
    QStringList m_spalten;
};
