#pragma once
// Sending mail over SMTP with libcurl: one connection for a whole run of messages.
//
//   mail::SmtpSession s;
//   s.connect(settings);        // connects, sets up TLS, logs in, sends NOOP; throws mail::Error
//   s.send(message);            // on that connection; throws mail::Error for this message only
//   ...                         // the destructor says QUIT and closes, on every way out
//
// A message that fails on the way leaves the session closed (isOpen() false): a connection that timed out or
// went wrong halfway is never used again; connect anew for the next message.
//
// A password never reaches a log, a message or verbose output.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace mail {

// How long the server is awaited, in milliseconds: the client's limits of RFC 5321 (4.5.3.2) and one of
// its own for the TCP connection and for QUIT. A step that goes past its limit fails the message and
// closes the connection. Tests shorten them.
struct Timeouts {
    int connect = 30 * 1000;       // the TCP connection
    int greeting = 5 * 60 * 1000;  // the server's greeting
    int command = 5 * 60 * 1000;   // the reply to a command (EHLO, MAIL, RCPT, AUTH, ...)
    int dataStart = 2 * 60 * 1000; // the reply to DATA
    int dataBlock = 3 * 60 * 1000; // each piece of the message going out
    int dataEnd = 10 * 60 * 1000;  // the reply to the message's end: the server may check it long
    // The reply to QUIT on closing: nothing depends on it, so it is not awaited long.
    int quit = 5 * 1000;
};

struct ServerSettings {
    QString host;
    int port = 0; // 0: the standard port of the protocol
    QString user;
    QString password;
    // Log in with user and password; only ever over TLS.
    bool authenticate = false;
    // Encryption required: implicit TLS on port 465, STARTTLS that must succeed on any other port.
    // authenticate implies it. Without both the connection is plain.
    bool tls = false;
    // Tests only: trust the certificates of this file instead of the system's store. The certificate and
    // the host name are always checked; there is no way to switch that off.
    QString caFile;
    Timeouts timeouts;
    // While the server is awaited (the transfer and the closing run beside the calling thread, in
    // db::offthread::run), called on the calling thread at each of its ticks; true gives the transfer up
    // at once (Error::aborted()) and closes without waiting for QUIT's reply. The window paints
    // meanwhile with or without it; what it throws is thrown once the transfer is cut off and done.
    std::function<bool()> waiting;
};

struct Attachment {
    QString name;    // file name as the recipient sees it
    QByteArray data; // the file's bytes, when they are held
    // Else the file, read and encoded in parts while the message goes out: a large file is never held
    // whole, nor its encoding.
    QString path;
};

struct Message {
    QString from;    // "address" or "Name <address>"
    QString to;      // one plain address
    QString subject; // UTF-8, RFC 2047 where it is not ASCII
    QString body;    // plain text, sent as UTF-8 quoted-printable
    QList<Attachment> attachments;
};

class Error : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Aborted,  // given up because `waiting` asked so
        Tls,      // no encrypted connection came about (none offered, handshake or certificate failed)
        TimedOut, // the server did not answer within its limit (ServerSettings::timeouts)
    };
    // `text`: German, for the user. `details`: the engine's English text (never a password).
    Error(const QString& text, const QString& details, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString()), m_text(text), m_details(details), m_kind(kind) {}
    QString text() const { return m_text; }
    QString details() const { return m_details; }
    Kind kind() const { return m_kind; }
    bool aborted() const { return m_kind == Kind::Aborted; }

private:
    QString m_text;
    QString m_details;
    Kind m_kind = Kind::Other;
};

class SmtpSession {
public:
    SmtpSession();
    ~SmtpSession(); // closes
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Connects, sets up TLS, logs in and sends NOOP, so that a wrong server, certificate or password
    // fails here, before any message. Throws Error.
    void connect(const ServerSettings& settings);
    // Sends one message on the open connection; it is built (compose) beside the calling thread, which
    // keeps calling `waiting` (true gives it up: Error::aborted(), the connection stays open). Throws Error
    // for a message that cannot be built (a recipient or sender that is no plain address, a header with a
    // line break; the connection stays open) or that fails on the way (the connection is closed then, without
    // QUIT).
    void send(const Message& message);
    // The message as it goes out (headers and MIME body, lines ending in CRLF), whole; send hands the same
    // bytes out in parts. Throws as send does.
    static QByteArray compose(const Message& message);
    // Says QUIT and closes; harmless when nothing is open. Runs beside the calling thread (which keeps
    // calling `waiting`); a reply to QUIT is awaited at most timeouts.quit.
    void close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One plain address: no blank or control character, exactly one "@" with text on both sides, none of
// the characters that would make it a list or a display form.
bool isPlainAddress(const QString& address);
// The bare address of "address" or "Name <address>" (empty when there is none).
QString bareAddress(const QString& from);
// The header field "name: value" folded onto lines of at most 76 characters (CRLF between them): plain
// ASCII folded at its blanks, anything else in RFC 2047 encoded words.
QByteArray unstructuredField(const QByteArray& name, const QString& value);
// "name: display name <address>" (or the bare address) folded the same way.
QByteArray addressField(const QByteArray& name, const QString& from);

// A file to attach, checked now and read in parts by each message that carries it. Opened without waiting
// and read only when it is a regular file: a named pipe would wait for a writer for ever, a device may
// never end, a folder holds no data. Throws Error naming the file; so does send when the file went
// missing or shrank meanwhile.
Attachment fileAttachment(const QString& path);

namespace testing {
// The thread the last message was built on (compose, its attachments encoded) and the thread the last
// attachment was checked on.
std::thread::id lastComposeThread();
std::thread::id lastReadThread();
} // namespace testing

} // namespace mail
