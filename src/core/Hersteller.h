#pragma once
// The maker's contact data (support address of messages, the about box, the help menu): settings
// of the installation (belvana.ini, section [Hersteller]); empty until the installation sets them.
#include <QString>

struct Hersteller {
    QString name, anschrift, land, telefon, email, internet;
    static Hersteller lesen();
};
