// Field: the values of one column of the current record, converted between the field's type and others.
#include "DataSet.h"
#include "internal/Values.h"
#include "platform/text/TypedDate.h"
#include "platform/text/ValueText.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace db {

namespace values {

// An unknown word returns false with ok set to false, so callers have to test ok before they use
// the result. Case and outer blanks do not matter: " JA " is true.
bool parseBool(const QString& s, bool& ok) {
    const QString t = s.trimmed().toLower();
    ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") ||
        t == QLatin1String("ja") || t == QLatin1String("j") || t == QLatin1String("y") ||
        t == QLatin1String("yes"))
        return true;
    // Empty text is a valid false here, not an error. Because of this, convert() turns "" into
    // false for a Boolean field, where a number or date field would become NULL.
    if (t.isEmpty() || t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") ||
        t == QLatin1String("nein") || t == QLatin1String("n") || t == QLatin1String("no"))
        return false;
    ok = false;
    return false;
}

// Stored text is ISO (2026-02-01, also with a time after it); anything else is read as a typed date.
QDate parseDate(const QString& s) {
    const QString t = s.trimmed();
    // The length is tested first, since t[4] and t[7] need that many characters. Text of this
    // shape is decided here: "2026-02-30" gives an invalid date and is not tried again as a typed
    // one.
    if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') &&
        (t.size() == 10 || t[10] == QLatin1Char('T') || t[10] == QLatin1Char(' ')))
        return QDate::fromString(t.left(10), Qt::ISODate);
    return text::parseDate(t).date;
}

// The whole trimmed text has to fit one of the formats, so "7:05" gives 07:05:00. Text that fits
// none, empty text included, gives an invalid QTime, and the caller decides whether that is an
// error.
QTime parseTime(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime x = QTime::fromString(t, QLatin1String(f));
        if (x.isValid()) return x;
    }
    return {};
}

QDateTime parseDateTime(const QString& s) {
    const QString t = s.trimmed();
    // The full forms, the first of which storedForm() writes, are tried before the text is split.
    // "2026-02-01 08:30" has no seconds and fits neither, so it goes on to the split below and is
    // read as date plus time.
    for (const char* f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        QDateTime x = QDateTime::fromString(t, QLatin1String(f));
        if (x.isValid()) return x;
    }
    // A typed date, and the time of day after it.
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2) return {};
    const QDate d = parseDate(parts[0]);
    if (!d.isValid()) return {};
    if (parts.size() == 1) return d.startOfDay();
    const QTime time = parseTime(parts[1]);
    // A second part that is no time makes the whole value invalid; it does not fall back to
    // midnight of the date.
    return time.isValid() ? QDateTime(d, time) : QDateTime();
}

} // namespace values

using namespace values;

// The field keeps no value of its own: it asks its owner for the current record's value in this
// column, so the result follows the record. An invalid QVariant stands for NULL, and the getters
// below test for it before they convert.
QVariant Field::value() const {
    return m_owner->currentValue(m_index);
}
bool Field::isNull() const {
    return !value().isValid();
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid()) return QString();
    switch (m_def.type) {
    case FieldType::Boolean:
        // convert() writes the same two words when a bool is put into a text field, and
        // parseBool() reads both back.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return text::decimal(v.toDouble());
    case FieldType::Date:
        return text::date(v.toDate());
    case FieldType::Time:
        return text::time(v.toTime());
    case FieldType::DateTime:
        return text::dateTime(v.toDateTime());
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// NULL and blank text both give 0; a caller that must tell NULL from zero has to ask isNull().
// Other text must be a whole number, so "12a" throws. A Float is rounded, 2.5 to 3.
qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (!v.isValid()) return 0;
    switch (m_def.type) {
    case FieldType::Float:
        return qRound64(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        qint64 n = s.toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

int Field::asInteger() const {
    return int(asLargeInt());
}

double Field::asFloat() const {
    const QVariant v = value();
    if (!v.isValid()) return 0.0;
    if (isText(m_def.type)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0.0;
        bool ok = false;
        // The German reading comes first and the order matters: "1.234" is 1234 here, with the
        // point as group separator. "1.5" is no valid German grouping, so the second attempt reads
        // it as 1.5.
        double d = QLocale(QLocale::German).toDouble(s, &ok);
        if (!ok) d = s.toDouble(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(s));
        return d;
    }
    if (m_def.type == FieldType::Boolean) return v.toBool() ? 1.0 : 0.0;
    return v.toDouble();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (!v.isValid()) return false;
    if (isText(m_def.type)) {
        bool ok = false;
        bool b = parseBool(v.toString(), ok);
        if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(v.toString()));
        return b;
    }
    // Anything but exactly zero is true, so 0.5 is too.
    if (m_def.type == FieldType::Float) return v.toDouble() != 0.0;
    return v.toBool();
}

QDate Field::asDate() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    switch (m_def.type) {
    case FieldType::Date:
        return v.toDate();
    case FieldType::DateTime:
        return v.toDateTime().date();
    case FieldType::String:
    case FieldType::Memo: {
        // Blank text counts as no date, like NULL; text that cannot be read as a date throws.
        if (v.toString().trimmed().isEmpty()) return {};
        QDate d = parseDate(v.toString());
        if (!d.isValid()) throw Error(text::dateRefusal(v.toString()));
        return d;
    }
    default:
        return {};
    }
}

QTime Field::asTime() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    if (m_def.type == FieldType::Time) return v.toTime();
    if (m_def.type == FieldType::DateTime) return v.toDateTime().time();
    // Unreadable text gives an invalid time and does not throw, unlike asDate(). asDateTime() does
    // the same.
    if (isText(m_def.type)) return parseTime(v.toString());
    return {};
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    switch (m_def.type) {
    case FieldType::DateTime:
        return v.toDateTime();
    case FieldType::Date:
        return v.toDate().startOfDay();
    case FieldType::Time:
        // A time has no day, so a fixed one is supplied to make the result valid: 08:15 becomes 30
        // December 1899, 08:15. Only the time part carries data.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        return isText(m_def.type) ? parseDateTime(v.toString()) : QDateTime();
    }
}

// Brings a value of another type to the field's own type before it reaches the record. Unreadable
// text throws. Blank text becomes NULL for number, date and time fields, but stays text in a
// String or Memo.
QVariant Field::convert(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isStr = v.typeId() == QMetaType::QString;
    const QString s = isStr ? v.toString() : QString();
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (v.typeId() == QMetaType::QDate) return text::date(v.toDate());
        if (v.typeId() == QMetaType::Double) return text::decimal(v.toDouble());
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // Rounded explicitly, as asLargeInt() does, so 2.5 is kept as 3.
        if (v.typeId() == QMetaType::Double) return QVariant(qRound64(v.toDouble()));
        if (v.typeId() == QMetaType::Bool) return QVariant(qint64(v.toBool() ? 1 : 0));
        if (isStr) {
            if (s.trimmed().isEmpty()) return QVariant();
            bool ok = false;
            qint64 n = s.trimmed().toLongLong(&ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(s));
            return QVariant(n);
        }
        return QVariant(v.toLongLong());
    }
    case FieldType::Float: {
        if (isStr) {
            if (s.trimmed().isEmpty()) return QVariant();
            bool ok = false;
            // Same order as in asFloat(), so that a typed number means the same whether it is set
            // on a Float field or read from a text field.
            double d = QLocale(QLocale::German).toDouble(s.trimmed(), &ok);
            if (!ok) d = s.trimmed().toDouble(&ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(s));
            return QVariant(d);
        }
        return QVariant(v.toDouble());
    }
    case FieldType::Boolean: {
        if (isStr) {
            bool ok = false;
            bool b = parseBool(s, ok);
            if (!ok) throw Error(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(s));
            return QVariant(b);
        }
        return QVariant(v.toBool());
    }
    case FieldType::Date: {
        // A variant holding an invalid QDate still counts as a value and passes the test at the
        // top, so it is turned into NULL here.
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        // s is also empty when the value is neither a date nor text, a number for example; that
        // ends as NULL too.
        if (s.trimmed().isEmpty()) return QVariant();
        QDate d = parseDate(s);
        if (!d.isValid()) throw Error(text::dateRefusal(s));
        return QVariant(d);
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().time());
        if (s.trimmed().isEmpty()) return QVariant();
        QTime t = parseTime(s);
        if (!t.isValid()) throw Error(QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(s));
        return QVariant(t);
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) {
            QDateTime dt = v.toDateTime();
            if (!dt.isValid()) return QVariant();
            // Drops the milliseconds, because storedForm() writes whole seconds: 08:15:30.750
            // becomes 08:15:30, and the value in memory equals the one read back later.
            dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
            return QVariant(dt);
        }
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        if (s.trimmed().isEmpty()) return QVariant();
        QDateTime dt = parseDateTime(s);
        if (!dt.isValid()) throw Error(QStringLiteral("'%1' ist kein gültiger Zeitpunkt").arg(s));
        return QVariant(dt);
    }
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    return v;
}

void Field::setValue(const QVariant& v) {
    // Tested before the conversion, so a read-only field reports this error even for unreadable
    // text. If convert() throws, the owner is not called and the record keeps its old value.
    if (m_readOnly) throw Error(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(m_def.name));
    m_owner->setCurrentValue(m_index, convert(v));
}

void Field::setAsString(const QString& s) {
    setValue(QVariant(s));
}

// Turns a value of the field's type into the form to be stored: booleans as 0 or 1, dates and
// times as ISO text that the parse functions above read back. Numbers and blobs pass unchanged,
// NULL stays NULL.
QVariant storedForm(const QVariant& v, const FieldDef& def) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s = v.toString();
        // Texts longer than the column are cut, as the engine always did, but never inside a character.
        if (def.type == FieldType::String && def.size > 0 && s.size() > def.size) {
            QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, s);
            // Sizes count UTF-16 units. With size 5, "abcd" plus an emoji of two units is 6 long
            // and position 5 lies inside the emoji, so the cut moves back to 4 and "abcd" remains.
            // A first character longer than the column leaves empty text.
            chars.setPosition(def.size);
            s.truncate(chars.isAtBoundary() ? def.size : qMax<qsizetype>(0, chars.toPreviousBoundary()));
        }
        return s;
    }
    case FieldType::Boolean:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return v;
    }
}

} // namespace db
