/*
 * Carries mail settings between database rows and an Einstellung value, deletes entries of the
 * e-mail log, and reads or writes single values in the first row of DM1->tblStamm2. A setting goes
 * from row to value through lade and back through speichere, which takes both ports as already
 * checked, so portFehler has to come first. uebernehme bypasses the value and copies the listed
 * columns straight from a row into eMailLokal, replacing what was there. That replacement and the
 * log deletions each run in a transaction, so their steps take effect together at the commit.
 */
#include "exchange/MailEinstellungen.h"

#include "basis/Installation.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Secret.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QStringList>
#include <QVariantMap>

namespace maileinstellung {

namespace {

QString text(db::DataSet& z, const char* feld) {
    return z.fieldByName(QLatin1String(feld)).asString();
}

// A null number becomes empty text, which keeps a missing port distinct from a stored 0.
QString zahlText(db::DataSet& z, const char* feld) {
    db::Field& f = z.fieldByName(QLatin1String(feld));
    return f.isNull() ? QString() : QString::number(f.asLargeInt());
}

// Blanks around the number are accepted, and so is port 0: " 587 " gives 587, while "", "-1",
// "58a" and "65536" give nullopt.
std::optional<int> portWert(const QString& t) {
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 65535) return std::nullopt;
    return n;
}

} // namespace

Einstellung vorgaben() {
    Einstellung e;
    e.proxyPort = QStringLiteral("8801");
    e.bSSL = true;
    return e;
}

// The stored password is not read; hatPasswort tells whether there is one. A null iPPort replaces
// the default "8801" with empty text.
Einstellung lade(db::DataSet& z) {
    Einstellung e = vorgaben();
    e.server = text(z, "ServerAdr");
    e.port = zahlText(z, "ServerPort");
    e.benutzer = text(z, "Benutzername");
    e.absender = text(z, "Absender");
    e.absendername = text(z, "Absendername");
    e.abAnrede = text(z, "ABAnrede");
    e.proxyPort = zahlText(z, "iPPort");
    e.pause = z.fieldByName(QStringLiteral("PiS")).asInteger();
    e.sAuth = z.fieldByName(QStringLiteral("SAuth")).asBoolean();
    e.beMSDlg = z.fieldByName(QStringLiteral("beMSDlg")).asBoolean();
    e.bSSL = z.fieldByName(QStringLiteral("bSSL")).asBoolean();
    e.showMessage = z.fieldByName(QStringLiteral("ShowMessage")).asBoolean();
    return e;
}

bool istPort(const QString& text) {
    return portWert(text).has_value();
}

// Empty text means both ports are valid. The server port is tested first, so with two bad ports
// the message names only that one.
QString portFehler(const Einstellung& e) {
    const QString bereich =
        QStringLiteral(" ist keine gültige Portnummer.\nBitte geben Sie eine ganze Zahl von 0 "
                       "bis 65535 ein.");
    if (!portWert(e.port)) return QStringLiteral("Der Serverport \"%1\"").arg(e.port.trimmed()) + bereich;
    if (!portWert(e.proxyPort))
        return QStringLiteral("Der Proxy Port \"%1\"").arg(e.proxyPort.trimmed()) + bereich;
    return QString();
}

// With neu false the row on which t stands is overwritten, so the caller positions t beforehand.
// Both ports must have passed portFehler, because the optionals are dereferenced without a test.
void speichere(db::Table& t, const Einstellung& e, bool neu) {
    neu ? t.append() : t.edit();
    try {
        auto setze = [&](const char* feld, const QVariant& v) {
            t.fieldByName(QLatin1String(feld)).setValue(v);
        };
        setze("ServerAdr", e.server);
        setze("ServerPort", *portWert(e.port));
        setze("Benutzername", e.benutzer);
        setze("Absender", e.absender);
        // Three cases: no value leaves the stored password untouched, an empty one sets the column
        // to null, and any other is sealed before it is stored.
        if (e.passwort)
            setze("Passwort", e.passwort->isEmpty()
                                  ? QVariant()
                                  : QVariant(db::sealSecret(*e.passwort, installation::tablePassword())));
        setze("Absendername", e.absendername);
        setze("ABAnrede", e.abAnrede);
        setze("iPPort", *portWert(e.proxyPort));
        setze("SAuth", e.sAuth);
        setze("beMSDlg", e.beMSDlg);
        setze("bSSL", e.bSSL);
        setze("ShowMessage", e.showMessage);
        setze("PiS", e.pause);
        t.post();
    } catch (...) {
        // Drops the half-filled row so that t doesn't stay in edit or insert state; the caller
        // still gets the error.
        t.cancel();
        throw;
    }
}

bool hatPasswort(db::DataSet& z) {
    if (!z.active() || z.isEmpty()) return false;
    db::Field& f = z.fieldByName(QStringLiteral("Passwort"));
    return !f.isNull() && !f.value().toByteArray().isEmpty();
}

// The mask has eight characters whatever the password's length. It is for display only: handed to
// speichere as passwort, the asterisks would be sealed as the new password.
QString passwortMaske(db::DataSet& z) {
    return hatPasswort(z) ? QStringLiteral("********") : QString();
}

// Each name is used for both reading and inserting, so it must exist in the source row and in
// eMailLokal alike.
const QStringList& uebernahmeFelder() {
    static const QStringList felder{
        QStringLiteral("ServerAdr"), QStringLiteral("ServerPort"), QStringLiteral("Benutzername"),
        QStringLiteral("Absender"),  QStringLiteral("Passwort"),   QStringLiteral("Absendername"),
        QStringLiteral("ABAnrede"),  QStringLiteral("SAuth"),      QStringLiteral("EanA"),
        QStringLiteral("KTE"),       QStringLiteral("KOT"),        QStringLiteral("WFE"),
        QStringLiteral("WeMail"),    QStringLiteral("PiS"),        QStringLiteral("beMSDlg"),
        QStringLiteral("bSSL"),      QStringLiteral("iPPort"),     QStringLiteral("ShowMessage")};
    return felder;
}

void uebernehme(db::DataSet& a1eMail, db::Database& lokal) {
    // Values are collected before the delete, so a failure while reading leaves eMailLokal as it
    // was. Passwort is copied in its stored form, without being unsealed.
    QVariantMap werte;
    for (const QString& f : uebernahmeFelder())
        werte.insert(f, a1eMail.fieldByName(f).value());
    db::Database::Transaction tx(lokal, true);
    lokal.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteName(QStringLiteral("eMailLokal"))));
    lokal.insertRow(QStringLiteral("eMailLokal"), werte);
    tx.commit();
}

} // namespace maileinstellung

namespace mailprotokoll {

// The two numbers are different keys: with lfdnr 12 and a1Lfdnr 40, the texts numbered 40 go from
// eProto1 and the entry numbered 12 from eMailP1.
void loescheEintrag(db::Database& log, qint64 lfdnr, qint64 a1Lfdnr) {
    db::Database::Transaction tx(log, true);
    // Link numbers are never reused, so every text row of that number is this entry's.
    log.exec(QStringLiteral("DELETE FROM \"eProto1\" WHERE \"A1Lfdnr\" = ?"), {}, {a1Lfdnr});
    log.exec(QStringLiteral("DELETE FROM \"eMailP1\" WHERE \"Lfdnr\" = ?"), {}, {lfdnr});
    tx.commit();
}

void loescheAlle(db::Database& log) {
    db::Database::Transaction tx(log, true);
    log.exec(QStringLiteral("DELETE FROM \"eMailP1\""));
    log.exec(QStringLiteral("DELETE FROM \"eProto1\""));
    tx.commit();
}

} // namespace mailprotokoll

namespace mailfenster {

namespace {
// Moves the shared table to its first row on every call. The pointer still belongs to DM1, and it
// is null when the table is closed or empty.
db::Table* stamm2() {
    if (!DM1 || !DM1->tblStamm2.active()) return nullptr;
    db::Table& t = DM1->tblStamm2;
    t.first();
    return t.isEmpty() ? nullptr : &t;
}
} // namespace

// vorgabe also stands in when the row or the column is missing, not just for a null value.
QVariant stamm2Wert(const QString& feld, const QVariant& vorgabe) {
    db::Table* t = stamm2();
    db::Field* f = t ? t->findField(feld) : nullptr;
    return !f || f->isNull() ? vorgabe : f->value();
}

// Without a row or such a column nothing is written and no message appears. A db::Error is shown
// here and goes no further, so the caller can't tell that saving failed.
void setzeStamm2(const QString& feld, const QVariant& wert) {
    db::Table* t = stamm2();
    if (!t || !t->findField(feld)) return;
    try {
        t->edit();
        t->fieldByName(feld).setValue(wert);
        t->post();
    } catch (const db::Error& e) {
        t->cancel();
        zeigeDbFehler(
            e, QStringLiteral("Die Einstellungen des Arbeitsplatzes konnten nicht gespeichert werden.\n\n"));
    }
}

} // namespace mailfenster
