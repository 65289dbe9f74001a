// Edit menu "&Markieren": the flags of the current and of all listed addresses.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName                               caption                                         right  handler  enabled when
    {"Markierenumkehren1",                      "&Markieren umkehren",                          8,     nullptr, Freigabe::Immer},
    {"alleMarkierungenumkehren1",               "a&lle Markierungen umkehren",                  8,     nullptr, Freigabe::Immer},
    {"alleMarkierungenzurcksetzen1",            "all&e Markierungen zurücksetzen",              8,     nullptr, Freigabe::Immer},
    {"Serienbriefmarkierungumkehren1",          "&Serienbriefmarkierung umkehren",              8,     nullptr, Freigabe::Immer},
    {"alleSerienbriefmarkierungumkehren1",      "alle Se&rienbriefmarkierung umkehren",         8,     nullptr, Freigabe::Immer},
    {"alleSerienbriefmarkierungzurcksetzen1",   "alle Ser&ienbriefmarkierung zurücksetzen",     8,     nullptr, Freigabe::Immer},
    {"SerienbriefmarkierungfralleDatenstze1",   "Serie&nbriefmarkierung für alle Datensätze",   8,     nullptr, Freigabe::Immer},
    {"Sperreumkehren1",                         "S&perre umkehren",                             8,     nullptr, Freigabe::Immer},
    {"alleSperrenumkehren1",                    "alle Sperren &umkehren",                       8,     nullptr, Freigabe::Immer},
    {"alleSperrenzurcksetzen1",                 "alle Sperren &zurücksetzen",                   8,     nullptr, Freigabe::Immer},
    {"alleDatenstzesperren1",                   "alle Datensätze sperren",                      8,     nullptr, Freigabe::Immer},
    {"SerieneMailumkehren1",                    "Serien-eMail um&kehren",                       8,     nullptr, Freigabe::Immer},
    {"alleSerieneMailumkehren1",                "alle Serien-eMail umkehr&hren",                8,     nullptr, Freigabe::Immer},
    {"alleSerieneMaizurcksetzenl1",             "&alle Serien-eMail zurücksetzen",              8,     nullptr, Freigabe::Immer},
};
// clang-format on
} // namespace

const std::span<const Befehl> kMarkierung{kZeilen};

} // namespace befehle
