#pragma once
// "Feldinhalt ersetzen": replaces text in one column of the listed addresses (TCNFeld1), of the listed
// addresses of one group (TChangeNGruppe1), or in one of the two text columns of every document of the
// file (TCNFeld2, "Dokumente"). The rows come from data module 1: the list, the group table and the
// documents table the opening command prepared. Each hit is written at once or after the confirmation
// TFeldInhaltUe1.
#include "fields/FeldDialog.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;

class TErsetzenDialog : public FeldDialog {
    Q_OBJECT
public:
    enum class Art { Liste, Gruppe, Dokumente };

    QComboBox* AdvComboBox1; // the column (Liste, Dokumente) or the group (Gruppe)
    QComboBox* AdvComboBox2; // the column (Gruppe); null otherwise
    QLineEdit* AdvEdit1;     // "alter Feldinhalt"
    QLineEdit* AdvEdit2;     // the new text
    QCheckBox* CheckBox1;    // "Feldinhalt immer überschreiben"
    QCheckBox* CheckBox2;    // "Feldinhalt komplett ersetzen"
    QCheckBox* CheckBox3;    // "Groß-/Kleinschreibung beachten"

    // "&OK": refuses an empty new text, else replaces and closes.
    void BtnSp1Click();
    // Asks through TFeldInhaltUe1; "&immer ersetzen" ticks CheckBox1.
    bool ConfirmReplace(const QString& spalte, const QString& suche, const QString& wert,
                        const QHash<QString, QString>& adresse);

protected:
    TErsetzenDialog(Art art, QWidget* owner);
    void FormActivate() override;

private:
    QComboBox* spaltenBox() const;
    Art m_art;
};

class TCNFeld1 : public TErsetzenDialog {
    Q_OBJECT
public:
    explicit TCNFeld1(QWidget* owner = nullptr) : TErsetzenDialog(Art::Liste, owner) {}
};

class TChangeNGruppe1 : public TErsetzenDialog {
    Q_OBJECT
public:
    explicit TChangeNGruppe1(QWidget* owner = nullptr) : TErsetzenDialog(Art::Gruppe, owner) {}
};

class TCNFeld2 : public TErsetzenDialog {
    Q_OBJECT
public:
    explicit TCNFeld2(QWidget* owner = nullptr) : TErsetzenDialog(Art::Dokumente, owner) {}
};
