/*
 * Writes rows, pulled one at a time from an ExportRows source, to a CSV, fixed-width text, HTML,
 * XLSX or SQLite file. writeExport picks the writer by format: the text formats turn each value
 * into a string with formatValue, while the spreadsheet and database writers pass typed values on.
 * Each writer builds its output under a temporary name and puts it in place of the target as the
 * last step, so a cancel or an error leaves an older file as it was. A cancel comes back as a flag
 * in the result; failures to write are thrown as ExportError.
 */
#include "Export.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/text/ValueText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace exchange {

namespace {

// Distance in rows between two progress reports, and so also the longest run of rows written
// before a cancel is noticed.
constexpr qint64 kStepRows = 500;
// A spreadsheet cell holds at most this many characters.
constexpr int kXlsxCellChars = 32767;

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Shared exit for failed writes: the user sees only the file name, while the technical reason
// travels separately in details. It never returns, so callers need no code after it.
[[noreturn]] void cannotWrite(const QString& path, const QString& details) {
    throw ExportError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. Prüfen Sie den Ordner und "
                                     "ob die Datei in einem anderen Programm geöffnet ist.")
                          .arg(fileNameOf(path)),
                      details);
}

// Asks for a cancel and reports every few rows.
class Steps {
public:
    // Reports 0 at once, so the total is known before the first row is fetched. A null progress is
    // allowed; then nothing is reported and nothing can be cancelled.
    Steps(db::Progress* p, qint64 total) : m_p(p), m_total(total) {
        if (m_p) m_p->step(0, total);
    }
    // False when the user cancelled.
    bool row(qint64 done) {
        // Expects the number of rows already written, counted from 1. With 1234 rows it reports
        // and asks at 500 and 1000 only; the last 234 are covered by end().
        if (!m_p || done % kStepRows) return true;
        m_p->step(done, m_total);
        return !m_p->cancelled();
    }
    // Catches a cancel made before any row is written, which row() would not ask about until row
    // 500.
    bool beforeFirst() { return !m_p || !m_p->cancelled(); }
    void end(qint64 done) {
        if (m_p) m_p->step(done, m_total);
    }

private:
    db::Progress* m_p;
    qint64 m_total;
};

// A temporary name beside the target, for writers that open files by name themselves; gone with it
// unless the file was put in place.
class TempBeside {
public:
    // Creates the file right away to reserve a unique name, then closes it so that another writer
    // can open it by that name. For "report.xlsx" the template is ".report.xlsx.XXXXXX", where Qt
    // replaces the X characters. Sharing the target's folder keeps both names on one file system,
    // which the rename in commit() relies on.
    explicit TempBeside(const QString& target) : m_target(target) {
        QFileInfo fi(target);
        m_tmp.setFileTemplate(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.fileName())));
        if (!m_tmp.open()) cannotWrite(target, m_tmp.errorString());
        m_tmp.close();
        m_path = m_tmp.fileName();
    }
    QString path() const { return m_path; }
    // Puts the written file in place of the target, replacing an older one in one step.
    void commit() {
        std::error_code ec;
        // QFile::rename would refuse to overwrite an existing target; this rename replaces it. The
        // writer must have closed the file before this point.
        std::filesystem::rename(QFile::encodeName(m_path).toStdString(),
                                QFile::encodeName(m_target).toStdString(), ec);
        if (ec) cannotWrite(m_target, QString::fromStdString(ec.message()));
        // Only after a successful rename: if the rename fails, the exception leaves automatic
        // removal on and the temporary file is still deleted.
        m_tmp.setAutoRemove(false);
    }

private:
    QString m_target;
    QTemporaryFile m_tmp;
    QString m_path;
};

QString oneLine(QString s) {
    // The pair goes first, so that a Windows line break becomes one space and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

// Delimited text, fixed-width text and HTML: text lines through QSaveFile.
ExportResult writeText(const QString& path, ExportFormat format, const QList<ExportColumn>& columns,
                       ExportRows& rows, db::Progress* progress) {
    ExportResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) cannotWrite(path, file.errorString());
    QByteArray out;
    // Hands the collected bytes to the file and empties the buffer. A short write counts as an
    // error, so a full disk ends the export instead of leaving a truncated file.
    auto flush = [&] {
        if (file.write(out) != out.size()) cannotWrite(path, file.errorString());
        out.clear();
    };
    const QString sep = QStringLiteral(";");
    // Quotes a field only if it holds the separator, a quote or a line break, and doubles inner
    // quotes: a"b becomes "a""b". Line breaks stay inside the quotes.
    auto csvField = [](const QString& v) {
        if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) &&
            !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')))
            return v;
        QString q = v;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    // Fixed widths: a column is as wide as its values may be and at least as its name.
    QList<int> widths;
    for (const ExportColumn& c : columns) {
        int w = c.width;
        switch (c.kind) {
        case ValueKind::Text:
            // Text without a declared width gets 255 characters; longer values are cut and counted
            // by fixed().
            w = c.width > 0 ? c.width : 255;
            break;
        case ValueKind::Integer:
            w = 15;
            break;
        case ValueKind::Float:
            w = 20;
            break;
        case ValueKind::Boolean:
            w = 5;
            break;
        case ValueKind::Date:
            w = 10;
            break;
        case ValueKind::Time:
            w = 5;
            break;
        case ValueKind::DateTime:
            // Matches what formatValue produces: "dd.MM.yyyy HH:mm:ss" is 10 + 1 + 8 = 19
            // characters. In the same way 5 fits both "false" and "HH:mm".
            w = 19;
            break;
        }
        // A Boolean column with a name of 9 characters becomes 9 wide, not 5. Because of this a
        // heading is never cut and never adds to result.cut.
        widths << std::max<int>(w, int(c.name.size()));
    }
    // Brings a value to exactly the width of its column: line breaks become spaces, since one
    // record must stay on one line, and longer text is cut and counted per cell. Numbers are
    // aligned right, and so are their headings, which pass through here too.
    auto fixed = [&](const QString& v, int col) {
        QString s = oneLine(v);
        if (s.size() > widths[col]) {
            s.truncate(widths[col]);
            ++result.cut;
        }
        const bool right = columns[col].kind == ValueKind::Integer || columns[col].kind == ValueKind::Float;
        return right ? s.rightJustified(widths[col]) : s.leftJustified(widths[col]);
    };

    QStringList head;
    switch (format) {
    case ExportFormat::Csv:
        out += "\xEF\xBB\xBF"; // so that spreadsheet programs read the umlauts as UTF-8
        for (const ExportColumn& c : columns)
            head << csvField(c.name);
        out += head.join(sep).toUtf8() + "\r\n";
        break;
    case ExportFormat::Text:
        for (qsizetype i = 0; i < columns.size(); ++i)
            head << fixed(columns[i].name, int(i));
        out += head.join(QLatin1Char(' ')).toUtf8() + "\r\n";
        break;
    // Only HTML arrives here, because writeExport sends the XLSX and SQLite formats to their own
    // writers.
    default: {
        QString h =
            QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                           "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
                           "<thead>\n<tr>")
                .arg(fileNameOf(path).toHtmlEscaped());
        for (const ExportColumn& c : columns)
            h += QStringLiteral("<th>%1</th>").arg(c.name.toHtmlEscaped());
        h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        out += h.toUtf8();
    }
    }

    Steps steps(progress, rows.count());
    if (!steps.beforeFirst()) {
        file.cancelWriting();
        result.cancelled = true;
        return result;
    }
    QVariantList values;
    QStringList cells;
    while (rows.next(values)) {
        cells.clear();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // QList::value gives an invalid QVariant past the end of the list, which formatValue
            // turns into an empty string, so a row with too few values still fills all its
            // columns.
            const QString v = formatValue(values.value(i), columns[i].kind);
            switch (format) {
            case ExportFormat::Csv:
                cells << csvField(v);
                break;
            case ExportFormat::Text:
                cells << fixed(v, int(i));
                break;
            default: {
                // Escaping comes before the line breaks are replaced; the other way round the
                // inserted <br> tags would be escaped and shown as text.
                QString h = v.toHtmlEscaped();
                h.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
                h.replace(QLatin1Char('\n'), QLatin1String("<br>"));
                const bool right =
                    columns[i].kind == ValueKind::Integer || columns[i].kind == ValueKind::Float;
                cells << (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + h +
                             QStringLiteral("</td>");
            }
            }
        }
        if (format == ExportFormat::Html)
            out += (QStringLiteral("<tr>") + cells.join(QString()) + QStringLiteral("</tr>\n")).toUtf8();
        else
            out += cells.join(format == ExportFormat::Csv ? sep : QStringLiteral(" ")).toUtf8() + "\r\n";
        ++result.rows;
        // Writes in blocks of a little over 1 MiB (1 << 20 bytes), so memory use doesn't grow with
        // the number of rows.
        if (out.size() > (1 << 20)) flush();
        if (!steps.row(result.rows)) {
            file.cancelWriting();
            result.cancelled = true;
            return result;
        }
    }
    if (format == ExportFormat::Html) out += "</tbody>\n</table>\n</body>\n</html>\n";
    // Writes the rest that stayed below the block size; it has to come before commit().
    flush();
    if (!file.commit()) cannotWrite(path, file.errorString());
    // Reports the exact final count, since the loop reports only multiples of kStepRows.
    steps.end(result.rows);
    return result;
}

ExportResult writeXlsx(const QString& path, const QList<ExportColumn>& columns, ExportRows& rows,
                       db::Progress* progress) {
    ExportResult result;
    // Checked before any file is created, so a table that is too long fails at once with advice on
    // other formats.
    const qint64 total = rows.count();
    if (total > kXlsxMaxDataRows)
        throw ExportError(
            QStringLiteral("Die Tabelle hat %1 Zeilen; ein Tabellenblatt fasst höchstens %2 Zeilen unter der "
                           "Kopfzeile. Exportieren Sie als CSV-, Text- oder SQLite-Datei.")
                .arg(text::count(total), text::count(kXlsxMaxDataRows)));
    TempBeside tmp(path);
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later one begins. Cells must therefore be written row by row in ascending order; a finished
    // row can't be changed any more.
    options.constant_memory = LXW_TRUE;
    // Allows parts of the XLSX archive to grow beyond the 4 GB limit of the plain zip format.
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(tmp.path());
    lxw_workbook* wb = workbook_new_opt(name.constData(), &options);
    if (!wb) cannotWrite(path, QStringLiteral("workbook_new_opt"));
    // Makes sure that workbook_close runs exactly once, since it also frees the workbook. The
    // normal path calls close() to see its error; the destructor covers exceptions. As closer is
    // declared after tmp, it is destroyed first, so the workbook is finished before its temporary
    // file is removed.
    struct Closer {
        lxw_workbook* wb;
        bool closed = false;
        lxw_error close() {
            closed = true;
            return workbook_close(wb);
        }
        ~Closer() {
            if (!closed) workbook_close(wb);
        }
    } closer{wb};
    lxw_worksheet* ws = workbook_add_worksheet(wb, kSheetName);
    worksheet_set_footer(ws, kPageFooter);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* fInt = workbook_add_format(wb);
    format_set_num_format(fInt, "#,##0");
    lxw_format* fFloat = workbook_add_format(wb);
    format_set_num_format(fFloat, "#,##0.00");
    lxw_format* fDate = workbook_add_format(wb);
    format_set_num_format(fDate, "dd.mm.yyyy");
    lxw_format* fTime = workbook_add_format(wb);
    format_set_num_format(fTime, "hh:mm");
    lxw_format* fDateTime = workbook_add_format(wb);
    format_set_num_format(fDateTime, "dd.mm.yyyy hh:mm:ss");

    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR) cannotWrite(path, QString::fromUtf8(lxw_strerror(e)));
    };
    for (qsizetype c = 0; c < columns.size(); ++c)
        check(worksheet_write_string(ws, 0, lxw_col_t(c), columns[c].name.toUtf8().constData(), bold));

    Steps steps(progress, total);
    // Closing still writes out the unfinished workbook, but without tmp.commit() that file is
    // deleted when tmp goes out of scope.
    auto cancel = [&] {
        closer.close();
        result.cancelled = true;
        return result;
    };
    if (!steps.beforeFirst()) return cancel();
    QVariantList values;
    lxw_row_t r = 0;
    while (rows.next(values)) {
        // Guards against a source that delivers more rows than count() announced. Here r is the
        // number of data rows written so far, so the limit itself is still allowed.
        if (qint64(r) >= kXlsxMaxDataRows)
            throw ExportError(
                QStringLiteral("Die Tabelle hat mehr als %1 Zeilen; ein Tabellenblatt fasst nicht mehr.")
                    .arg(text::count(kXlsxMaxDataRows)));
        // Raised before writing, because row 0 holds the headings; the first data row is row 1.
        ++r;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant& v = values.value(c);
            // A null leaves the cell empty. Invalid dates and times and empty text do the same
            // further down by leaving the switch without writing.
            if (v.isNull()) continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (columns[c].kind) {
            case ValueKind::Integer:
                check(worksheet_write_number(ws, r, col, double(v.toLongLong()), fInt));
                break;
            case ValueKind::Float:
                check(worksheet_write_number(ws, r, col, v.toDouble(), fFloat));
                break;
            case ValueKind::Boolean:
                check(worksheet_write_boolean(ws, r, col, v.toBool() ? 1 : 0, nullptr));
                break;
            case ValueKind::Date: {
                const QDate d = v.toDate();
                if (!d.isValid()) break;
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                check(worksheet_write_datetime(ws, r, col, &dt, fDate));
                break;
            }
            case ValueKind::Time: {
                const QTime t = v.toTime();
                if (!t.isValid()) break;
                // With year, month and day at zero libxlsxwriter stores a pure time of day, a
                // fraction of a day: 06:00 becomes 0.25.
                lxw_datetime dt = {0, 0, 0, t.hour(), t.minute(), double(t.second())};
                check(worksheet_write_datetime(ws, r, col, &dt, fTime));
                break;
            }
            case ValueKind::DateTime: {
                const QDateTime x = v.toDateTime();
                if (!x.isValid()) break;
                lxw_datetime dt = {x.date().year(), x.date().month(),  x.date().day(),
                                   x.time().hour(), x.time().minute(), double(x.time().second())};
                check(worksheet_write_datetime(ws, r, col, &dt, fDateTime));
                break;
            }
            case ValueKind::Text: {
                QString s = v.toString();
                if (s.isEmpty()) break;
                if (s.size() > kXlsxCellChars) {
                    s.truncate(kXlsxCellChars);
                    ++result.cut;
                }
                check(worksheet_write_string(ws, r, col, s.toUtf8().constData(), nullptr));
                break;
            }
            }
        }
        ++result.rows;
        if (!steps.row(result.rows)) return cancel();
    }
    // The file is completed only here, so errors such as a full disk may show up no earlier. The
    // close must succeed before tmp.commit() puts the file in place.
    const lxw_error e = closer.close();
    if (e != LXW_NO_ERROR) cannotWrite(path, QString::fromUtf8(lxw_strerror(e)));
    tmp.commit();
    steps.end(result.rows);
    return result;
}

db::FieldType fieldTypeOf(const ExportColumn& c) {
    switch (c.kind) {
    case ValueKind::Text:
        // Text with a known width becomes a sized String field; without one it becomes a Memo,
        // which needs no size.
        return c.width > 0 ? db::FieldType::String : db::FieldType::Memo;
    case ValueKind::Integer:
        return db::FieldType::Integer;
    case ValueKind::Float:
        return db::FieldType::Float;
    case ValueKind::Boolean:
        return db::FieldType::Boolean;
    case ValueKind::Date:
        return db::FieldType::Date;
    case ValueKind::Time:
        return db::FieldType::Time;
    case ValueKind::DateTime:
        return db::FieldType::DateTime;
    }
    return db::FieldType::Memo;
}

// Creates a database with a single table at the temporary path, fills it and closes it before the
// rename. Database errors inside the try block are turned into ExportError, so callers handle one
// kind of failure for all formats.
ExportResult writeSqlite(const QString& path, const QList<ExportColumn>& columns, ExportRows& rows,
                         db::Progress* progress) {
    ExportResult result;
    TempBeside tmp(path);
    QFile::remove(tmp.path()); // the engine makes the file itself
    const qint64 total = rows.count();
    Steps steps(progress, total);
    try {
        db::Database out;
        out.setLocation(tmp.path());
        out.open(false);
        db::FieldDefs defs;
        QStringList names;
        for (const ExportColumn& c : columns) {
            db::FieldDef f;
            f.name = c.name;
            f.type = fieldTypeOf(c);
            f.size = f.type == db::FieldType::String ? c.width : 0;
            defs << f;
            names << c.name;
        }
        out.createTable(QString::fromLatin1(kSqliteTable), defs);
        bool cancelled = !steps.beforeFirst();
        {
            // The statement goes before the connection closes: the engine keeps a connection with a
            // statement open, and with it the file.
            db::RowAppender append(out, QString::fromLatin1(kSqliteTable), names);
            QVariantList values;
            out.begin();
            // The flag is tested first, so no further row is fetched from the source after a
            // cancel.
            while (!cancelled && rows.next(values)) {
                append.append(values);
                ++result.rows;
                // Splits the work into transactions of 5000 rows: 12000 rows are committed at
                // 5000, at 10000 and, with the last 2000, after the loop.
                if (result.rows % 5000 == 0) {
                    out.commit();
                    out.begin();
                }
                cancelled = !steps.row(result.rows);
            }
            // Also runs after a cancel, so that no transaction is open when the connection closes;
            // the file itself is then thrown away.
            out.commit();
        }
        out.close();
        if (cancelled) {
            result.cancelled = true;
            // TempBeside removes only the database file, so a journal left next to it is deleted
            // here by name.
            QFile::remove(tmp.path() + QStringLiteral("-journal"));
            return result;
        }
    } catch (const db::Error& e) {
        cannotWrite(path, QString::fromUtf8(e.what()));
    }
    tmp.commit();
    steps.end(result.rows);
    return result;
}

} // namespace

// The base class gets the message as UTF-8 for what(), while the QString members keep message and
// details apart for display.
ExportError::ExportError(const QString& message, const QString& details)
    : std::runtime_error(message.toStdString()), message(message), details(details) {}

// Gives the display text used by the CSV, fixed-width and HTML output. Null and invalid times
// become an empty string, so in those files a null can't be told from empty text.
QString formatValue(const QVariant& value, ValueKind kind) {
    if (value.isNull()) return {};
    switch (kind) {
    case ValueKind::Text:
        return value.toString();
    case ValueKind::Integer:
        return text::number(double(value.toLongLong()), QStringLiteral("#,##0"));
    case ValueKind::Float:
        return text::amount(value.toDouble());
    case ValueKind::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueKind::Date:
        return text::date(value.toDate());
    case ValueKind::Time: {
        const QTime t = value.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
    }
    case ValueKind::DateTime: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
    }
    }
    return value.toString();
}

// Returns the suffix without a dot, or an empty string for a value outside the enumeration.
QString suffixOf(ExportFormat format) {
    switch (format) {
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Sqlite:
        return QStringLiteral("sqlite");
    }
    return {};
}

ExportResult writeExport(const QString& path, ExportFormat format, const QList<ExportColumn>& columns,
                         ExportRows& rows, db::Progress* progress) {
    switch (format) {
    case ExportFormat::Xlsx:
        return writeXlsx(path, columns, rows, progress);
    case ExportFormat::Sqlite:
        return writeSqlite(path, columns, rows, progress);
    // CSV, fixed-width text and HTML share one writer, which needs the format to tell them apart.
    // A new format that isn't line-based needs its own case here, or it would be written as HTML.
    default:
        return writeText(path, format, columns, rows, progress);
    }
}

} // namespace exchange
