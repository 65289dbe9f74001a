#pragma once
#include "search/KdAuswahlFenster.h"

// The address picker of the task dialogs.
class TKdAuswahl2 : public KdAuswahlFenster {
public:
    TKdAuswahl2(QWidget* owner, const QString& datei) : KdAuswahlFenster(owner, datei, Art::Aufgabe) {}
};
