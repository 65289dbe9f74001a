#pragma once
// "Aufgabe ändern": changes the task `schluessel` of the Aufruf (see AufgabeDialog.h).
#include "calendar/AufgabeDialog.h"

class TAenderAufgabe1 : public AufgabeDialog {
public:
    explicit TAenderAufgabe1(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : AufgabeDialog(false, a, owner) {}
};
