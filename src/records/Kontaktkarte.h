#pragma once
// The read-only contact card: the contact data of one row of a cursor the caller has positioned, with a
// button beside each e-mail address, web address and telephone number. The four cards of the program
// are one widget driven by a table of fields; each card gives its own table, caption and way of dialling.
#include "platform/ui/Form.h"

#include <QList>
#include <QString>

#include <span>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class DataSet;
}

namespace kontaktkarte {

enum class Befehl { Keiner, Mail, Web, Waehlen };

// How a card dials: the dialler program of the settings gets the number on the clipboard, or the
// desktop's telephony gets a tel: address.
enum class Waehlweg { Wahlhilfe, Telefonie };

// One field of a card: its edit, label and column, and the button beside it (nullptr: none) with its
// command. It stands in row `zeile`, column `spalte` (0 or 1) of the card's raster, over both columns
// when `breit`.
struct Feld {
    const char* edit;
    const char* label;
    const char* spalte;
    const char* knopf;
    Befehl befehl;
    int zeile;
    int rasterSpalte;
    bool breit = false;
};

// The rights the commands ask, as the main window's dial, mail and web commands do.
inline constexpr int kRechtWaehlen = 13;
inline constexpr int kRechtMail = 14;
inline constexpr int kRechtWeb = 15;

// The text of the column in the current row; empty for a closed or empty cursor or a missing column.
QString spaltenText(db::DataSet& quelle, const QString& spalte);

// Runs a button's command on the column, read now from the current row: asks the right, then opens the
// mail program or the web address, or dials. An empty column does nothing.
void fuehreAus(db::DataSet& quelle, const QString& spalte, Befehl befehl, Waehlweg weg);

} // namespace kontaktkarte

class TKontaktkarte : public ui::Form {
    Q_OBJECT
public:
    TKontaktkarte(db::DataSet& quelle, std::span<const kontaktkarte::Feld> felder, kontaktkarte::Waehlweg weg,
                  const QString& caption, const QString& name, QWidget* owner);

    QPushButton* BtnOk1;

    // Fills every edit with the text of its column of the source row and redraws the card.
    void ShowKontaktdaten();

    db::DataSet& quelle() const { return m_quelle; }

private:
    void FormShow() override;
    void knopf(const kontaktkarte::Feld& f);

    struct Eintrag {
        QLineEdit* edit;
        QString spalte;
    };
    db::DataSet& m_quelle;
    kontaktkarte::Waehlweg m_weg;
    QList<Eintrag> m_edits;
};
