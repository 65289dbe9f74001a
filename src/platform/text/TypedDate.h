#pragma once
// The one way typed or imported text becomes a date: the date field, the data layer, filters and
// imports read "29.2.92" alike and refuse an impossible date with the same message.
#include <QDate>
#include <QString>
#include <QStringList>

namespace text {

// What a text means as a date. valid is false for a text that is no date; an empty text is a valid
// empty date (null). Accepted: day, month and year with separators (. , / -) or as 8 or 6 digits; day
// and month alone ("29.2.", "2902") are in today's year. A two-digit year falls in the hundred years
// from 80 years before to 19 years after today's year.
struct TypedDate {
    bool valid = false;
    QDate date;
};
TypedDate parseDate(const QString& text, const QDate& today = QDate::currentDate());

// The message for a text that is no date, wherever a date is typed.
QString dateRefusal(const QString& text);

// The parts of a typed date or time between its separators, empty parts kept ("29.2." gives three).
QStringList typedParts(const QString& text, bool (*isSeparator)(QChar));

} // namespace text
