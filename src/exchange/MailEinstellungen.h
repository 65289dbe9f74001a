#pragma once
// The SMTP settings without widgets: the named settings (a1eMail, shared), the one in force on this
// workstation (eMailLokal), the e-mail centre's options and the deletes of the e-mail log.
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db

namespace maileinstellung {

// What the entry dialog shows and writes. The ports stay text until they are checked.
struct Einstellung {
    QString server;
    QString port;
    QString benutzer;
    QString absender;
    // nullopt: the stored password stays; empty: none; else the new one, sealed when written.
    std::optional<QString> passwort;
    QString absendername;
    QString abAnrede;
    QString proxyPort;
    int pause = 0;
    bool sAuth = false;
    bool beMSDlg = false;
    bool bSSL = false;
    bool showMessage = false;
};

// A new setting: proxy port 8801, TLS on, no login, no pause, the rest empty.
Einstellung vorgaben();
// The current row of a1eMail; the password is never read (it stays as stored).
Einstellung lade(db::DataSet& zeile);

// A whole number from 0 to 65535.
bool istPort(const QString& text);
// Empty when both ports are whole numbers from 0 to 65535; else the message that says which is not.
QString portFehler(const Einstellung& e);

// Writes the setting into a new row (neu) or the current row of a1eMail and posts. The ports must
// have passed portFehler. Fields the dialog does not show stay as they are.
void speichere(db::Table& a1eMail, const Einstellung& e, bool neu);

// A password is stored in that row (sealed).
bool hatPasswort(db::DataSet& zeile);
// What the views show for a stored password in place of it.
QString passwortMaske(db::DataSet& zeile);

// The 18 fields a take-over copies from a1eMail into eMailLokal, in their order.
const QStringList& uebernahmeFelder();
// Replaces the setting in force (eMailLokal of `lokal`) by the current row of `a1eMail`, in one
// transaction: the centre's options in it are empty afterwards. The password is copied sealed.
void uebernehme(db::DataSet& a1eMail, db::Database& lokal);

} // namespace maileinstellung

namespace mailprotokoll {

// Deletes one log entry (eMailP1 by its Lfdnr) and the eProto1 row of its link number, in one
// transaction; an entry without its text row goes alone.
void loescheEintrag(db::Database& log, qint64 lfdnr, qint64 a1Lfdnr);
// Empties the whole log, both tables, in one transaction.
void loescheAlle(db::Database& log);

} // namespace mailprotokoll

namespace mailfenster {

// A value of the workstation's settings row (a1stamm2, on data module 1); `vorgabe` when it is not
// open or the field is empty.
QVariant stamm2Wert(const QString& feld, const QVariant& vorgabe);
// Writes one value there and posts; a failure is shown with the engine's text in the details.
void setzeStamm2(const QString& feld, const QVariant& wert);

} // namespace mailfenster
