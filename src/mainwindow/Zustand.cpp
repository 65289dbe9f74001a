/*
 * Holds the definitions and starting values of the state the main window's files share.
 */
#include "mainwindow/Zustand.h"

bool ListeNichtLeer = false;
bool ListeNichtLeer2 = false;
int TabellenLevel = 4;
bool ProgrammStart = false;
int DruckJob = 0;
QString DatenVerzeichnis;
QString TelefonNummer;
bool SQLEingabeOk = false;
bool HilfsFlag = false;
