#pragma once
// "Feldnamen ändern": new names for the 24 own columns of the open address file. Slot k (1 .. 24) is
// entry k of the file's fielddef1 row and the main table's column at position 52 + k; its old name
// stands grey and read-only beside the edit of its new name.
#include "platform/ui/Form.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class TAenderFName1 : public ui::Form {
    Q_OBJECT
public:
    // `namen`: entries 1 .. 24 of the file's fielddef1 row.
    TAenderFName1(const QString& datei, const QStringList& namen, QWidget* owner = nullptr);

    void FormActivate() override;
    void LoadFieldNames();
    void BtnOk1Click();
    // The whole OK: checks, then rows and columns together; false when refused or failed.
    bool RenameOwnFields();
    bool CheckNewNames();
    bool CheckDuplicateNames();

    // Names of the own columns before and after the last successful OK (empty before one).
    QStringList spaltenVorher() const { return m_vorher; }
    QStringList spaltenNachher() const { return m_nachher; }

    QLineEdit* altEdit(int slot) const;
    QLineEdit* neuEdit(int slot) const;

    // cxTextEdit1 .. cxTextEdit48 (old names 1 .. 12, new 1 .. 12, old 13 .. 24, new 13 .. 24).
    QList<QLineEdit*> cxTextEdit;
    QPushButton* BtnOk1 = nullptr;
    QPushButton* BtnAbr1 = nullptr;

private:
    QStringList neueNamen() const;
    QString m_datei;
    QStringList m_namen;
    QStringList m_vorher, m_nachher;
};
