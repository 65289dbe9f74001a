#pragma once
// A temporary data folder with every database and one empty address file, as the calendar's windows
// find them once the program has started.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"

#include <QtTest>

inline const QString kDatei = QStringLiteral("Kunden-Nord");

struct KalenderFixture : CoreFixture {
    KalenderFixture() {
        openAll();
        CreateAdressDatei(kDatei);
    }
    static db::Database& datenbank(const char* alias) { return *db::Database::byAlias(alias); }
};
