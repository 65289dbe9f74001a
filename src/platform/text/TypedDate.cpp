/*
 * Reads a typed date in two stages: the text is cut into day, month and year strings, at
 * separators or at fixed positions, and these are then checked for digits, given a full year and
 * tested by QDate. A return of {} means "no date", because valid is false by default. The splitter
 * takes its separator test as a parameter, so it is not tied to dates.
 */
#include "TypedDate.h"

#include <algorithm>

namespace text {

namespace {
// The lowest date stands for "empty" in the date field; no typed date reaches it.
const QDate kLowest(1000, 1, 1);

bool isDateSeparator(QChar c) {
    return c == u'.' || c == u',' || c == u'/' || c == u'-';
}
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

QStringList typedParts(const QString& text, bool (*isSeparator)(QChar)) {
    QStringList parts;
    QString part;
    for (QChar c : text) {
        if (isSeparator(c)) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

TypedDate parseDate(const QString& input, const QDate& today) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {true, QDate()};
    QString day, month, year;
    if (std::any_of(text.cbegin(), text.cend(), isDateSeparator)) {
        QStringList parts = typedParts(text, isDateSeparator);
        // "29.2." is day and month with the closing dot.
        if (parts.size() == 3 && parts[2].isEmpty()) parts.removeLast();
        if (parts.size() < 2 || parts.size() > 3) return {};
        day = parts[0];
        month = parts[1];
        if (parts.size() == 3) year = parts[2];
        if (day.size() > 2 || month.size() > 2 || (!year.isEmpty() && year.size() != 2 && year.size() != 4))
            return {};
    } else if (text.size() == 8 || text.size() == 6 || text.size() == 4) {
        // Without separators, day and month need two digits each: "290292" gives 29, 02 and 92,
        // while "2902" leaves the year empty.
        day = text.left(2);
        month = text.mid(2, 2);
        year = text.mid(4);
    } else {
        return {};
    }
    if (!allDigits(day) || !allDigits(month) || (!year.isEmpty() && !allDigits(year))) return {};
    int y = year.isEmpty() ? today.year() : year.toInt();
    if (year.size() == 2) {
        // With today in 2025, 44 becomes 2044 and stays, while 45 becomes 2045, is past 2044 and
        // turns into 1945. Late in a century the other branch acts: in 2085, 04 becomes 2004, is
        // before 2005 and turns into 2104.
        y += today.year() / 100 * 100;
        if (y > today.year() + 19)
            y -= 100;
        else if (y < today.year() - 80)
            y += 100;
    }
    const QDate d(y, month.toInt(), day.toInt());
    if (!d.isValid() || d <= kLowest) return {};
    return {true, d};
}

QString dateRefusal(const QString& text) {
    return QStringLiteral("\"%1\" ist kein gültiges Datum.\n\n"
                          "Bitte geben Sie das Datum als Tag.Monat.Jahr ein, zum Beispiel "
                          "29.02.1992, 29.2.92 oder 29021992.")
        .arg(text);
}

} // namespace text
