// The buttons of the detail tabs (documents, contacts, contact persons) and the note of the current
// address.
#include "mainwindow/befehle/Befehl.h"

#include "mainwindow/Seite01.h"

namespace befehle {

namespace {
// clang-format off
const Befehl kZeilen[] = {
    // objectName            caption               right      handler  enabled when     windows
    {"SpeedButton10",        "Neu",                101,       nullptr, Freigabe::Immer, "TNewDokument1"},
    {"SpeedButton14",        "Bearbeiten",         101,       nullptr, Freigabe::Immer, "TNewDokument1"},
    {"SpeedButton15",        "Löschen",            101,       nullptr, Freigabe::Immer},
    {"SpeedButton63",        "Aufrufen",           101,       nullptr, Freigabe::Immer},
    {"SpeedButton66",        "Aufruf altern.",     101,       nullptr, Freigabe::Immer},
    {"SpeedButton17",        "Neu",                102,       nullptr, Freigabe::Immer, "TNewKontakt1"},
    {"SpeedButton61",        "Bearbeiten",         102,       nullptr, Freigabe::Immer, "TNewKontakt1"},
    {"SpeedButton62",        "Löschen",            102,       nullptr, Freigabe::Immer},
    {"SpeedButton21",        "Neu",                104,       nullptr, Freigabe::Immer, "TNeuAnsprechPart1"},
    {"SpeedButton22",        "Bearbeiten",         104,       nullptr, Freigabe::Immer, "TNeuAnsprechPart1"},
    {"SpeedButton23",        "Löschen",            104,       nullptr, Freigabe::Immer},
    // double click on the note, Alt+N in the list
    {"cxDBMemo2DblClick",    "Notiz bearbeiten",   keinRecht, nullptr, Freigabe::Immer, "TZeigeMemo1"},
};
// clang-format on
} // namespace

const std::span<const Befehl> kNebendaten{kZeilen};

} // namespace befehle
