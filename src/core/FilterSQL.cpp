/*
 * Turns typed text into pieces of an SQL condition: operator, connective and a literal in the
 * column's form. A second group makes LIKE patterns, in which whatever varies between spellings
 * becomes %. The name and street patterns end in umrahmen, which merges neighbouring %, so the
 * steps before it may leave runs of them.
 */
#include "FilterSQL.h"
#include "Globfunk1.h"
#include "platform/db/Error.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"

#include <QDate>

void AppendFilterOperator(QString& filter, int operatorIndex) {
    static const char* const ops[] = {">", "<", ">=", "<=", "=", "<>"};
    if (operatorIndex >= 1 && operatorIndex <= 6) filter += QLatin1String(ops[operatorIndex - 1]);
}

void GetFilterVerknuepfung(QString& ausgabe, const QString& verknuepfung) {
    ausgabe = verknuepfung == QLatin1String("und") ? QStringLiteral("AND") : QStringLiteral("OR");
}

void FormatFilterWert(int art, QString& ausgabe, const QString& wert) {
    // Cleared first, so an unknown art or a refused boolean leaves ausgabe empty instead of with
    // its former text.
    ausgabe.clear();
    switch (art) {
    case 0: {
        // The literal ends where the value's text ends: a quote inside is doubled, never an end.
        QString v = wert;
        v.replace(QLatin1Char('\''), QLatin1String("''"));
        ausgabe = QLatin1Char('\'') + v + QLatin1Char('\'');
        break;
    }
    case 1: {
        bool ok = false;
        const qlonglong n = wert.trimmed().toLongLong(&ok);
        if (!ok) throw db::Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(wert));
        // Written back from the parsed number, so blanks and leading zeros drop out: " 007 " gives
        // 7.
        ausgabe = QString::number(n);
        break;
    }
    case 2: {
        // Read as the date field reads a typed date (1.2.2020, 01.02.2020, 1.2.20).
        const QDate d = ui::parseTypedDate(wert).date;
        if (!d.isValid()) throw db::Error(ui::typedDateRefusal(wert));
        ausgabe = QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
        break;
    }
    case 3: {
        const QString klein = wert.toLower();
        if (klein == QLatin1String("true") || klein == QLatin1String("false")) {
            ausgabe = klein;
        } else {
            Hinweiston(27);
            ui::MessageDlg(QStringLiteral("Es wird die Eingabe true oder false erwartet!"),
                           ui::MsgType::Information, ui::mbOk);
        }
        break;
    }
    case 4:
        ausgabe = wert;
        break;
    default:
        break;
    }
}

void CopySuchtext(const QString& suchtext, QString& ausgabe) {
    ausgabe = suchtext;
}

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Wraps in % and leaves no two % side by side.
QString umrahmen(const QString& muster) {
    // Empty input ends as a single %, which as a LIKE pattern fits any text.
    QString s = QLatin1Char('%') + muster + QLatin1Char('%');
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!(c == u'%' && out.endsWith(u'%'))) out += c;
    return out;
}

// The 4th to 6th character of the first occurrence of the first word found become %.
void ersetzeWort(QString& text, const char* klein, const char* gross) {
    // Decoded as UTF-8 because of the ß. The words passed need at least six characters, which
    // keeps pos + 5 inside text.
    const QString a = QString::fromUtf8(klein), b = QString::fromUtf8(gross);
    int pos = text.indexOf(a);
    if (pos < 0) pos = text.indexOf(b);
    if (pos < 0) return;
    for (int i = 3; i <= 5; ++i)
        text[pos + i] = u'%';
}

} // namespace

// Umlauts are not ASCII letters either: Müller gives %M%ller%, which Mueller fits too.
QString MakeNamensmuster(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (!isAsciiLetter(c)) c = u'%';
    return umrahmen(s);
}

// Hauptstraße 12 becomes Hauptstr%%% 12 and ends as %Hauptstr%12%, which Hauptstrasse 12 fits as
// well. Spelled with ss, the last e stays: %Hauptstr%e%12%.
QString MakeStrassenmuster(const QString& text) {
    QString s = text;
    ersetzeWort(s, "straße", "Straße");
    ersetzeWort(s, "strasse", "Strasse");

    QString muster;
    bool ziffer = false;
    for (QChar c : s) {
        if (isAsciiLetter(c) || isAsciiDigit(c)) {
            const bool istZiffer = isAsciiDigit(c);
            if (istZiffer != ziffer) muster += u'%';
            muster += c;
            ziffer = istZiffer;
        } else {
            muster += u'%';
        }
    }
    // House-number suffixes in Roman numerals (II, IV ...) near the end do not tell streets apart.
    const int start = qMax(0, int(muster.size() * 0.75 - 3));
    for (int i = start; i < muster.size(); ++i)
        if (muster[i] == u'I' || muster[i] == u'V') muster[i] = u'%';
    return umrahmen(muster);
}

// 030/12 gives 0%3%0%1%2%. With no % in front, a match must begin with the first digit; text
// without digits gives an empty pattern.
QString MakeZiffernmuster(const QString& text) {
    QString out;
    for (QChar c : text)
        if (isAsciiDigit(c)) {
            out += c;
            out += u'%';
        }
    return out;
}

QString MakeTextmuster(const QString& text) {
    return text;
}
