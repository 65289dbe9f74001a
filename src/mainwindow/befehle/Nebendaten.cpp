// The buttons of the detail tabs (documents, contacts, contact persons) and the note of the current
// address. Their handlers come with the records library, which registers each under the row's name.
#include "mainwindow/befehle/Befehl.h"

namespace befehle {

namespace {
constexpr int kDanach = kDetailsNeu | kListeNeu;
// clang-format off
const Befehl kZeilenNebendaten[] = {
    // objectName, caption, right, handler, enabled when, windows, -, -, -, condition, afterwards
    {"SpeedButton10", "Neu", 101, "SpeedButton10", Freigabe::Immer, "TNewDokument1", nullptr, 0, nullptr, listeOffen, kDanach | kListeFokus},
    {"SpeedButton14", "Bearbeiten", 101, "SpeedButton14", Freigabe::Immer, "TNewDokument1", nullptr, 0, nullptr, listeOffen, kDanach | kListeFokus},
    {"SpeedButton15", "Löschen", 101, "SpeedButton15", Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton63", "Aufrufen", 101, "SpeedButton63", Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, 0},
    {"SpeedButton66", "Aufruf altern.", 101, "SpeedButton66", Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, 0},
    {"SpeedButton17", "Neu", 102, "SpeedButton17", Freigabe::Immer, "TNewKontakt1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton61", "Bearbeiten", 102, "SpeedButton61", Freigabe::Immer, "TNewKontakt1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton62", "Löschen", 102, "SpeedButton62", Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton21", "Neu", 104, "SpeedButton21", Freigabe::Immer, "TNeuAnsprechPart1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton22", "Bearbeiten", 104, "SpeedButton22", Freigabe::Immer, "TNeuAnsprechPart1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton23", "Löschen", 104, "SpeedButton23", Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    // double click on the note, Alt+N in the list
    {"cxDBMemo2DblClick", "Notiz bearbeiten", keinRecht, "cxDBMemo2DblClick", Freigabe::Immer, "TZeigeMemo1", nullptr, 0, nullptr, listeOffen, kListeNeu},
};
// clang-format on
} // namespace

const std::span<const Befehl> kNebendaten{kZeilenNebendaten};

} // namespace befehle
