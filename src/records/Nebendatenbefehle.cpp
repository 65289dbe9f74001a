// The buttons of the detail tabs (documents, contacts, contact persons) and the note of the current
// address.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Nebendaten.h"
#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
using nebendaten::Tab;
constexpr int kDanach = kDetailsNeu | kListeNeu;
// clang-format off
const Befehl kZeilen[] = {
    // objectName, caption, right, handler, enabled when, windows, -, -, -, condition, afterwards
    {"SpeedButton10", "Neu", 101, [](TSeite01& w) { nebendaten::neu(w, Tab::Dokumente); }, Freigabe::Immer, "TNewDokument1", nullptr, 0, nullptr, listeOffen, kDanach | kListeFokus},
    {"SpeedButton14", "Bearbeiten", 101, [](TSeite01& w) { nebendaten::bearbeiten(w, Tab::Dokumente); }, Freigabe::Immer, "TNewDokument1", nullptr, 0, nullptr, listeOffen, kDanach | kListeFokus},
    {"SpeedButton15", "Löschen", 101, [](TSeite01& w) { nebendaten::loeschen(w, Tab::Dokumente); }, Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton63", "Aufrufen", 101, nebendaten::aufrufen, Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, 0},
    {"SpeedButton66", "Aufruf altern.", 101, nebendaten::aufrufAlternativ, Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, 0},
    {"SpeedButton17", "Neu", 102, [](TSeite01& w) { nebendaten::neu(w, Tab::Kontakte); }, Freigabe::Immer, "TNewKontakt1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton61", "Bearbeiten", 102, [](TSeite01& w) { nebendaten::bearbeiten(w, Tab::Kontakte); }, Freigabe::Immer, "TNewKontakt1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton62", "Löschen", 102, [](TSeite01& w) { nebendaten::loeschen(w, Tab::Kontakte); }, Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton21", "Neu", 104, [](TSeite01& w) { nebendaten::neu(w, Tab::Ansprechpartner); }, Freigabe::Immer, "TNeuAnsprechPart1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton22", "Bearbeiten", 104, [](TSeite01& w) { nebendaten::bearbeiten(w, Tab::Ansprechpartner); }, Freigabe::Immer, "TNeuAnsprechPart1", nullptr, 0, nullptr, listeOffen, kDanach},
    {"SpeedButton23", "Löschen", 104, [](TSeite01& w) { nebendaten::loeschen(w, Tab::Ansprechpartner); }, Freigabe::Immer, nullptr, nullptr, 0, nullptr, listeOffen, kDanach},
    // double click on the note, Alt+N in the list
    {"cxDBMemo2DblClick", "Notiz bearbeiten", keinRecht, nebendaten::notiz, Freigabe::Immer, "TZeigeMemo1", nullptr, 0, nullptr, listeOffen, kListeNeu},
};
// clang-format on
} // namespace

const std::span<const Befehl> kNebendaten{kZeilen};

} // namespace befehle
