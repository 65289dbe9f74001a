#pragma once
// "Suche - erfasst am": the addresses one editor created within a range.
#include "search/BearbeiterSuche.h"

class TSuchErfasst1 : public BearbeiterSuche {
    Q_OBJECT
public:
    explicit TSuchErfasst1(const QString& datei, QWidget* owner = nullptr);
};
