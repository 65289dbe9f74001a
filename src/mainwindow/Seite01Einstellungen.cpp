// Settings commands: the path settings and the program settings dialog.
#include "mainwindow/Seite01.h"

#include "core/Pfade.h"
#include "core/StammDat1.h"

void TSeite01::MDSetPfad1Click() {
    ::MDSetPfad1Click(*this);
}

void TSeite01::Stammdaten1Click() {
    if (!dm1Bereit()) return;
    StammdatenBearbeiten(this);
    ApplyListenOptionen();
}
