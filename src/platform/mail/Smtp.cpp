#include "Smtp.h"

#include "platform/db/OffThread.h"
#include "platform/text/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mail {

namespace {

// Where the last attachment was read and the last message built (a test looks).
std::atomic<std::thread::id> g_readOn, g_composedOn;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasLineBreakOrControl(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// The display name and the address of "Name <address>" or of a bare address.
std::pair<QString, QString> splitFrom(const QString& from) {
    const QString t = from.trimmed();
    const qsizetype open = t.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && t.endsWith(QLatin1Char('>'))) {
        QString name = t.left(open).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return {name, t.mid(open + 1, t.size() - open - 2).trimmed()};
    }
    return {QString(), t};
}

QByteArray quotedPrintable(const QByteArray& utf8) {
    // Lines end in CRLF; a line is broken with a soft break before 76 characters.
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(utf8.size() * 11 / 10 + 16);
    int col = 0;
    auto put = [&](const QByteArray& piece) {
        if (col + piece.size() > 75) {
            out += "=\r\n";
            col = 0;
        }
        out += piece;
        col += int(piece.size());
    };
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\r' && i + 1 < n && utf8[i + 1] == '\n') continue; // CRLF: the LF makes the break
        if (c == '\n' || c == '\r') {
            out += "\r\n";
            col = 0;
            continue;
        }
        const bool lineEnd = (i + 1 == n) || utf8[i + 1] == '\n' || utf8[i + 1] == '\r';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        // A dot at the start of a line is safe with SMTP's dot-stuffing, but some relays mangle it.
        if (plain && !(c == '.' && col == 0)) {
            put(QByteArray(1, char(c)));
        } else {
            QByteArray e("=");
            e += hex[c >> 4];
            e += hex[c & 15];
            put(e);
        }
    }
    return out;
}

QString curlText(CURLcode code, const char* buffer) {
    QString t = QString::fromUtf8(curl_easy_strerror(code));
    if (buffer && *buffer) t += QStringLiteral(": ") + QString::fromUtf8(buffer);
    return t;
}

size_t discard(char*, size_t size, size_t n, void*) {
    return size * n;
}

} // namespace

bool isPlainAddress(const QString& address) {
    if (address.isEmpty() || hasLineBreakOrControl(address)) return false;
    if (address.count(QLatin1Char('@')) != 1) return false;
    for (const QChar c : address)
        if (c.isSpace() || QStringLiteral("<>()[],;:\"\\").contains(c)) return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at < address.size() - 1;
}

QString bareAddress(const QString& from) {
    return splitFrom(from).second;
}

namespace {

// RFC 2047: a line that holds an encoded word is at most 76 characters long; every header line keeps to it.
constexpr int kLineMax = 76;

bool isPrintableAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// Plain text that a reader would take for what it says: no encoded word of its own in it.
bool isPlainText(const QString& s) {
    return isPrintableAscii(s) && !s.contains(QLatin1String("=?"));
}

// Appends `value` as RFC 2047 encoded words to `out`, whose last line is `col` characters long. Each
// word holds whole characters and goes on a line of its own where the current one has no room.
void appendEncodedWords(QByteArray& out, int& col, const QString& value) {
    // Bytes a word of `cols` characters carries: "=?UTF-8?B?" and "?=" around base64.
    const auto room = [](int cols) { return qMax(0, (cols - 12) / 4 * 3); };
    // A character takes up to four bytes.
    if (room(kLineMax - col) < 4) {
        out += "\r\n ";
        col = 1;
    }
    int limit = qMin(75, kLineMax - col);
    QByteArray chunk;
    const auto put = [&] {
        const QByteArray word = "=?UTF-8?B?" + chunk.toBase64() + "?=";
        out += word;
        col += int(word.size());
        chunk.clear();
    };
    for (const uint code : value.toUcs4()) {
        const char32_t c = char32_t(code);
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (chunk.size() + bytes.size() > room(limit)) {
            put();
            out += "\r\n ";
            col = 1;
            limit = 75;
        }
        chunk += bytes;
    }
    put();
}

// `prefix` and plain ASCII `value` folded before blanks onto lines of at most kLineMax characters; empty
// when a word does not fit on a line.
QByteArray foldAtBlanks(const QByteArray& prefix, const QByteArray& value) {
    // Pieces of blanks and the word after them; trailing blanks stay with the last word, so that no line
    // is blank.
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < value.size();) {
        qsizetype j = i;
        while (j < value.size() && value[j] == ' ')
            ++j;
        const bool word = j < value.size();
        while (j < value.size() && value[j] != ' ')
            ++j;
        if (!word && !pieces.isEmpty())
            pieces.last() += value.mid(i, j - i);
        else
            pieces << value.mid(i, j - i);
        i = j;
    }
    QByteArray out = prefix;
    qsizetype col = prefix.size();
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QByteArray& p = pieces[k];
        if (col + p.size() <= kLineMax) {
            out += p;
            col += p.size();
            continue;
        }
        if (k == 0 || p.size() > kLineMax) return {};
        out += "\r\n" + p; // the piece's blank is the fold
        col = p.size();
    }
    return out;
}

QByteArray quotedAscii(const QString& value) {
    QByteArray q = value.toLatin1();
    q.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + q + '"';
}

// RFC 2231 parameter value: UTF-8''percent-encoded.
QByteArray rfc2231(const QString& value) {
    QByteArray out = "UTF-8''";
    for (const char ch : value.toUtf8()) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            QByteArray("!#$&+-.^_`|~").contains(char(c)))
            out += char(c);
        else
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// The disposition of an attachment; a long or non-ASCII file name in numbered RFC 2231 sections, one
// a line.
QByteArray dispositionField(const QString& name) {
    QByteArray out = "Content-Disposition: attachment;";
    if (isPrintableAscii(name)) {
        const QByteArray single = " filename=" + quotedAscii(name);
        if (out.size() + single.size() <= kLineMax) return out + single;
    }
    const QByteArray value = rfc2231(name);
    constexpr qsizetype kSection = 58; // " filename*NN*=" and ";" around it stay within the line
    int nr = 0;
    for (qsizetype i = 0; i < value.size(); ++nr) {
        qsizetype n = qMin(kSection, value.size() - i);
        // A "%XX" escape stays whole.
        if (i + n < value.size()) {
            if (value[i + n - 1] == '%')
                n -= 1;
            else if (value[i + n - 2] == '%')
                n -= 2;
        }
        out += "\r\n filename*" + QByteArray::number(nr) + "*=" + value.mid(i, n);
        i += n;
        if (i < value.size()) out += ';';
    }
    return out;
}

} // namespace

QByteArray unstructuredField(const QByteArray& name, const QString& value) {
    QByteArray out = name + ": ";
    if (isPlainText(value)) {
        const QByteArray folded = foldAtBlanks(out, value.toLatin1());
        if (!folded.isEmpty()) return folded;
    }
    int col = int(out.size());
    appendEncodedWords(out, col, value);
    return out;
}

QByteArray addressField(const QByteArray& name, const QString& from) {
    const auto [display, address] = splitFrom(from);
    QByteArray out = name + ": ";
    if (display.isEmpty()) return out + address.toUtf8();
    int col = int(out.size());
    const QByteArray quoted = isPlainText(display) ? quotedAscii(display) : QByteArray();
    if (!quoted.isEmpty() && col + quoted.size() <= kLineMax) {
        out += quoted;
        col += int(quoted.size());
    } else {
        appendEncodedWords(out, col, display);
    }
    const QByteArray angle = '<' + address.toUtf8() + '>';
    // An address longer than a line can hold stands alone on its line; it cannot be folded.
    out += col + 1 + angle.size() <= kLineMax ? QByteArray(" ") : QByteArray("\r\n ");
    return out + angle;
}

namespace {

// Why a file to attach cannot be sent, naming it.
Error attachmentError(const QString& path, text::RegularFile::Fault fault, int error) {
    using Fault = text::RegularFile::Fault;
    const QString details = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    switch (fault) {
    case Fault::Missing:
        return Error(QStringLiteral("Der Anhang %1 ist nicht vorhanden.\nBitte prüfen Sie den Pfad des "
                                    "Anhangs auf der Seite \"Einstellungen\".")
                         .arg(path),
                     details);
    case Fault::NotRegular:
        return Error(QStringLiteral("Der Anhang %1 ist keine gewöhnliche Datei (sondern ein Ordner, eine "
                                    "Pipe oder ein Gerät) und wird nicht verschickt.\nBitte wählen Sie als "
                                    "Anhang eine Datei.")
                         .arg(path),
                     details);
    case Fault::NoAccess:
    case Fault::CannotOpen:
        return Error(QStringLiteral("Der Anhang %1 kann nicht geöffnet werden.\nBitte prüfen Sie, ob Sie "
                                    "die Datei lesen dürfen.")
                         .arg(path),
                     details);
    case Fault::None:
    case Fault::ReadFailed:
    case Fault::TooLarge:
        break;
    }
    return Error(QStringLiteral("Der Anhang %1 kann nicht gelesen werden.").arg(path), details);
}

// An open file, closed with its owner.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

Attachment fileAttachment(const QString& path) {
    text::RegularFile::Fault fault;
    int error = 0;
    const Fd f(text::openRegularFile(path, fault, error));
    g_readOn = std::this_thread::get_id();
    if (f.fd < 0) throw attachmentError(path, fault, error);
    Attachment a;
    a.name = QFileInfo(path).fileName();
    a.path = path;
    return a;
}

struct SmtpSession::Impl {
    CURL* curl = nullptr;
    ServerSettings settings;
    QByteArray url;
    bool open = false;
    bool authSeen = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::atomic<bool> giveUp{false};
    std::atomic<bool> timedOut{false};
    std::atomic<bool> watchHere{false}; // curl runs on the calling thread, which has no tick of its own

    // What the transfer awaits and since when: set on the transfer's thread from what goes out and comes
    // in, watched on the calling thread against its limit.
    enum class Wait { Connect, Greeting, Reply, DataStart, DataBlock, DataEnd, Quit };
    std::mutex waitLock;
    Wait wait = Wait::Connect;
    std::chrono::steady_clock::time_point waitSince;
    Wait lateStep = Wait::Connect; // the step that went past its limit

    // The sockets curl holds open: shutting them down ends a transfer or a QUIT at once, whatever curl
    // waits for (the descriptors stay curl's to close).
    std::mutex socketLock;
    std::vector<curl_socket_t> sockets;

    void await(Wait w) {
        std::lock_guard l(waitLock);
        wait = w;
        waitSince = std::chrono::steady_clock::now();
    }

    int limit(Wait w) const {
        const Timeouts& t = settings.timeouts;
        switch (w) {
        case Wait::Connect:
            return t.connect;
        case Wait::Greeting:
            return t.greeting;
        case Wait::Reply:
            return t.command;
        case Wait::DataStart:
            return t.dataStart;
        case Wait::DataBlock:
            return t.dataBlock;
        case Wait::DataEnd:
            return t.dataEnd;
        case Wait::Quit:
            return t.quit;
        }
        return t.command;
    }

    static QString stepName(Wait w) {
        switch (w) {
        case Wait::Connect:
            return QStringLiteral("the TCP connection");
        case Wait::Greeting:
            return QStringLiteral("the greeting");
        case Wait::Reply:
            return QStringLiteral("the reply to a command");
        case Wait::DataStart:
            return QStringLiteral("the reply to DATA");
        case Wait::DataBlock:
            return QStringLiteral("sending the message");
        case Wait::DataEnd:
            return QStringLiteral("the reply to the end of the message");
        case Wait::Quit:
            return QStringLiteral("the reply to QUIT");
        }
        return {};
    }

    QString lateText() {
        std::lock_guard l(waitLock);
        return QStringLiteral("no answer within %1 s awaiting %2")
            .arg(limit(lateStep) / 1000.0)
            .arg(stepName(lateStep));
    }

    bool connected() {
        std::lock_guard l(socketLock);
        for (const curl_socket_t s : sockets) {
            pollfd p{s, POLLOUT, 0};
            if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP)))
                return true;
        }
        return false;
    }

    // True when the step awaited went past its limit.
    bool late() {
        std::lock_guard l(waitLock);
        const auto now = std::chrono::steady_clock::now();
        // The TCP connection stands: from now on the greeting is awaited.
        if (wait == Wait::Connect && connected()) {
            wait = Wait::Greeting;
            waitSince = now;
        }
        if (now - waitSince <= std::chrono::milliseconds(limit(wait))) return false;
        lateStep = wait;
        return true;
    }

    void cutOff() {
        std::lock_guard l(socketLock);
        for (const curl_socket_t s : sockets)
            ::shutdown(s, SHUT_RDWR);
    }

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* a) {
        auto* d = static_cast<Impl*>(self);
        const curl_socket_t s = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
        if (s != CURL_SOCKET_BAD) {
            std::lock_guard l(d->socketLock);
            d->sockets.push_back(s);
        }
        return s;
    }

    static int closeSocket(void* self, curl_socket_t s) {
        auto* d = static_cast<Impl*>(self);
        std::lock_guard l(d->socketLock);
        std::erase(d->sockets, s);
        return ::close(s);
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* d = static_cast<Impl*>(self);
        // Off the window's thread curl runs right on the calling thread: it watches at curl's pace.
        if (d->watchHere) db::offthread::tickNow();
        return d->giveUp.load() || d->timedOut.load() ? 1 : 0;
    }

    // Runs `job` (curl's work) beside the calling thread (db::offthread::run, the one wait beside the
    // window), calling the hook at each tick; a cancel or a step past its limit cuts the connection, so
    // that curl returns at once. Whatever the job or the wait throws is thrown here once curl is done.
    void watch(const std::function<void()>& job) {
        db::offthread::Wait w;
        w.tick = [this] {
            if (giveUp || timedOut) return;
            if (settings.waiting && settings.waiting()) {
                giveUp = true;
                cutOff();
            } else if (late()) {
                timedOut = true;
                cutOff();
            }
        };
        w.halt = [this] {
            giveUp = true;
            cutOff();
        };
        watchHere = !db::offthread::inWindowThread();
        try {
            db::offthread::run(job, w);
        } catch (...) {
            watchHere = false;
            throw;
        }
        watchHere = false;
    }

    CURLcode perform() {
        giveUp = false;
        timedOut = false;
        // On a kept connection the first command sets the step at once.
        await(Wait::Connect);
        CURLcode rc = CURLE_OK;
        watch([this, &rc] { rc = curl_easy_perform(curl); });
        return rc;
    }

    // Looks at what goes out and comes in for the step awaited and whether a login was made; nothing is
    // kept.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* d = static_cast<Impl*>(self);
        const auto is = [&](const char* command) {
            const size_t n = strlen(command);
            return size >= n && qstrnicmp(data, command, uint(n)) == 0 &&
                   (size == n || data[n] == ' ' || data[n] == '\r' || data[n] == '\n');
        };
        switch (type) {
        case CURLINFO_HEADER_OUT:
            if (is("AUTH")) d->authSeen = true;
            d->await(is("DATA") ? Wait::DataStart : is("QUIT") ? Wait::Quit : Wait::Reply);
            break;
        case CURLINFO_HEADER_IN:
            // 354: the server awaits the message.
            d->await(size >= 3 && memcmp(data, "354", 3) == 0 ? Wait::DataBlock : Wait::Reply);
            break;
        case CURLINFO_DATA_OUT: {
            // A piece went out: the next one, or the reply to the end, is awaited from now.
            std::lock_guard l(d->waitLock);
            if (d->wait == Wait::DataBlock || d->wait == Wait::DataEnd)
                d->waitSince = std::chrono::steady_clock::now();
            break;
        }
        default:
            break;
        }
        return 0;
    }

    // Closes the connection beside the calling thread, which keeps calling the hook (watch()): with
    // `quit` after QUIT, whose reply is awaited at most timeouts.quit, else (a connection that failed or
    // was given up) at once, without a word to the server.
    void close(bool quit) {
        if (!curl) return;
        CURL* c = std::exchange(curl, nullptr);
        open = false;
        giveUp = false;
        timedOut = false;
        await(Wait::Quit);
        if (!quit) cutOff();
        watch([c] { curl_easy_cleanup(c); }); // says QUIT on a connection still open
        giveUp = false;
        timedOut = false;
    }

    void setCommon() {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The steps' limits are watched here (watch()); curl's own only catch what slips past them.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 3600L);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 3600L);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Impl::openSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Impl::closeSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // The debug function runs only with verbose on; curl prints nothing itself while one is set.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(settings.caFile).constData());
        const bool tls = settings.tls || settings.authenticate;
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        if (settings.authenticate) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
        }
    }
};

SmtpSession::SmtpSession() : d(std::make_unique<Impl>()) {
    initCurlOnce();
}

SmtpSession::~SmtpSession() {
    // Nothing may leave a destructor: a QUIT that fails (the wait's tick threw) is logged, and the
    // connection ends with its socket.
    try {
        close();
    } catch (...) {
        db::offthread::logFailure("SMTP-Verbindung beenden", std::current_exception());
    }
}

bool SmtpSession::isOpen() const {
    return d->open;
}

void SmtpSession::close() {
    d->close(true);
}

void SmtpSession::connect(const ServerSettings& settings) {
    close();
    d->settings = settings;
    const QString host = settings.host.trimmed();
    if (host.isEmpty() || hasLineBreakOrControl(host) ||
        host.contains(QRegularExpression(QStringLiteral("[\\s/@?#\\\\]"))))
        throw Error(QStringLiteral("Die Serveradresse \"%1\" ist ungültig.").arg(host), QString());
    if (settings.port < 0 || settings.port > 65535)
        throw Error(QStringLiteral("Der Serverport %1 ist ungültig.").arg(settings.port), QString());
    const bool tls = settings.tls || settings.authenticate;
    const QString scheme = tls && settings.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QString h =
        host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')) ? '[' + host + ']' : host;
    d->url = (scheme + QStringLiteral("://") + h +
              (settings.port > 0 ? ':' + QString::number(settings.port) : QString()))
                 .toUtf8();

    d->curl = curl_easy_init();
    if (!d->curl) throw Error(QStringLiteral("Die Verbindung kann nicht vorbereitet werden."), QString());
    d->setCommon();
    d->authSeen = false;
    d->errorBuffer[0] = 0;
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = d->perform();
    if (rc != CURLE_OK) {
        const bool aborted = d->giveUp, late = d->timedOut;
        const QString details = late ? d->lateText() : curlText(rc, d->errorBuffer);
        d->close(false);
        if (aborted) throw Error(QStringLiteral("Abgebrochen."), details, Error::Kind::Aborted);
        if (late)
            throw Error(QStringLiteral("Der Server \"%1\" antwortet nicht.").arg(host), details,
                        Error::Kind::TimedOut);
        QString text;
        Error::Kind kind = Error::Kind::Other;
        switch (rc) {
        case CURLE_USE_SSL_FAILED:
            text = QStringLiteral("Der Server bietet keine Verschlüsselung (STARTTLS) an.");
            kind = Error::Kind::Tls;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            text = QStringLiteral("Das Zertifikat des Servers ist nicht vertrauenswürdig.");
            kind = Error::Kind::Tls;
            break;
        case CURLE_SSL_CONNECT_ERROR:
            text = QStringLiteral("Die verschlüsselte Verbindung kam nicht zustande.");
            kind = Error::Kind::Tls;
            break;
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("Der Server hat Benutzername oder Passwort abgelehnt.\nBitte prüfen Sie "
                                  "beide in der eMail-Einstellung.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            text = QStringLiteral("Der Server \"%1\" ist nicht bekannt.").arg(host);
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            text = QStringLiteral("Der Server \"%1\" antwortet nicht.").arg(host);
            break;
        default:
            text = QStringLiteral("Der Server \"%1\" hat die Verbindung abgelehnt.").arg(host);
        }
        throw Error(text, details, kind);
    }
    if (settings.authenticate && !d->authSeen) {
        d->close(true);
        throw Error(QStringLiteral("Der Server bietet keine Anmeldung an."),
                    QStringLiteral("no AUTH mechanism offered"));
    }
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, nullptr);
    d->open = true;
}

namespace {

// A message as it goes out, handed out in parts: its headers and text, then each attachment's base64
// made from a piece of its file at a time, then the closing boundary. Its size is known beforehand (each
// file's size as it was opened), so that curl can tell the server.
class MessageSource {
public:
    // Checks the message and opens its files; throws Error, and then nothing is sent.
    explicit MessageSource(const Message& m);

    qint64 size() const { return m_size; }
    // Copies up to `n` next bytes to `out`; 0 at the end. Throws Error when a file cannot be read or
    // ends before the size it had.
    size_t read(char* out, size_t n);

private:
    // Plain bytes, or the base64 of `data` or of the open file `file` (`bytes` long), lines of 76
    // characters with CRLF between them.
    struct Segment {
        QByteArray text;
        bool base64 = false;
        QByteArray data;
        Fd file;
        QString path;
        qint64 bytes = 0;
    };
    static Segment textSegment(QByteArray text) {
        Segment s;
        s.text = std::move(text);
        return s;
    }
    // The next piece of the current segment into m_piece; false when all are done.
    bool nextPiece();

    std::vector<Segment> m_segments;
    qint64 m_size = 0;
    size_t m_segment = 0;
    qint64 m_done = 0; // of the current segment's raw bytes
    bool m_started = false;
    QByteArray m_piece;
    qsizetype m_piecePos = 0;
};

// Raw bytes encoded at a time: whole base64 lines of 57 bytes each.
constexpr qint64 kPieceBytes = 57 * 1024;

qint64 base64Size(qint64 raw) {
    const qint64 chars = (raw + 2) / 3 * 4;
    const qint64 lines = (chars + 75) / 76;
    return chars + (lines > 1 ? (lines - 1) * 2 : 0);
}

MessageSource::MessageSource(const Message& m) {
    const auto [name, from] = splitFrom(m.from);
    if (!isPlainAddress(from))
        throw Error(QStringLiteral("Der Absender \"%1\" ist keine gültige eMail-Adresse.").arg(m.from),
                    QString());
    if (!isPlainAddress(m.to))
        throw Error(QStringLiteral("Die Adresse \"%1\" ist keine gültige eMail-Adresse.").arg(m.to),
                    QString());
    // A tab is a blank to the reader; line breaks and other control characters would start new headers.
    const QString subject = QString(m.subject).replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (hasLineBreakOrControl(name) || hasLineBreakOrControl(subject))
        throw Error(QStringLiteral("Betreff oder Absendername enthalten einen Zeilenumbruch."), QString());
    for (const Attachment& a : m.attachments)
        if (hasLineBreakOrControl(a.name) || a.name.isEmpty())
            throw Error(QStringLiteral("Der Name des Anhangs \"%1\" ist ungültig.").arg(a.name), QString());

    QRandomGenerator* rng = QRandomGenerator::global();
    const QByteArray id = QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '.' +
                          QByteArray::number(rng->generate64(), 36);
    const QString domain = from.mid(from.indexOf(QLatin1Char('@')) + 1);
    QByteArray messageId = "Message-ID: <" + id + '@' + domain.toLatin1() + '>';
    if (!isPrintableAscii(domain) || messageId.size() > kLineMax)
        messageId = "Message-ID: <" + id + "@belvana>";
    // "=_" appears neither in quoted-printable nor in base64 text.
    const QByteArray boundary = "=_bv" + QByteArray::number(rng->generate64(), 16).rightJustified(16, '0') +
                                QByteArray::number(rng->generate(), 16).rightJustified(8, '0');
    const QList<QByteArray> headers{
        addressField("From", m.from),
        "To: " + m.to.toUtf8(),
        unstructuredField("Subject", subject),
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        messageId,
        "X-Mailer: Belvana",
        "MIME-Version: 1.0",
        "Content-Type: multipart/mixed; boundary=\"" + boundary + '"',
    };
    QByteArray out;
    for (const QByteArray& h : headers)
        out += h + "\r\n";
    out += "\r\n--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += quotedPrintable(m.body.toUtf8());
    for (const Attachment& a : m.attachments) {
        out += "\r\n--" + boundary + "\r\n";
        out += "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
        out += dispositionField(a.name) + "\r\n\r\n";
        m_segments.push_back(textSegment(std::exchange(out, {})));
        Segment s;
        s.base64 = true;
        if (a.path.isEmpty()) {
            s.data = a.data;
            s.bytes = a.data.size();
        } else {
            text::RegularFile::Fault fault;
            int error = 0;
            s.file = Fd(text::openRegularFile(a.path, fault, error));
            if (s.file.fd < 0) throw attachmentError(a.path, fault, error);
            struct stat st {};
            if (::fstat(s.file.fd, &st) != 0)
                throw attachmentError(a.path, text::RegularFile::Fault::ReadFailed, errno);
            s.bytes = st.st_size;
            s.path = a.path;
        }
        m_segments.push_back(std::move(s));
    }
    out += "\r\n--" + boundary + "--\r\n";
    m_segments.push_back(textSegment(std::move(out)));
    for (const Segment& s : m_segments)
        m_size += s.base64 ? base64Size(s.bytes) : s.text.size();
    g_composedOn = std::this_thread::get_id();
}

bool MessageSource::nextPiece() {
    m_piece.clear();
    m_piecePos = 0;
    while (m_segment < m_segments.size()) {
        Segment& s = m_segments[m_segment];
        if (!s.base64) {
            if (m_started) {
                ++m_segment;
                m_started = false;
                continue;
            }
            m_started = true;
            m_piece = std::exchange(s.text, {});
            if (m_piece.isEmpty()) continue;
            return true;
        }
        if (m_done >= s.bytes) {
            ++m_segment;
            m_done = 0;
            m_started = false;
            continue;
        }
        const qint64 n = qMin(kPieceBytes, s.bytes - m_done);
        QByteArray raw;
        if (s.file.fd < 0) {
            raw = QByteArray::fromRawData(s.data.constData() + m_done, n);
        } else {
            raw.resize(n);
            for (qint64 got = 0; got < n;) {
                const ssize_t r = ::read(s.file.fd, raw.data() + got, size_t(n - got));
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) throw attachmentError(s.path, text::RegularFile::Fault::ReadFailed, errno);
                if (r == 0)
                    throw Error(QStringLiteral("Der Anhang %1 wurde während des Versands verkürzt.\nBitte "
                                               "senden Sie die eMail erneut.")
                                    .arg(s.path),
                                QStringLiteral("the file ended before its size"));
                got += r;
            }
        }
        const QByteArray b64 = raw.toBase64();
        m_piece.reserve(b64.size() + b64.size() / 76 * 2 + 2);
        for (qsizetype i = 0; i < b64.size(); i += 76) {
            if (i > 0 || m_done > 0) m_piece += "\r\n";
            m_piece.append(b64.constData() + i, qMin<qsizetype>(76, b64.size() - i));
        }
        m_done += n;
        g_composedOn = std::this_thread::get_id();
        return true;
    }
    return false;
}

size_t MessageSource::read(char* out, size_t n) {
    size_t copied = 0;
    while (copied < n) {
        if (m_piecePos == m_piece.size() && !nextPiece()) break;
        const size_t k = qMin(n - copied, size_t(m_piece.size() - m_piecePos));
        memcpy(out + copied, m_piece.constData() + m_piecePos, k);
        m_piecePos += qsizetype(k);
        copied += k;
    }
    return copied;
}

} // namespace

QByteArray SmtpSession::compose(const Message& m) {
    MessageSource source(m);
    QByteArray out(source.size(), Qt::Uninitialized);
    const size_t n = source.read(out.data(), size_t(out.size()));
    char rest;
    if (qint64(n) != source.size() || source.read(&rest, 1) != 0)
        throw Error(QStringLiteral("Die eMail kann nicht zusammengestellt werden."),
                    QStringLiteral("message size differs from its parts"));
    return out;
}

namespace testing {
std::thread::id lastComposeThread() {
    return g_composedOn;
}
std::thread::id lastReadThread() {
    return g_readOn;
}
} // namespace testing

namespace {

struct Upload {
    MessageSource* source;
    qint64 pos = 0;
    std::function<void()> atEnd; // all of it was handed out
    std::optional<Error> failed; // a file could not be read: the transfer was given up
};

size_t readUpload(char* buffer, size_t size, size_t n, void* p) {
    auto* u = static_cast<Upload*>(p);
    size_t len = 0;
    try {
        len = u->source->read(buffer, size * n);
    } catch (const Error& e) {
        u->failed = e;
        return CURL_READFUNC_ABORT;
    } catch (const std::exception& e) {
        // Nothing may leave curl's callback.
        u->failed = Error(QStringLiteral("Die eMail kann nicht zusammengestellt werden."),
                          QString::fromLocal8Bit(e.what()));
        return CURL_READFUNC_ABORT;
    }
    u->pos += qint64(len);
    // curl asks no further once it has the size it was told.
    if (u->pos == u->source->size() && u->atEnd) u->atEnd();
    return len;
}

} // namespace

void SmtpSession::send(const Message& m) {
    if (!d->open) throw Error(QStringLiteral("Es besteht keine Verbindung zum Server."), QString());
    // Its headers built and its files opened beside the calling thread (a file on a slow disk); the
    // attachments are read and encoded in parts as curl asks for them, beside it as well.
    std::optional<MessageSource> source;
    {
        bool abgebrochen = false;
        db::offthread::Wait w;
        w.tick = [&] {
            if (!abgebrochen && d->settings.waiting && d->settings.waiting()) abgebrochen = true;
        };
        db::offthread::run([&] { source.emplace(m); }, w);
        if (abgebrochen)
            throw Error(QStringLiteral("Abgebrochen."),
                        QStringLiteral("given up while the message was built"), Error::Kind::Aborted);
    }
    const QByteArray envelopeFrom = '<' + splitFrom(m.from).second.toUtf8() + '>';
    const QByteArray envelopeTo = '<' + m.to.toUtf8() + '>';
    curl_slist* rcpt = curl_slist_append(nullptr, envelopeTo.constData());
    // From the message's end on, the server's reply is awaited as long as it may take.
    Upload upload{&*source, 0, [this] { d->await(Impl::Wait::DataEnd); }, {}};
    CURL* c = d->curl;
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // The message goes as it is built (curl doubles a dot at a line's start and ends it).
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(source->size()));
    d->errorBuffer[0] = 0;
    const CURLcode rc = d->perform();
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(rcpt);
    if (rc != CURLE_OK) {
        const bool aborted = d->giveUp, late = d->timedOut;
        const QString details = late ? d->lateText() : curlText(rc, d->errorBuffer);
        // The server may hold half a message or answer it later: the connection is of no further use,
        // and QUIT would wait behind the message.
        d->close(false);
        if (aborted) throw Error(QStringLiteral("Abgebrochen."), details, Error::Kind::Aborted);
        if (upload.failed) throw *upload.failed;
        if (late)
            throw Error(QStringLiteral("Der Server hat auf die eMail an %1 nicht rechtzeitig geantwortet; "
                                       "ob er sie angenommen hat, ist ungewiss.")
                            .arg(m.to),
                        details, Error::Kind::TimedOut);
        throw Error(QStringLiteral("Der Server hat die eMail an %1 nicht angenommen.").arg(m.to), details);
    }
}

} // namespace mail
