#include "Smtp.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <curl/curl.h>
#include <mutex>

namespace mail {

namespace {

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

bool isAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x7e) return false;
    return true;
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

QByteArray quotedAscii(const QString& value) {
    QByteArray q = value.toLatin1();
    q.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + q + '"';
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

QByteArray encodeHeaderWords(const QString& value) {
    if (isAscii(value)) return value.toLatin1();
    // Encoded words of at most 75 characters, split between characters, folded onto lines of their own.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    const QList<uint> codes = value.toUcs4();
    for (const uint code : codes) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

struct SmtpSession::Impl {
    CURL* curl = nullptr;
    ServerSettings settings;
    QByteArray url;
    bool open = false;
    bool authSeen = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Looks at the commands going out only to see whether a login was made; nothing is kept.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        if (type == CURLINFO_HEADER_OUT && size >= 5 && qstrnicmp(data, "AUTH ", 5) == 0)
            static_cast<Impl*>(self)->authSeen = true;
        return 0;
    }

    void reset() {
        if (curl) curl_easy_cleanup(curl); // says QUIT on an open connection
        curl = nullptr;
        open = false;
    }

    void setCommon() {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
        // A transfer that stalls for a minute is given up.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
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
    close();
}

bool SmtpSession::isOpen() const {
    return d->open;
}

void SmtpSession::close() {
    d->reset();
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
    const CURLcode rc = curl_easy_perform(d->curl);
    if (rc != CURLE_OK) {
        const QString details = curlText(rc, d->errorBuffer);
        d->reset();
        QString text;
        switch (rc) {
        case CURLE_USE_SSL_FAILED:
            text = QStringLiteral("Der Server bietet keine Verschlüsselung (STARTTLS) an.");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            text = QStringLiteral("Das Zertifikat des Servers ist nicht vertrauenswürdig.");
            break;
        case CURLE_SSL_CONNECT_ERROR:
            text = QStringLiteral("Die verschlüsselte Verbindung kam nicht zustande.");
            break;
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("Der Server hat Benutzername oder Passwort abgelehnt.");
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
        throw Error(text, details);
    }
    if (settings.authenticate && !d->authSeen) {
        d->reset();
        throw Error(QStringLiteral("Der Server bietet keine Anmeldung an."),
                    QStringLiteral("no AUTH mechanism offered"));
    }
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, nullptr);
    d->open = true;
}

void SmtpSession::send(const Message& m) {
    if (!d->open) throw Error(QStringLiteral("Es besteht keine Verbindung zum Server."), QString());
    const auto [name, from] = splitFrom(m.from);
    if (!isPlainAddress(from))
        throw Error(QStringLiteral("Der Absender \"%1\" ist keine gültige eMail-Adresse.").arg(m.from),
                    QString());
    if (!isPlainAddress(m.to))
        throw Error(QStringLiteral("Die Adresse \"%1\" ist keine gültige eMail-Adresse.").arg(m.to),
                    QString());
    if (hasLineBreakOrControl(name) || hasLineBreakOrControl(m.subject))
        throw Error(QStringLiteral("Betreff oder Absendername enthalten einen Zeilenumbruch."), QString());
    for (const Attachment& a : m.attachments)
        if (hasLineBreakOrControl(a.name) || a.name.isEmpty())
            throw Error(QStringLiteral("Der Name des Anhangs \"%1\" ist ungültig.").arg(a.name), QString());

    CURL* c = d->curl;
    QByteArray fromHeader = "From: ";
    if (name.isEmpty())
        fromHeader += from.toUtf8();
    else
        fromHeader +=
            (isAscii(name) ? quotedAscii(name) : encodeHeaderWords(name)) + " <" + from.toUtf8() + '>';
    const QByteArray domain = from.mid(from.indexOf(QLatin1Char('@')) + 1).toUtf8();
    const QByteArray id = QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '.' +
                          QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const QList<QByteArray> headers{
        fromHeader,
        "To: " + m.to.toUtf8(),
        "Subject: " + encodeHeaderWords(m.subject),
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "Message-ID: <" + id + '@' + (isAscii(QString::fromUtf8(domain)) ? domain : QByteArray("belvana")) +
            '>',
        "X-Mailer: Belvana",
    };
    curl_slist* headerList = nullptr;
    for (const QByteArray& h : headers)
        headerList = curl_slist_append(headerList, h.constData());
    const QByteArray envelopeFrom = '<' + from.toUtf8() + '>';
    const QByteArray envelopeTo = '<' + m.to.toUtf8() + '>';
    curl_slist* rcpt = curl_slist_append(nullptr, envelopeTo.constData());

    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* text = curl_mime_addpart(mime);
    const QByteArray body = quotedPrintable(m.body.toUtf8());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    // The body is encoded already; curl's own encoder would wrap lines anew.
    curl_slist* textHeaders = curl_slist_append(nullptr, "Content-Transfer-Encoding: quoted-printable");
    curl_mime_headers(text, textHeaders, 1);
    for (const Attachment& a : m.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_data(part, a.data.constData(), size_t(a.data.size()));
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
        QByteArray disposition = "Content-Disposition: attachment; ";
        disposition += isAscii(a.name) ? "filename=" + quotedAscii(a.name) : "filename*=" + rfc2231(a.name);
        curl_mime_headers(part, curl_slist_append(nullptr, disposition.constData()), 1);
    }

    curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    d->errorBuffer[0] = 0;
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_mime_free(mime);
    curl_slist_free_all(headerList);
    curl_slist_free_all(rcpt);
    if (rc != CURLE_OK)
        throw Error(QStringLiteral("Der Server hat die eMail an %1 nicht angenommen.").arg(m.to),
                    curlText(rc, d->errorBuffer));
}

} // namespace mail
