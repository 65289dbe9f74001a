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
QDateTime parseDateTime(const QString& s);
inline bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}

} // namespace db::values
