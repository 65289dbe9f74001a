#pragma once
// The field tables of the contact cards: edit, label, column, button and command, and where each
// field stands. Each button reads its column afresh from the source row when it is pressed.
#include "records/Kontaktkarte.h"

namespace kontaktkarte {

// Address cards of the resubmission list and the sales views: pairs of fields, then the mail and web
// addresses one below the other, wide.
inline constexpr Feld kKontaktdaten[] = {
    {"AdvEdit18", "Firma 1", "Firma1", nullptr, Befehl::Keiner, 0, 0},
    {"AdvEdit17", "Firma 2", "Firma2", nullptr, Befehl::Keiner, 0, 1},
    {"AdvEdit6", "Vorname", "Vorname", nullptr, Befehl::Keiner, 1, 0},
    {"AdvEdit2", "Name", "Name", nullptr, Befehl::Keiner, 1, 1},
    {"AdvEdit3", "Land", "Land", nullptr, Befehl::Keiner, 2, 0},
    {"AdvEdit4", "Plz", "Plz", nullptr, Befehl::Keiner, 2, 1},
    {"AdvEdit5", "Ort", "Ort", nullptr, Befehl::Keiner, 3, 0},
    {"AdvEdit7", "Straße", "Strasse", nullptr, Befehl::Keiner, 3, 1},
    {"AdvEdit8", "Fon 1", "Fon1", "SpeedButton8", Befehl::Waehlen, 4, 0},
    {"AdvEdit9", "Fon 2", "Fon2", "SpeedButton4", Befehl::Waehlen, 4, 1},
    {"AdvEdit10", "Fax 1", "Fax1", nullptr, Befehl::Keiner, 5, 0},
    {"AdvEdit11", "Fax 2", "Fax2", nullptr, Befehl::Keiner, 5, 1},
    {"AdvEdit12", "Mobil 1", "Mobil1", "SpeedButton5", Befehl::Waehlen, 6, 0},
    {"AdvEdit13", "Mobil 2", "Mobil2", "SpeedButton6", Befehl::Waehlen, 6, 1},
    {"AdvEdit14", "eMail 1", "EMail1", "SpeedButton1", Befehl::Mail, 7, 0, true},
    {"AdvEdit15", "eMail 2", "EMail2", "SpeedButton2", Befehl::Mail, 8, 0, true},
    {"AdvEdit16", "Internet 1", "Internet1", "SpeedButton3", Befehl::Web, 9, 0, true},
    {"AdvEdit1", "Internet 2", "Internet2", "SpeedButton7", Befehl::Web, 10, 0, true},
};

// The card of a task's address: the firm lines on top, then pairs of fields.
inline constexpr Feld kKundedaten[] = {
    {"AdvEdit18", "Firma 1", "Firma1", nullptr, Befehl::Keiner, 0, 0},
    {"AdvEdit17", "Firma 2", "Firma2", nullptr, Befehl::Keiner, 0, 1},
    {"AdvEdit6", "Vorname", "Vorname", nullptr, Befehl::Keiner, 1, 0},
    {"AdvEdit2", "Name", "Name", nullptr, Befehl::Keiner, 1, 1},
    {"AdvEdit7", "Straße", "Strasse", nullptr, Befehl::Keiner, 2, 0},
    {"AdvEdit3", "Land", "Land", nullptr, Befehl::Keiner, 2, 1},
    {"AdvEdit4", "Plz", "Plz", nullptr, Befehl::Keiner, 3, 0},
    {"AdvEdit5", "Ort", "Ort", nullptr, Befehl::Keiner, 3, 1},
    {"AdvEdit8", "Fon 1", "Fon1", "SpeedButton8", Befehl::Waehlen, 4, 0},
    {"AdvEdit9", "Fon 2", "Fon2", "SpeedButton4", Befehl::Waehlen, 4, 1},
    {"AdvEdit10", "Fax 1", "Fax1", nullptr, Befehl::Keiner, 5, 0},
    {"AdvEdit11", "Fax 2", "Fax2", nullptr, Befehl::Keiner, 5, 1},
    {"AdvEdit12", "Mobil 1", "Mobil1", "SpeedButton5", Befehl::Waehlen, 6, 0},
    {"AdvEdit13", "Mobil 2", "Mobil2", "SpeedButton6", Befehl::Waehlen, 6, 1},
    {"AdvEdit14", "eMail 1", "EMail1", "SpeedButton1", Befehl::Mail, 7, 0},
    {"AdvEdit15", "eMail 2", "EMail2", "SpeedButton2", Befehl::Mail, 7, 1},
    {"AdvEdit16", "Internet 1", "Internet1", "SpeedButton3", Befehl::Web, 8, 0},
    {"AdvEdit1", "Internet 2", "Internet2", "SpeedButton7", Befehl::Web, 8, 1},
};

// The card of a contact person: "Abteilung" in place of the two firm lines.
inline constexpr Feld kAnsprechpartner[] = {
    {"AdvEdit17", "Abteilung", "Abteilung", nullptr, Befehl::Keiner, 0, 0, true},
    {"AdvEdit6", "Vorname", "Vorname", nullptr, Befehl::Keiner, 1, 0},
    {"AdvEdit2", "Name", "Name", nullptr, Befehl::Keiner, 1, 1},
    {"AdvEdit7", "Straße", "Strasse", nullptr, Befehl::Keiner, 2, 0},
    {"AdvEdit3", "Land", "Land", nullptr, Befehl::Keiner, 2, 1},
    {"AdvEdit4", "Plz", "Plz", nullptr, Befehl::Keiner, 3, 0},
    {"AdvEdit5", "Ort", "Ort", nullptr, Befehl::Keiner, 3, 1},
    {"AdvEdit8", "Fon 1", "Fon1", "SpeedButton8", Befehl::Waehlen, 4, 0},
    {"AdvEdit9", "Fon 2", "Fon2", "SpeedButton4", Befehl::Waehlen, 4, 1},
    {"AdvEdit10", "Fax 1", "Fax1", nullptr, Befehl::Keiner, 5, 0},
    {"AdvEdit11", "Fax 2", "Fax2", nullptr, Befehl::Keiner, 5, 1},
    {"AdvEdit12", "Mobil 1", "Mobil1", "SpeedButton5", Befehl::Waehlen, 6, 0},
    {"AdvEdit13", "Mobil 2", "Mobil2", "SpeedButton6", Befehl::Waehlen, 6, 1},
    {"AdvEdit14", "eMail 1", "eMail1", "SpeedButton1", Befehl::Mail, 7, 0},
    {"AdvEdit15", "eMail 2", "eMail2", "SpeedButton2", Befehl::Mail, 7, 1},
    {"AdvEdit16", "Internet 1", "Internet1", "SpeedButton3", Befehl::Web, 8, 0},
    {"AdvEdit1", "Internet 2", "Internet2", "SpeedButton7", Befehl::Web, 8, 1},
};

} // namespace kontaktkarte
