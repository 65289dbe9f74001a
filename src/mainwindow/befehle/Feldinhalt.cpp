// Edit menu: replacing, adding to and resetting field contents over the list.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName     caption            right  handler  enabled when
    {"nachGruppe1",   "&nach Gruppe...", 9,     nullptr, Freigabe::Immer},
    {"Feld1",         "&Feld...",        9,     nullptr, Freigabe::Immer},
    {"Dokumente1",    "&Dokumente...",   9,     nullptr, Freigabe::Immer},
    {"nachGruppe2",   "&nach Gruppe...", 10,    nullptr, Freigabe::Immer},
    {"Feld2",         "&Feld...",        10,    nullptr, Freigabe::Immer},
    {"nachGruppe3",   "&nach Gruppe...", 11,    nullptr, Freigabe::Immer},
    {"Feld3",         "&Feld...",        11,    nullptr, Freigabe::Immer},
};
// clang-format on
} // namespace

const std::span<const Befehl> kFeldinhalt{kZeilen};

} // namespace befehle
