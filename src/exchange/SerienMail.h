#pragma once
// The serial e-mail run: one message per recipient address over one SMTP connection, each message sent
// logged (eMailP1 + eProto1) and, when asked, noted as a contact of the address: a message's rows in one
// transaction over both files, committed before the next message goes out, so that a kill loses at most
// the message under way. A message that fails on the way (refused, or not answered in time) gives its
// connection up, and the next one goes out on a new connection. No widgets: boxes go through Meldungen,
// progress and cancel through db::Progress.
//
// The e-mail centre's button "eMail senden" (TMailCenter1::SpBtnNew1Click) checks right 40, fills an
// Auftrag from the window and the workstation's eMailLokal row, and starts the run with its boxes and a
// progress box.
//
// A db::Error reaches the caller after the connection was closed: NichtEingetragen when a message's log
// or contact rows cannot be written (the messages before it are sent and logged, that one was sent and
// is not), another one when the log or the contact table cannot be opened (nothing was sent).
#include "platform/db/Error.h"
#include "platform/mail/Smtp.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
class DataSet;
class Progress;
} // namespace db

namespace serienmail {

// The sending setting: the first row of eMailLokal, the password opened.
struct Einstellung {
    QString serverAdr;
    int serverPort = 0;
    QString benutzername;
    QString passwort;
    QString absender;
    bool sAuth = false;
    bool bSSL = false;
    bool showMessage = false;
};
// Reads the current (first) row of an open cursor on eMailLokal; the sealed password is opened with the
// installation's table password. Throws db::Error.
Einstellung leseEinstellung(db::DataSet& eMailLokal);

struct Auftrag {
    Einstellung einstellung;
    QString betreff;
    QString text;         // plain text of the message
    QStringList anhaenge; // up to six paths as typed, empty ones allowed (they are logged by position)
    int empfaenger = 0;   // 0 the current address (first key), 1 every key
    int feld = 0;         // 0 EMail1, 1 EMail2, 2 both (two messages)
    QString alternativeAnrede;
    QString datei;                  // the open address file
    std::vector<qint64> schluessel; // keys (Lfdnr) of the address file's main table, in list order
    bool protokoll = false;
    bool kontakt = false;
    QString kontaktArt;
    QString kontaktBemerkung;
    QString kontaktText;
    QString bearbeiter; // PName of a1pro
    // Tests only: the CA file that the connection trusts instead of the system's store.
    QString caDatei;
    // Tests only: shorter waits for the server than RFC 5321's.
    mail::Timeouts fristen;
};

struct Ziele {
    db::Database* adressen = nullptr;  // ADRESSE: the file's main table
    db::Database* neben = nullptr;     // NEBENDAT: its contact table (file + "ko")
    db::Database* protokoll = nullptr; // ADREMAIL; null: nothing is logged
};

// The boxes of the run.
class Meldungen {
public:
    virtual ~Meldungen() = default;
    // Information box with OK.
    virtual void information(const QString& text) = 0;
    // Plain box with OK; `details` holds the engine's English text when there is one.
    virtual void nachricht(const QString& text, const QString& details = QString()) = 0;
};

// The boxes as message boxes of the window (ui::MessageDlg, ui::ShowMessage).
class FensterMeldungen : public Meldungen {
public:
    void information(const QString& text) override;
    void nachricht(const QString& text, const QString& details = QString()) override;
};

struct Ergebnis {
    bool verbunden = false;   // the checks passed and the connection was made
    int gesendet = 0;         // messages sent
    int fehlgeschlagen = 0;   // messages that failed with their box
    bool abgebrochen = false; // stopped by the progress interface
};

// A message went out, and its log entry or its contact could not be written (nor either of them): the
// run ends there.
class NichtEingetragen : public db::Error {
public:
    NichtEingetragen(const db::Error& f, const QString& adresse) : db::Error(f), m_adresse(adresse) {}
    // The recipient of that message.
    QString adresse() const { return m_adresse; }

private:
    QString m_adresse;
};

// The texts of the run.
QString kVerbindungsfehler();
inline const char* const kNichtVerschickt = "Fehler: eMail konnte nicht verschickt werden";

// The salutation rule: "%BRIEFANREDE%" when the text holds it, else "%Briefanrede%" (case-sensitive),
// every occurrence of that one form replaced by `anrede`, or by `alternativ` when `anrede` is empty.
QString setzeAnrede(const QString& text, const QString& anrede, const QString& alternativ);
// Name, then ", " and Vorname when there is one.
QString nameVN(const QString& name, const QString& vorname);

// Checks (text, subject, server, sender, user name), connects, sends to the recipients, closes. Throws
// db::Error after closing when a log or contact row cannot be written. An attachment that is missing or
// no regular file fails every message with its box; the run goes on.
Ergebnis StartMailRun(const Auftrag& auftrag, const Ziele& ziele, Meldungen& meldungen,
                      db::Progress* fortschritt);

} // namespace serienmail
