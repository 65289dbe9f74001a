/*
 * Reads a database table row by row and feeds it to the export writer, which pulls the rows and
 * writes the file. The column list made from the table's field definitions drives everything: it
 * builds the select, decides how each value is read and tells the writer what it gets. A run picks
 * its columns first, then reads either on the caller's connection or on a worker's own, and its
 * result is turned into the closing message for the user.
 */
#include "exchange/DatenExport.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"

#include <QDateTime>
#include <QFileInfo>

namespace austausch {

namespace {

// Types not listed, such as String and Memo, go out as text. Blob would land there too, but
// exportSpalten drops those fields beforehand.
exchange::ValueKind artVon(db::FieldType t) {
    switch (t) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return exchange::ValueKind::Integer;
    case db::FieldType::Float:
        return exchange::ValueKind::Float;
    case db::FieldType::Boolean:
        return exchange::ValueKind::Boolean;
    case db::FieldType::Date:
        return exchange::ValueKind::Date;
    case db::FieldType::Time:
        return exchange::ValueKind::Time;
    case db::FieldType::DateTime:
        return exchange::ValueKind::DateTime;
    default:
        return exchange::ValueKind::Text;
    }
}

// The select names its columns in the order of m_spalten, so index i means the same column in the
// stream, in the list and in the row handed out. Changing one order without the others would read
// values as the wrong kind.
class Zeilen : public exchange::ExportRows {
public:
    Zeilen(db::Database& d, const QString& tabelle, const QList<exchange::ExportColumn>& spalten)
        : m_spalten(spalten) {
        QStringList namen;
        for (const auto& s : spalten)
            namen << db::quoteName(s.name);
        m_anzahl = d.rowCount(tabelle);
        // Both texts go into one arg call, so a column whose own name contains "%2" is not filled
        // in a second time.
        m_strom = std::make_unique<db::RowStream>(
            d, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                   .arg(namen.join(QStringLiteral(", ")), db::quoteName(tabelle)));
    }
    qint64 count() const override { return m_anzahl; }
    bool next(QVariantList& werte) override {
        if (!m_strom->next()) return false;
        // The caller may pass the same list for each row, so every slot is set anew, nulls
        // included; otherwise a value of the previous row could show through.
        werte.resize(m_spalten.size());
        for (int i = 0; i < m_spalten.size(); ++i) {
            if (m_strom->isNull(i)) {
                werte[i] = QVariant();
                continue;
            }
            switch (m_spalten[i].kind) {
            case exchange::ValueKind::Integer:
                werte[i] = m_strom->asLargeInt(i);
                break;
            case exchange::ValueKind::Float:
                werte[i] = m_strom->asFloat(i);
                break;
            case exchange::ValueKind::Boolean:
                // Any number but 0 counts as true, so a stored -1 does as well.
                werte[i] = m_strom->asLargeInt(i) != 0;
                break;
            case exchange::ValueKind::Date:
                werte[i] = m_strom->asDate(i);
                break;
            case exchange::ValueKind::Time:
                werte[i] = m_strom->asTime(i);
                break;
            case exchange::ValueKind::DateTime:
                werte[i] = QDateTime::fromString(m_strom->asString(i), Qt::ISODate);
                break;
            case exchange::ValueKind::Text:
                werte[i] = m_strom->asString(i);
                break;
            }
        }
        return true;
    }

private:
    QList<exchange::ExportColumn> m_spalten;
    qint64 m_anzahl = 0;
    std::unique_ptr<db::RowStream> m_strom;
};

} // namespace

QList<exchange::ExportColumn> exportSpalten(db::Database& d, const QString& tabelle) {
    QList<exchange::ExportColumn> aus;
    for (const db::FieldDef& f : d.fieldDefs(tabelle)) {
        if (f.type == db::FieldType::Blob) continue;
        // Only String fields carry a width; 0 stands for the other types, Memo among them.
        aus << exchange::ExportColumn{f.name, artVon(f.type), f.type == db::FieldType::String ? f.size : 0};
    }
    return aus;
}

exchange::ExportResult exportieren(db::Database& d, const QString& tabelle, const QStringList& spalten,
                                   const QString& pfad, exchange::ExportFormat format,
                                   db::Progress* fortschritt, bool imHintergrund) {
    QList<exchange::ExportColumn> gewaehlt;
    const QList<exchange::ExportColumn> alle = exportSpalten(d, tabelle);
    if (spalten.isEmpty()) {
        gewaehlt = alle;
    } else {
        // The outer loop runs over the request, so the file follows the caller's order: "ort",
        // "Plz" gives Ort before Plz, spelled as in the table. A name that matches no column adds
        // nothing.
        for (const QString& s : spalten)
            for (const auto& c : alle)
                if (c.name.compare(s, Qt::CaseInsensitive) == 0) gewaehlt << c;
    }
    if (gewaehlt.isEmpty()) throw exchange::ExportError(QStringLiteral("Wählen Sie mindestens eine Spalte."));
    exchange::ExportResult r;
    // A cancel given before the start holds for certain, however quick the worker.
    if (fortschritt && fortschritt->cancelled()) {
        r.cancelled = true;
        return r;
    }
    // Taken from `d` here on the caller's thread; the worker then opens its connection from this
    // and never touches `d`.
    const db::ConnectionTarget ziel(d);
    // The rows are read on a connection of the worker's own: the window keeps painting meanwhile.
    const auto arbeit = [&](db::Progress* schritte) {
        try {
            if (!imHintergrund) {
                Zeilen zeilen(d, tabelle, gewaehlt);
                r = exchange::writeExport(pfad, format, gewaehlt, zeilen, schritte);
                return db::WalkResult{};
            }
            // Declared before `zeilen`, so the row stream is destroyed before the connection it
            // reads from.
            const auto eigene = ziel.open();
            Zeilen zeilen(*eigene, tabelle, gewaehlt);
            r = exchange::writeExport(pfad, format, gewaehlt, zeilen, schritte);
        } catch (const db::Error& e) {
            throw exchange::ExportError(
                QStringLiteral(
                    "Die Tabelle %1 kann nicht gelesen werden. Prüfen Sie, ob die Datenbank erreichbar "
                    "ist, und versuchen Sie es noch einmal.")
                    .arg(tabelle),
                e.message());
        }
        return db::WalkResult{};
    };
    // Both ways fill `r` through the reference capture, which works because onWorker returns only
    // after the work has ended.
    if (imHintergrund)
        db::onWorker(fortschritt, arbeit);
    else
        arbeit(fortschritt);
    return r;
}

QString exportText(const exchange::ExportResult& r, const QString& pfad) {
    // Checked first, since the row count of a cancelled run says nothing about a finished file.
    if (r.cancelled)
        return QStringLiteral("Abgebrochen: Die Datei %1 wurde nicht geschrieben.")
            .arg(QFileInfo(pfad).fileName());
    const QString datei = QFileInfo(pfad).fileName();
    QString t =
        r.rows == 1
            ? QStringLiteral("1 Zeile wurde in die Datei %1 exportiert.").arg(datei)
            : QStringLiteral("%1 Zeilen wurden in die Datei %2 exportiert.").arg(text::count(r.rows), datei);
    if (r.cut > 0)
        t += QStringLiteral("\n%1 Werte waren länger als ihre Spalte und wurden gekürzt.").arg(r.cut);
    return t;
}

} // namespace austausch
