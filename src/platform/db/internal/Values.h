#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Texts read as values the way fields read them (Field.cpp), for the cursor's own conversions.
#include "../Types.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db::values {

// "True", "ja", "1" ... and "False", "nein", "0", "" ...; ok false for any other text.
bool parseBool(const QString& s, bool& ok);
// German and ISO dates; two-digit years before 1950 count as 20xx. Invalid when none fits.
QDate parseDate(const QString& s);
QTime parseTime(const QString& s);
// The ISO date at the start of a stored text ("2024-01-05", also before a time). The usual form is read
// by hand: a long list reads a date in every row, and the general parser costs far more than the row.
inline QDate isoDate(QStringView s) {
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        int z[8];
        int k = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') break;
            z[k++] = c - u'0';
        }
        if (k == 8)
            return QDate(z[0] * 1000 + z[1] * 100 + z[2] * 10 + z[3], z[4] * 10 + z[5], z[6] * 10 + z[7]);
    }
    return QDate::fromString(s.left(10), Qt::ISODate);
}
QDateTime parseDateTime(const QString& s);
inline bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}

} // namespace db::values
