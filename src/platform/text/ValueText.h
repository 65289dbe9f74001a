#pragma once
#include <QString>

class QDate;
class QDateTime;
class QTime;

// Values as German text, the same in grids, cards, print and export. Empty or invalid dates and times
// give empty text (never 30.12.1899).
namespace text {

QString date(const QDate& d);          // 07.03.2026
QString time(const QTime& t);          // 09:05:00
QString dateTime(const QDateTime& dt); // 07.03.2026 09:05:00; exactly midnight: the date alone
QString amount(double d);              // 12.345,67
QString currency(double d);            // 12.345,67 €
QString count(qint64 n);               // 200.000
QString yesNo(bool b);                 // ja / nein
QString decimal(double d);             // 1234,5: up to 15 significant digits, no thousands mark
// A number by a pattern of the kind "0.00", "#,##0.00", ",0.00;-,0.00" (thousands mark, decimals,
// negative part); text around the digits is kept.
QString number(double d, const QString& pattern);

// Patterns of date and time entry fields.
inline constexpr const char* kDatePattern = "dd.MM.yyyy";
inline constexpr const char* kTimePattern = "HH:mm:ss";

} // namespace text
