#pragma once
// A temporary data folder with every database and one empty address file, as the calendar's windows
// find them once the program has started.
#include "Kundendatei.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QtTest>

struct KalenderFixture : CoreFixture {
    KalenderFixture() {
        openAll();
        CreateAdressDatei(kDatei);
    }
    static db::Database& datenbank(const char* alias) { return *db::Database::byAlias(alias); }
};

// Rows of a query as "a|b|c" lines, values as the data layer stores them.
inline QStringList zeilen(db::Database& d, const QString& sql) {
    db::Query q;
    q.setDatabase(&d);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList z;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.field(i).value();
            if (v.typeId() == QMetaType::QDateTime)
                z << v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
            else if (v.typeId() == QMetaType::Bool)
                z << (v.toBool() ? "1" : "0");
            else
                z << v.toString();
        }
        out << z.join('|');
    }
    return out;
}
