#pragma once
#include "search/KdAuswahlFenster.h"

// The address picker of the appointment dialogs.
class TKdAuswahl1 : public KdAuswahlFenster {
public:
    TKdAuswahl1(QWidget* owner, const QString& datei) : KdAuswahlFenster(owner, datei, Art::Termin) {}
};
