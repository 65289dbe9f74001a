/*
 * Formats dates, times, numbers and yes/no values as German text. The functions amount, currency,
 * count and number use one fixed German locale, so the process's default locale does not alter
 * their results; decimal swaps the point for a comma itself. An invalid date or time gives an
 * empty string.
 */
#include "ValueText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace text {

namespace {

const QLocale& german() {
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

} // namespace

QString date(const QDate& d) {
    if (!d.isValid()) return QString();
    int y = 0, m = 0, t = 0;
    d.getDate(&y, &m, &t);
    // The pattern's digits written directly: a print of many rows formats a date in each of them.
    if (y < 1 || y > 9999) return d.toString(QLatin1String(kDatePattern));
    char16_t c[10] = {char16_t('0' + t / 10),   char16_t('0' + t % 10),       u'.',
                      char16_t('0' + m / 10),   char16_t('0' + m % 10),       u'.',
                      char16_t('0' + y / 1000), char16_t('0' + y / 100 % 10), char16_t('0' + y / 10 % 10),
                      char16_t('0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(c), 10);
}

QString time(const QTime& t) {
    return t.isValid() ? t.toString(QLatin1String(kTimePattern)) : QString();
}

QString dateTime(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    // Exactly midnight counts as "no time given", so a value that really means 00:00 is shown as
    // its date alone.
    if (dt.time() == QTime(0, 0)) return date(dt.date());
    return date(dt.date()) + QLatin1Char(' ') + time(dt.time());
}

QString amount(double d) {
    return number(d, QStringLiteral("#,##0.00"));
}

QString currency(double d) {
    return german().toCurrencyString(d, QString::fromUtf8("€"), 2);
}

QString count(qint64 n) {
    return german().toString(n);
}

QString yesNo(bool b) {
    return b ? QStringLiteral("ja") : QStringLiteral("nein");
}

QString decimal(double d) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0,3". Very large or small
    // values come out with an exponent.
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString number(double d, const QString& pattern) {
    const QStringList sections = pattern.split(QLatin1Char(';'));
    QString sec = sections.value(0);
    bool negSection = false;
    // The second section brings its own sign: -5 with "0.00;(0.00)" is formatted as 5 and gives
    // "(5,00)". Without such a section the minus comes from the locale and stands after the
    // prefix.
    if (d < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        negSection = true;
    }
    auto isPic = [](QChar c) { return c == '0' || c == '#' || c == ',' || c == '.'; };
    int first = -1, last = -1;
    for (int i = 0; i < sec.size(); ++i)
        if (isPic(sec[i])) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return sec; // a pattern without digits is shown as it stands
    const QString pic = sec.mid(first, last - first + 1);
    const QString prefix = sec.left(first), suffix = sec.mid(last + 1);
    const int dot = int(pic.indexOf(QLatin1Char('.')));
    int fixed = 0, optional = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < pic.size(); ++i) {
            if (pic[i] == '0')
                ++fixed;
            else if (pic[i] == '#')
                ++optional;
        }
    const bool thousands = pic.left(dot < 0 ? pic.size() : dot).contains(QLatin1Char(','));
    // A copy, because the options set next must not reach the shared locale.
    QLocale l = german();
    l.setNumberOptions(thousands ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    const double v = negSection ? std::fabs(d) : d;
    QString s = l.toString(v, 'f', fixed + optional);
    if (optional > 0) {
        // Optional decimals go when they are zero.
        int keep = int(s.size());
        const int comma = int(s.lastIndexOf(QLatin1Char(',')));
        // With "0.0##", 2.5 is first "2,500" and is cut to "2,5", as the one fixed decimal stays.
        // With "0.##", 3 is first "3,00" and loses the comma too.
        while (keep > comma + 1 + fixed && s[keep - 1] == '0')
            --keep;
        if (keep == comma + 1) keep = comma;
        s.truncate(keep);
    }
    // A small negative value can round to zero: -0.004 with two decimals would read "-0,00" and
    // becomes "0,00".
    if (s == QLatin1String("-0") || s.startsWith(QLatin1String("-0,"))) {
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != '0' && c != ',' && c != '.') allZero = false;
        if (allZero) s.remove(0, 1);
    }
    return prefix + s + suffix;
}

} // namespace text
