#pragma once
// The maker's contact data: settings of the installation (belvana.ini beside the program,
// section [Hersteller]); empty until the installation sets them.
#include <QString>

struct Hersteller {
    QString name, anschrift, land, telefon, email, internet;
    static Hersteller lesen();
};
