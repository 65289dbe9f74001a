#pragma once
#include "search/SuchKdFenster.h"

// "Kundensuche", the search dialog of TKdAuswahl2: a field list that takes no typed text.
class TSuchKd2 : public SuchKdFenster {
public:
    TSuchKd2(QWidget* owner, db::DataSet& liste)
        : SuchKdFenster(owner, liste, QStringLiteral("Kundensuche"), false) {
        setObjectName(QStringLiteral("SuchKd2"));
    }
};
