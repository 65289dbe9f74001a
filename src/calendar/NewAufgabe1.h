#pragma once
// "neue Aufgabe": appends a task with the defaults of stammtermin (see AufgabeDialog.h).
#include "calendar/AufgabeDialog.h"

class TNewAufgabe1 : public AufgabeDialog {
public:
    explicit TNewAufgabe1(const Fensterregister::Aufruf& a, QWidget* owner = nullptr)
        : AufgabeDialog(true, a, owner) {}
};
