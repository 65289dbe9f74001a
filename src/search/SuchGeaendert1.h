#pragma once
// "Suche - geändert am": the addresses one editor last changed within a range.
#include "search/BearbeiterSuche.h"

class TSuchGeaendert1 : public BearbeiterSuche {
    Q_OBJECT
public:
    explicit TSuchGeaendert1(const QString& datei, QWidget* owner = nullptr);
};
