#pragma once
// Every subsystem of the program puts its windows into the register: the program calls this before it
// builds the main window, and tests that need every window do the same.
class Fensterregister;

void registriereAlleFenster(Fensterregister& r);
