#pragma once
// The pages and controls the address forms share: the entry form and its variants for the duplicate
// list and the defaults record build on it. Controls carry the object names of the field map, so
// that the lookups, the field map and tests find them by name.
#include "addresses/Feldzuordnung.h"
#include "platform/ui/Form.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class DateField;
}

class Adressformular : public ui::Form {
    Q_OBJECT
public:
    // Which parts a variant shows.
    struct Teile {
        bool titel = true;    // title combo and its button
        bool notizen = true;  // "Sonstiges" on "Seite 2" and the page "Notiz"
        bool bild = true;     // picture path and its button
        bool umsatz = false;  // sales figure shown on "Seite 3"
        bool lUmsatz = false; // date of the last sale shown on "Seite 3"
        bool kdNr = true;     // customer number shown
    };
    explicit Adressformular(const Teile& teile, QWidget* owner = nullptr);

    QPushButton* BitBtnSpn1 = nullptr;
    QPushButton* BitBtnAbr1 = nullptr;
    QTabWidget* TPageControl1 = nullptr;
    QWidget *Seite1 = nullptr, *Seite2 = nullptr, *Seite4 = nullptr, *TabEingene1 = nullptr,
            *TabSheet1 = nullptr, *TabBild1 = nullptr;

    // A control of the field map by object name, typed.
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    ui::DateField* datum(const QString& name) const;
    QCheckBox* haken(const QString& name) const;
    QPlainTextEdit* memo(const QString& name) const;
    // The label beside a control.
    QLabel* label(const QString& control) const;

    // The captions of the 24 own-field labels.
    void setEigeneLabels(const QStringList& namen);
    // Empties the controls (texts, combos, checks, notes; dates empty, "letzter Besuch" today).
    void ResetForm();
    // Limits every edit to the width of its column in the table the form writes.
    void laengenBegrenzen(const db::FieldDefs& spalten);
    // Shows the first page and focuses "Firma 1".
    void ersteSeite();

protected:
    // The first showing runs FormActivate; a database error there becomes a message beginning with
    // ladeFehlerText().
    void showEvent(QShowEvent* e) override;
    virtual QString ladeFehlerText() const;

    Teile m_teile;

private:
    QWidget* seite(const QString& name, const QString& caption);
    QHash<QString, QLabel*> m_labels;
};
