#pragma once
// The name dialog of a saved entry ("Filter speichern"): name and description of the entry to be
// appended to the table the caller opened on a slot. OK refuses an empty name and one the table
// holds already in any case ("kunden" beside "Kunden"); then Tag 1. "zur Zeit gespeicherte Filter
// zeigen" lists the saved entries, where they can be deleted.
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Table;
}

class TSpeicherFilter1 : public ui::Form {
    Q_OBJECT
public:
    explicit TSpeicherFilter1(db::Table& tabelle, QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* AdvEdit1; // name
    QLabel* Label2;
    QLineEdit* AdvEdit2; // description
    QPushButton* Button1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    QString name() const;
    QString beschreibung() const;

    void BtnSp1Click();
    void Button1Click();

protected:
    // The texts that differ for the saved statements (TSpeicherSQL1).
    struct Texte {
        QString nameSpalte;   // the table's column of the name
        QString vorhanden;    // before the name of a taken one
        QString nachher;      // after it
        bool vorhandenFehler; // an error box (else information)
        QString keine;        // no entry saved
        QString listeCaption;
    };
    TSpeicherFilter1(db::Table& tabelle, const Texte& texte, QWidget* owner);

    void FormActivate() override;

private:
    db::Table& m_tabelle;
    Texte m_texte;
};
