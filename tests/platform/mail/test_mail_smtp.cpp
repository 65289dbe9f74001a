// The SMTP layer against a real server on loopback: how it connects (plain, STARTTLS, implicit TLS) and
// when it refuses to, and what arrives of a message (headers, UTF-8 text, attachments).
#include "SmtpPruefserver.h"
#include "platform/mail/Smtp.h"

#include <QCryptographicHash>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

// Runs mail::SmtpSession against a scripted SmtpPruefserver and judges the outcome by what that
// server recorded. A typical test starts the server, derives the client settings from it,
// connects, sends and closes, then reads back the server's events as JSON: connections, logins,
// messages, QUITs and disconnects. Those events arrive on their own time, so a test waits for an
// expected count before it looks at the contents. The certificates are shared by the whole class
// and are written before the first test runs; the server and the session are made afresh in each
// test that needs them.
class TestMailSmtp : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString zertA, keyA, zertB, keyB; // A is trusted by the client, B is not

    // Needs a server that has been started, because the port is read from it. The client is told
    // to trust certificate A whatever the server presents, so a server started with B fails the
    // certificate check without any change here.
    mail::ServerSettings settings(const SmtpPruefserver& s) const {
        mail::ServerSettings e;
        e.host = QStringLiteral("127.0.0.1");
        e.port = s.port;
        e.caFile = zertA;
        return e;
    }
    // Takes the text by value, so the caller's string stays as it was. Mail lines end in CR LF on
    // the wire, while the test texts use a bare line feed.
    static QString normal(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

private slots:
    void initTestCase() {
        // QtTest calls this slot once before all the others; the paths stored here are what
        // settings() and the TLS tests rely on.
        std::tie(zertA, keyA) = SmtpPruefserver::zertifikat(tmp.path(), "a");
        std::tie(zertB, keyB) = SmtpPruefserver::zertifikat(tmp.path(), "b");
        QVERIFY(QFile::exists(zertA) && QFile::exists(zertB));
    }

    void adressen_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("plain") << "anna.b@beispiel.de" << true;
        // Letters outside ASCII are accepted on both sides of the at sign.
        QTest::newRow("umlaut") << "jürgen@müller.de" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at") << "anna.beispiel.de" << false;
        QTest::newRow("two at") << "a@b@c.de" << false;
        QTest::newRow("nothing before at") << "@b.de" << false;
        QTest::newRow("nothing after at") << "a@" << false;
        QTest::newRow("blank") << "a b@c.de" << false;
        // A line break inside an address would end its header line and let the rest pass as a
        // header of its own.
        QTest::newRow("header injection") << "a@b.de\r\nBcc: x@y.de" << false;
        // Here and in the tab row the stray character is at the very end: the address is judged as
        // given, not trimmed first.
        QTest::newRow("line feed") << "a@b.de\n" << false;
        QTest::newRow("tab") << "a@b.de\t" << false;
        QTest::newRow("list") << "a@b.de,c@d.de" << false;
        QTest::newRow("display form") << "Anna <a@b.de>" << false;
    }
    void adressen() {
        QFETCH(QString, adresse);
        QFETCH(bool, gueltig);
        QCOMPARE(mail::isPlainAddress(adresse), gueltig);
    }

    void verbindungen_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("host");
        // 0 leaves the choice of port to the server; the client then connects to the port the
        // started server reports.
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("zertB");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<bool>("tls");
        // The password the client uses. The server is set to the same one throughout, so a row
        // with another value is a failed login.
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<bool>("verbindet");
        // Compared only in rows that connect; in the others the value has no effect on the result.
        QTest::addColumn<bool>("verschluesselt");
        // art host port untrusted? authenticate tls password connects encrypted
        QTest::newRow("plain, no login")
            << "plain"
            << "127.0.0.1" << 0 << false << false << false << "" << true << false;
        QTest::newRow("STARTTLS with login")
            << "starttls"
            << "127.0.0.1" << 0 << false << true << false << "geheim" << true << true;
        QTest::newRow("STARTTLS, TLS only")
            << "starttls"
            << "127.0.0.1" << 0 << false << false << true << "" << true << true;
        // No setting asks for implicit TLS by name. Against the STARTTLS rows, the client's
        // settings differ in host and port, so it is the port that must make the session begin
        // with TLS.
        QTest::newRow("implicit TLS on 465")
            << "implizit"
            << "127.0.0.2" << 465 << false << true << true << "geheim" << true << true;
        // The row does not ask for TLS, yet the login alone must make the session insist on it:
        // without encryption it gives up before any password is sent.
        QTest::newRow("login, no STARTTLS offered")
            << "plain"
            << "127.0.0.1" << 0 << false << true << false << "geheim" << false << false;
        QTest::newRow("TLS, no STARTTLS offered")
            << "plain"
            << "127.0.0.1" << 0 << false << false << true << "" << false << false;
        QTest::newRow("untrusted certificate")
            << "starttls"
            << "127.0.0.1" << 0 << true << true << false << "geheim" << false << false;
        QTest::newRow("wrong password")
            << "starttls"
            << "127.0.0.1" << 0 << false << true << false << "falsch!Pw" << false << true;
    }
    void verbindungen() {
        QFETCH(QString, art);
        QFETCH(QString, host);
        QFETCH(int, port);
        // This local flag hides the member of the same name, which is why the certificate path is
        // written as this->zertB further down.
        QFETCH(bool, zertB);
        QFETCH(bool, auth);
        QFETCH(bool, tls);
        QFETCH(QString, passwort);
        QFETCH(bool, verbindet);
        QFETCH(bool, verschluesselt);
        // Binding a port below 1024 is normally reserved for root on Unix, so without those rights
        // this row is skipped and the rest still run.
        if (port == 465 && geteuid() != 0) QSKIP("port 465 needs root; the CI runs the suite as root");

        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.art = art;
        st.host = host;
        st.port = port;
        st.zert = zertB ? this->zertB : zertA;
        st.schluessel = zertB ? this->keyB : keyA;
        st.benutzer = "anna";
        st.passwort = "geheim";
        // An empty answer means the server is running; otherwise it is the reason, which the
        // failed check then prints.
        const QString warum = s.start(st);
        QVERIFY2(warum.isEmpty(), qPrintable(warum));

        mail::ServerSettings e = settings(s);
        e.host = host;
        e.authenticate = auth;
        e.tls = tls;
        e.user = "anna";
        e.password = passwort;
        // Declared after the server, so it is destroyed first and the server is still there when
        // the session goes away.
        mail::SmtpSession smtp;
        // Connecting and sending share one try block, so a refusal at either step counts as not
        // connected.
        bool ok = true;
        try {
            smtp.connect(e);
            // Connecting sends nothing yet.
            QCOMPARE(s.anzahl("nachricht"), 0);
            smtp.send({"Belvana <absender@beispiel.de>", "anna@beispiel.de", "Test", "Hallo", {}});
        } catch (const mail::Error& f) {
            ok = false;
            QVERIFY(!f.text().isEmpty());
            // The guard is needed because every string contains the empty string: in the rows
            // without a password the two checks below would fail for no reason.
            if (!passwort.isEmpty()) {
                QVERIFY(!f.text().contains(passwort));
                QVERIFY(!f.details().contains(passwort));
            }
            QVERIFY(!smtp.isOpen());
        }
        QCOMPARE(ok, verbindet);
        if (verbindet) {
            QVERIFY(s.warteAuf("nachricht", 1));
            const QJsonObject m = s.ereignisse("nachricht").first();
            QCOMPARE(m["tls"].toBool(), verschluesselt);
            // Without a login the server reports no name, and a missing JSON value reads as an
            // empty string.
            QCOMPARE(m["login"].toString(), auth ? QString("anna") : QString());
        } else {
            QCOMPARE(s.anzahl("nachricht"), 0);
        }
        // A login is tried only when asked for, and only ever over TLS.
        const QList<QJsonObject> logins = s.ereignisse("auth");
        if (!auth) QCOMPARE(logins.size(), 0);
        for (const QJsonObject& l : logins)
            QVERIFY(l["tls"].toBool());
        // With no STARTTLS on offer there is no encrypted way to log in, so not even an attempt
        // may show up.
        if (art == "plain") QCOMPARE(logins.size(), 0);
        smtp.close();
        // Compares with the counted connections instead of a fixed 1, so it holds for rows that
        // were refused as well: whatever was opened must also be closed.
        QVERIFY(s.warteAuf("getrennt", s.anzahl("verbunden")));
    }

    // Every header line of every message, the parts' included, is at most 76 octets long (RFC 2047),
    // whatever the length and the letters of subject, sender name and attachment name; the server reads
    // each back as it was.
    void kopfzeilenHoechstens76() {
        SmtpPruefserver s;
        QVERIFY(s.start({}).isEmpty());
        mail::SmtpSession smtp;
        smtp.connect(settings(s));
        struct Fall {
            QString betreff, name, anhang;
        };
        QList<Fall> faelle;
        // ASCII words, a double blank, umlauts, CJK, a letter of four UTF-8 bytes, text that looks like an
        // encoded word.
        const QStringList stuecke{"x", "Wort ", "a  b", "ä", "Grüße ", "東", "😀", "=?"};
        // Eight pieces times eighteen lengths give 144 cases. Many of the lengths lie close
        // together, around 40, 45, 60, 67 and 76, where one more character can move a line break.
        for (const QString& st : stuecke)
            for (const int n : {1, 20, 39, 40, 45, 46, 55, 60, 61, 66, 67, 68, 70, 75, 76, 77, 100, 170}) {
                // n is a target in UTF-16 units, not an exact length: "Wort " has 5, so n = 39
                // gives 39 / 5 = 7 repeats and 35 characters; the emoji has 2, giving 19 repeats.
                // For n = 1 the division can yield 0, and qMax keeps one copy.
                const QString t = st.repeated(qMax(1, n / int(st.size())));
                // The subject keeps its double and trailing blanks and must come back with them.
                // Sender name and file name are simplified first, so "a  b" goes in as "a b"
                // there.
                faelle.append({t, t.simplified(), "a" + t.simplified() + ".pdf"});
            }
        // The smallest case: no subject, no sender name and a file name of one letter.
        faelle.append({"", "", "a"});
        // All cases go over one connection in list order, which is what lets the check below pair
        // message i with case i.
        for (const Fall& f : faelle)
            smtp.send({f.name.isEmpty() ? "buero@beispiel.de" : f.name + " <buero@beispiel.de>",
                       "anna@beispiel.de",
                       f.betreff,
                       "Text",
                       {{f.anhang, "abc", {}}}});
        smtp.close();
        QVERIFY(s.warteAuf("nachricht", int(faelle.size())));
        const QList<QJsonObject> n = s.ereignisse("nachricht");
        for (int i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            const QString wer =
                QStringLiteral("Betreff \"%1\" (%2 Zeichen)").arg(f.betreff).arg(f.betreff.size());
            int zeilen = 0;
            for (const QJsonValue& z : n[i]["kopfzeilen"].toArray()) {
                // The limit is in octets, so the line is measured as UTF-8: 東 is one character but
                // three bytes.
                QVERIFY2(z.toString().toUtf8().size() <= 76, qPrintable(wer + ": " + z.toString()));
                ++zeilen;
            }
            // Without a lower bound an empty list of header lines would pass the loop above
            // unnoticed.
            QVERIFY2(zeilen >= 13, qPrintable(wer)); // the message's headers and both parts'
            QCOMPARE(n[i]["kopf"].toObject()["Subject"].toString(), f.betreff);
            QCOMPARE(n[i]["absendername"].toString(), f.name);
            QCOMPARE(n[i]["anhaenge"].toArray().first().toObject()["name"].toString(), f.anhang);
        }
    }

    void nachrichtKommtUnverfaelschtAn() {
        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.art = "starttls";
        st.zert = zertA;
        st.schluessel = keyA;
        QVERIFY(s.start(st).isEmpty());
        mail::ServerSettings e = settings(s);
        e.tls = true;

        // 7919 leaves 239 modulo 256, an odd number, so each run of 256 bytes holds every byte
        // value once (0, 239, 222, ...), zero bytes and line ends included.
        QByteArray binaer(70000, '\0');
        for (int i = 0; i < binaer.size(); ++i)
            binaer[i] = char((i * 7919) % 256);
        // Each line strains one part of the transport: letters outside ASCII, a leading dot (a
        // lone dot ends an SMTP message), an equals sign and trailing blanks (both special in
        // quoted-printable), and a line of 300 characters that is longer than an encoded line may
        // be.
        const QString text =
            QStringLiteral(
                "Grüße aus Łódź – 東京\n.Punkt am Zeilenanfang\nGleich = und Leerzeichen am Ende   \n") +
            QString(300, QChar('x')) + QStringLiteral("\nEnde");
        mail::Message m{
            "Jürgen Müller <juergen@beispiel.de>",
            "anna@beispiel.de",
            QStringLiteral(
                "Grüße aus Łódź – 東京, ein recht langer Betreff, der über mehrere kodierte Wörter geht"),
            text,
            {{QStringLiteral("Übersicht März.pdf"), binaer, {}},
             {QStringLiteral("plain.txt"), "abc\r\n", {}}}};
        mail::SmtpSession smtp;
        smtp.connect(e);
        smtp.send(m);
        // A message that cannot be sent leaves the connection for the next one.
        QVERIFY_THROWS_EXCEPTION(mail::Error, smtp.send({m.from, "a@b.de\r\nBcc: x@y.de", "x", "x", {}}));
        // The subject is held to the same rule as the address: a line break in it would start a
        // Bcc header.
        QVERIFY_THROWS_EXCEPTION(mail::Error,
                                 smtp.send({m.from, "a@b.de", "Betreff\r\nBcc: x@y.de", "x", {}}));
        smtp.send({"absender@beispiel.de", "bert@beispiel.de", "Zweite", "zwei", {}});
        smtp.close();
        // Four messages were handed over and two were refused, so two arrive; the single
        // connection checked below shows that the refusals did not cost a reconnect.
        QVERIFY(s.warteAuf("nachricht", 2));
        QVERIFY(s.warteAuf("getrennt", 1));
        QCOMPARE(s.anzahl("verbunden"), 1);

        const QJsonObject r = s.ereignisse("nachricht").first();
        QCOMPARE(r["von"].toString(), QString("juergen@beispiel.de"));
        QCOMPARE(r["an"].toArray().first().toString(), QString("anna@beispiel.de"));
        const QJsonObject k = r["kopf"].toObject();
        QCOMPARE(k["Subject"].toString(), m.subject);
        QCOMPARE(k["From"].toString(), QString("Jürgen Müller <juergen@beispiel.de>"));
        QCOMPARE(k["To"].toString(), QString("anna@beispiel.de"));
        QCOMPARE(k["X-Mailer"].toString(), QString("Belvana"));
        QVERIFY(k["Message-ID"].toString().endsWith("@beispiel.de>"));
        QVERIFY(!k["Date"].toString().isEmpty());
        QVERIFY(!k.contains("Bcc"));
        QCOMPARE(r["textart"].toString(), QString("text/plain;utf-8"));
        // The text ends without a line break, but one may be added in transit, so a single
        // trailing one is dropped before comparing. Anything beyond that still counts as a
        // difference.
        QCOMPARE(normal(r["text"].toString()).chopped(normal(r["text"].toString()).endsWith('\n') ? 1 : 0),
                 text);
        const QJsonArray a = r["anhaenge"].toArray();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a[0].toObject()["name"].toString(), QString("Übersicht März.pdf"));
        QCOMPARE(a[0].toObject()["sha256"].toString(),
                 QString(QCryptographicHash::hash(binaer, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(a[1].toObject()["sha256"].toString(),
                 QString(QCryptographicHash::hash("abc\r\n", QCryptographicHash::Sha256).toHex()));
        // The second message has a bare sender address, which must stay bare, without an empty
        // name or angle brackets.
        QCOMPARE(s.ereignisse("nachricht").at(1)["kopf"].toObject()["From"].toString(),
                 QString("absender@beispiel.de"));
    }

    // The largest this process has held since `vonNeuem` (VmHWM, in KiB); -1 where it cannot be told.
    static qint64 spitzeKb(bool vonNeuem) {
        // On Linux, writing 5 to clear_refs sets the peak back to the present resident size. The
        // file object goes out of scope at the end of this block, so the write has reached the
        // kernel before the status is read.
        if (vonNeuem) {
            QFile c(QStringLiteral("/proc/self/clear_refs"));
            if (!c.open(QIODevice::WriteOnly) || c.write("5") != 1) return -1;
        }
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        // A line such as "VmHWM:   1234 kB" loses its first 6 characters, is trimmed to "1234 kB"
        // and yields 1234.
        for (const QByteArray& z : f.readAll().split('\n'))
            if (z.startsWith("VmHWM:")) return z.mid(6).trimmed().split(' ').first().toLongLong();
        return -1;
    }

    // A file attachment goes out as the same base64 lines as the bytes in memory, read a piece at a time:
    // a file many times larger than those pieces raises the process's peak memory by far less than itself.
    void dateiAnhangGehtInTeilen() {
        QTemporaryDir dir;
        const QString klein = dir.filePath(QStringLiteral("muster.bin"));
        // 57 bytes make one base64 line of 76 characters. The size is 176105 bytes, which leaves
        // 32 for the last line: 44 characters, padding included.
        QByteArray muster(3 * 57 * 1024 + 1001, '\0'); // several pieces, the last one short
        // The i / 251 term keeps the pieces apart: 57 KiB is a multiple of 256, so without it
        // stretches of that size would be identical, and a piece sent twice or out of order would
        // not show.
        for (int i = 0; i < muster.size(); ++i)
            muster[i] = char((i * 7919 + i / 251) % 256);
        {
            QFile f(klein);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(muster);
        }
        QByteArray zeilen;
        const QByteArray b64 = muster.toBase64();
        // Builds the expected lines with CR LF between them and none after the last, as the
        // comparison below supplies the break before the boundary itself.
        for (qsizetype i = 0; i < b64.size(); i += 76)
            zeilen += (i ? "\r\n" : "") + b64.mid(i, 76);
        const mail::Message m{
            "a@beispiel.de", "b@beispiel.de", "Anhang", "Text", {mail::fileAttachment(klein)}};
        QCOMPARE(m.attachments.first().name, QString("muster.bin"));
        const QByteArray roh = mail::SmtpSession::compose(m);
        // Ties the blank line after the headers, the whole encoded content and the start of the
        // next boundary together, so an extra or missing line break fails as well.
        QVERIFY(roh.contains("filename=\"muster.bin\"\r\n\r\n" + zeilen + "\r\n--=_bv"));
        QVERIFY(roh.endsWith("--\r\n"));

        const QString gross = dir.filePath(QStringLiteral("gross.bin"));
        constexpr qint64 kGross = 32 << 20;
        {
            QFile f(gross);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kGross)); // sparse: no disk used, zeros when read
        }
        SmtpPruefserver s;
        QVERIFY(s.start({}).isEmpty());
        mail::SmtpSession smtp;
        smtp.connect(settings(s));
        // Sent before the measurement starts, so memory that a first message takes once is already
        // part of the starting value.
        smtp.send({"a@beispiel.de", "b@beispiel.de", "Muster", "Text", {mail::fileAttachment(klein)}});
        const mail::Message gm{
            "a@beispiel.de", "c@beispiel.de", "Gross", "Text", {mail::fileAttachment(gross)}};
        const qint64 vorher = spitzeKb(true);
        // QSKIP leaves the whole test function, so the checks after it do not run either.
        if (vorher < 0) QSKIP("the peak memory of this process cannot be reset here");
        smtp.send(gm);
        const qint64 anstieg = spitzeKb(false) - vorher;
        // The rise is in KiB and the limit is 16 MiB, half the file. Holding the file in memory
        // once would take 32 MiB, and its base64 form about 43 MiB.
        QVERIFY2(anstieg * 1024 < kGross / 2, qPrintable(QString("peak rose by %1 KiB").arg(anstieg)));

        // A file gone after it was checked fails that message alone, naming the file.
        const QString weg = dir.filePath(QStringLiteral("weg.bin"));
        QFile::copy(klein, weg);
        const mail::Message wm{"a@beispiel.de", "d@beispiel.de", "Weg", "Text", {mail::fileAttachment(weg)}};
        // The attachment was made while the file existed, so the failure has to come from send().
        QFile::remove(weg);
        try {
            smtp.send(wm);
            QFAIL("a missing attachment was sent");
        } catch (const mail::Error& f) {
            QVERIFY2(f.text().contains(weg), qPrintable(f.text()));
        }
        QVERIFY(smtp.isOpen());
        smtp.close();
        // The two messages that went out; the one whose file was missing is not among them. The
        // longer limit allows for the 32 MiB attachment.
        QVERIFY(s.warteAuf("nachricht", 2, 60000));
        const auto n = s.ereignisse("nachricht");
        const QJsonObject a0 = n[0]["anhaenge"].toArray().first().toObject();
        QCOMPARE(a0["sha256"].toString(),
                 QString(QCryptographicHash::hash(muster, QCryptographicHash::Sha256).toHex()));
        const QJsonObject a1 = n[1]["anhaenge"].toArray().first().toObject();
        QCOMPARE(a1["groesse"].toInteger(), kGross);
        QCOMPARE(
            a1["sha256"].toString(),
            QString(QCryptographicHash::hash(QByteArray(kGross, '\0'), QCryptographicHash::Sha256).toHex()));
    }

    // A server that never answers QUIT: the closing says QUIT and runs off the calling thread, which
    // keeps serving its events (a timer fires) until the short limit cuts the connection.
    void schliessenOhneAntwortAufQuit() {
        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.quitStumm = true;
        QVERIFY(s.start(st).isEmpty());
        int ticks = 0;
        QTimer uhr;
        QObject::connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
        uhr.start(5);
        mail::ServerSettings e = settings(s);
        e.timeouts.quit = 1500;
        // Called while the session waits for the server; serving events here is what lets the
        // timer fire during close().
        e.waiting = [] {
            QCoreApplication::processEvents();
            return false;
        };
        mail::SmtpSession smtp;
        smtp.connect(e);
        smtp.send({"absender@beispiel.de", "anna@beispiel.de", "Test", "Hallo", {}});
        QVERIFY(s.warteAuf("nachricht", 1));
        // Taken after the message has arrived, so ticks from connecting and sending do not count;
        // with a 5 ms timer and a limit of 1500 ms, one more tick is enough.
        const int vorher = ticks;
        smtp.close();
        QVERIFY(!smtp.isOpen());
        QVERIFY2(ticks > vorher, "no event was served while the connection closed");
        QCOMPARE(s.anzahl("quit"), 1);
        QVERIFY(s.warteAuf("getrennt", 1));
    }

    // A wait that fails while a session goes away (its QUIT unanswered) leaves the destructor without an
    // exception: the failure is logged and the connection is cut all the same.
    void abbauMitFehlerBeimSchliessen() {
        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.quitStumm = true;
        QVERIFY(s.start(st).isEmpty());
        bool werfen = false;
        mail::ServerSettings e = settings(s);
        // Far longer than the test should take, so it is the exception and not this limit that
        // ends the wait.
        e.timeouts.quit = 60000;
        // Holds a reference to werfen, which is declared outside the inner block and so outlives
        // the session. It stays false until the connection is up, so that connecting itself
        // succeeds.
        e.waiting = [&werfen] {
            if (werfen) throw std::runtime_error("Fenster geschlossen");
            return false;
        };
        // Has to be registered before the message appears; QtTest fails the test if it never does,
        // so this also checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("SMTP-Verbindung beenden.*Fenster geschlossen"));
        {
            // The session ends with this block, while the server is still running. An exception
            // that escaped its destructor would end the whole test program.
            mail::SmtpSession smtp;
            smtp.connect(e);
            werfen = true;
        }
        QVERIFY(s.warteAuf("getrennt", 1));
    }

    // A reply that does not come within its limit fails the message and closes the connection: the
    // session is not used again, and a late reply cannot be taken for the next message's.
    void zeitueberschreitungSchliesstDieVerbindung() {
        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.verzoegerung = 30;
        // The delay applies to this recipient; the second message below goes to another one and
        // gets through under the same 1500 ms limit.
        st.langsamAn = QStringList{"langsam@beispiel.de"};
        QVERIFY(s.start(st).isEmpty());
        mail::ServerSettings e = settings(s);
        e.timeouts.dataEnd = 1500;
        mail::SmtpSession smtp;
        smtp.connect(e);
        try {
            smtp.send({"absender@beispiel.de", "langsam@beispiel.de", "Test", "Hallo", {}});
            QFAIL("sent");
        } catch (const mail::Error& f) {
            QCOMPARE(f.kind(), mail::Error::Kind::TimedOut);
            QVERIFY2(f.text().contains("langsam@beispiel.de"), qPrintable(f.text()));
        }
        QVERIFY(!smtp.isOpen());
        QVERIFY(s.warteAuf("getrennt", 1));
        // Given up without QUIT: the server is still on the message.
        QCOMPARE(s.anzahl("quit"), 0);
        // The same session object may connect again after a timeout; it does so over a new
        // connection, hence the count of two at the end.
        smtp.connect(e);
        smtp.send({"absender@beispiel.de", "schnell@beispiel.de", "Test", "Hallo", {}});
        smtp.close();
        QVERIFY(s.warteAuf("nachricht", 1));
        // The first recorded message is the second one sent, so the message that was given up did
        // not count as received.
        QCOMPARE(s.ereignisse("nachricht").first()["an"].toArray().first().toString(),
                 QString("schnell@beispiel.de"));
        QCOMPARE(s.anzahl("verbunden"), 2);
    }
};

// Sets up a QCoreApplication without a GUI, so the tests run without a display and still have the
// event handling that timers need.
QTEST_GUILESS_MAIN(TestMailSmtp)
#include "test_mail_smtp.moc"
