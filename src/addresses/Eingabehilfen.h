#pragma once
// What the address forms do between their activation and their save: the combo boxes filled from the
// pick lists, the "..." buttons to the lists and to the postcode register, the postcode lookup, the
// search values, text snippets on Ctrl+V, the "&Weiter " page stepping and the picture chooser.
// It attaches to a form whose controls carry the object names of the field map (AdvEdit1,
// AdvComboBox1, Button4 ...) and works on whatever of them the form has.
#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QEvent;
class QLineEdit;
class QWidget;

namespace ui {
class Form;
}

namespace eingabe {

// A combo box of the forms with its pick list.
struct Auswahlfeld {
    const char* combo;   // AdvComboBox1 ...
    const char* knopf;   // its "..." button
    const char* tabelle; // the pick-list table in ADRDAT
    const char* liste;   // class of the list dialog
};
const QList<Auswahlfeld>& auswahlfelder();

// The control that takes a snippet of this number, or nullptr.
const char* textbausteinFeld(int nummer);
// The snippet number of a control: its own, none (0) for the picture path, else 7 ("Nachname").
int textbausteinNummer(const QString& control);

// The search value built when the source field `quelle` (0 Firma 1 ... 5 Nachname, 8 Gruppe) is left
// with `text`, for the setting `name` (SWA or SWB, compared exactly); nothing when they do not match.
std::optional<QString> suchwert(const QString& name, int quelle, const QString& text, const QString& vorname);

// The short code (Kurz of a1lan) of a country by its full text, ignoring case; empty when the text is
// empty or no country has it.
QString landKurz(const QString& land);

// Loads the German sort order of the pick lists beside the window: its first use in a session reads
// the collation data of the system's Unicode library, which a busy disk makes a wait of the window.
void sortierungVorladen();

} // namespace eingabe

class Eingabehilfen : public QObject {
    Q_OBJECT
public:
    // The main entry form has the title list, the snippets, the picture chooser, and asks for a country
    // before a postcode lookup; the secondary-address form looks up with the country's short code.
    enum class Form { Hauptadresse, Nebenadresse };
    Eingabehilfen(ui::Form* form, Form art);

    void FillLookupCombos();
    // Refills one combo box from its table; the typed text stays.
    void fuelle(QComboBox* combo, const QString& tabelle);
    // The "..." button of a combo box: the pick list, then the combo refilled and the text taken.
    void zeigeAuswahl(const eingabe::Auswahlfeld& feld);
    void PlzRegisterZeigen(); // "..." beside "Plz"
    // The lookup of the typed postcode; `land` is the text of "Land".
    void LookupPlzOrt(const QString& land, const QString& plz);
    void BuildSuchwerte(int quelle, const QString& text);
    void InsertGlobVorgabe(int nummer);
    void BildWaehlen(); // "..." beside "Pfad zum Kundenbild"
    void weiter(QWidget* knopf);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* feld(const char* name) const;
    QLineEdit* edit(const char* name) const;
    void setzeText(QWidget* w, const QString& text);
    void weiterMitTab(QWidget* w);
    bool einstellung(const char* feld) const;
    QString einstellungText(const char* feld) const;

    ui::Form* m_form;
    Form m_art;
};
