#pragma once
#include "search/SuchKdFenster.h"

// "Suche", the search dialog of TKdAuswahl1: its field box also takes typed text.
class TSuchKd1 : public SuchKdFenster {
public:
    TSuchKd1(QWidget* owner, db::DataSet& liste)
        : SuchKdFenster(owner, liste, QStringLiteral("Suche"), true) {
        setObjectName(QStringLiteral("SuchKd1"));
    }
};
