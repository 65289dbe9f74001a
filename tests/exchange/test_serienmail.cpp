// The serial e-mail run against a real SMTP server on loopback: checks and connection cases, recipients
// and address fields, the salutation, UTF-8, attachments, boxes, log and contact rows, cancel, a log that
// fails mid-run, and many messages on one connection.
#include "SmtpPruefserver.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "exchange/SerienMail.h"
#include "platform/db/FileCode.h"
#include "platform/db/Progress.h"
#include "platform/db/Query.h"
#include "platform/db/Secret.h"
#include "platform/db/Table.h"
#include "platform/mail/Smtp.h"
#include "platform/ui/MessageDlg.h"

#include <QCryptographicHash>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using serienmail::Auftrag;

namespace {
// Counts the run's steps (each paint while a message is awaited) and asks to cancel after 40 of them.
struct AbbruchNach40Schritten : db::Progress {
    // Counts up to the limit that cancelled() tests; the cases read it afterwards to prove that
    // steps really came while the run waited.
    int schritte = 0;
    // The position and total passed in are ignored, because only the number of calls matters here.
    void step(qint64, qint64) override { ++schritte; }
    // Turns true with the 41st step and stays true, so a run that asks more than once gets the
    // same answer.
    bool cancelled() override { return schritte > 40; }
};
} // namespace

// The two servers, the certificate and the data folder live for the whole class, while the tables
// are refilled before each case and each data row. The servers' event lists keep growing from case
// to case, so a case that uses a shared server must note the count before its run and compare
// against that, never against zero. Cases that need a slow or special server start one of their
// own and may count from zero.
class TestSerienMail : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Paths or texts come from zertifikat() once in initTestCase. The same certificate is given to
    // the TLS servers and, through auftrag(), to the client as its CA file, which is why the
    // client accepts it.
    QString zert, key;
    SmtpPruefserver plain, gesichert; // a plain relay, and one with STARTTLS and login
    // Created by the first init() and kept until cleanupTestCase; adr(), neben() and f->path()
    // can't be used before that.
    std::unique_ptr<CoreFixture> f;
    // The log database is not part of the fixture: init() opens it on a file inside the fixture's
    // folder, and cleanupTestCase closes it.
    db::Database protokollDb{QStringLiteral("ADREMAIL")};
    std::vector<qint64> keys; // the five addresses below, in this order

    // Holds the address table "Kunden".
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    // Holds the contact table "Kundenko".
    db::Database& neben() { return f->dbs->TdbDatabase4; }
    // The order is addresses, contacts, log. The log may be null, which protokollUndKontaktZeilen
    // uses.
    serienmail::Ziele ziele() { return {&adr(), &neben(), &protokollDb}; }

    // Builds a complete job that would succeed, so that each case changes just what it is about.
    // The server must be started already, because its port is copied here, and init() must have
    // filled keys. As the other cases show, empfaenger 0 mails the current address and 1 the whole
    // list; feld 0 takes eMail 1, 1 takes eMail 2 and 2 takes both.
    Auftrag auftrag(const SmtpPruefserver& s, int empfaenger = 1, int feld = 0) {
        Auftrag a;
        a.einstellung.serverAdr = "127.0.0.1";
        a.einstellung.serverPort = s.port;
        a.einstellung.absender = "Belvana Büro <buero@beispiel.de>";
        a.betreff = "Einladung";
        // The placeholder is replaced per address: "Lieber Jürgen" gives "Lieber Jürgen,\nwir
        // laden ein.", while an address without a BAnrede gets alternativeAnrede.
        a.text = "%Briefanrede%,\nwir laden ein.";
        a.empfaenger = empfaenger;
        a.feld = feld;
        a.alternativeAnrede = "Guten Tag";
        a.datei = "Kunden";
        a.schluessel = keys;
        a.protokoll = true;
        a.kontakt = true;
        a.kontaktArt = "eMail";
        a.kontaktBemerkung = "Serienmail";
        a.kontaktText = "Einladung verschickt";
        a.bearbeiter = "Meier";
        // Without this the client would not accept the test certificate; the "zertifikat" row
        // swaps it for a foreign one to get that failure.
        a.caDatei = zert;
        return a;
    }
    // Recipients of the messages the server got since `ab`.
    static QStringList gesendetAn(const SmtpPruefserver& s, int ab) {
        // One entry per message, not per recipient. Two recipients in one message would come out
        // as "x@…+y@…" and so fail a comparison with a list of single addresses.
        QStringList out;
        for (const QJsonObject& m : s.ereignisse("nachricht").mid(ab)) {
            QStringList an;
            for (const auto& v : m["an"].toArray())
                an << v.toString();
            out << an.join('+');
        }
        return out;
    }
    // Returns the first column of the result as text, in the order of the query; an empty result
    // gives an empty list. Callers that compare whole lists need an ORDER BY in their SQL.
    QStringList spalte(db::Database& d, const QString& sql) {
        db::Query q;
        q.setDatabase(&d);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    // Narrowed to int so that QCOMPARE, which wants the same type on both sides, takes plain
    // literals.
    int zeilen(db::Database& d, const QString& tabelle) { return int(d.rowCount(tabelle)); }

private slots:
    // Runs once before the first init(), so it can use tmp and the servers but not the fixture.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
        std::tie(zert, key) = SmtpPruefserver::zertifikat(tmp.path(), "server");
        // start() returns an empty text on success and otherwise the reason, which QVERIFY2
        // prints.
        QString warum = plain.start({});
        QVERIFY2(warum.isEmpty(), qPrintable(warum));
        SmtpPruefserver::Start st;
        st.art = "starttls";
        st.zert = zert;
        st.schluessel = key;
        st.benutzer = "buero";
        // The cases repeat this login literally, and pruefungenUndVerbindungen searches the boxes
        // for this very text; change it in all places together.
        st.passwort = "Geh3im!";
        warum = gesichert.start(st);
        QVERIFY2(warum.isEmpty(), qPrintable(warum));
    }

    // One data folder for all cases (making one costs a second); each case starts from empty tables.
    void init() {
        // Built here and not in initTestCase, so the first case pays for it and the later ones
        // find f set. The log file needs the fixture's path, and its schema can be ensured once
        // the file is open.
        if (!f) {
            f = std::make_unique<CoreFixture>();
            f->openAll();
            CreateAdressDatei("Kunden");
            protokollDb.setLocation(f->path("daten/BVNDaten6.tdbd"));
            protokollDb.open();
            schema::ensure(protokollDb, 6);
        }
        // protokollFaelltMittenImLauf leaves this trigger in the shared log file. If it stayed,
        // the third log text of a later case would fail too. IF EXISTS covers the usual case in
        // which there is none.
        protokollDb.exec("DROP TRIGGER IF EXISTS voll");
        for (const char* t : {"eMailP1", "eProto1"})
            protokollDb.emptyTable(t);
        neben().emptyTable("Kundenko");
        // This also removes the 200 extra addresses of zweihundertAufEinerVerbindung.
        adr().emptyTable("Kunden");
        // The rows are inserted anew below, so the keys of the previous case no longer count.
        keys.clear();
        // The five rows cover one kind of address each: only eMail 2; the same address twice; an
        // eMail 1 with a line break and a second header in it; only eMail 1, with every logged
        // field filled; and two different addresses. Expected lists and counts throughout the
        // class rest on this content and order, so a change here reaches nearly every case.
        const QList<QVariantMap> adressen{
            {{"Name", "Eins"}, {"EMail2", "zwei@beispiel.de"}, {"BAnrede", "Sehr geehrte Frau Eins"}},
            {{"Name", "Gleich"},
             {"Vorname", ""},
             {"EMail1", "gleich@beispiel.de"},
             {"EMail2", "gleich@beispiel.de"}},
            {{"Name", "Böse"}, {"EMail1", "a@b.de\r\nBcc: x@y.de"}, {"BAnrede", "Hallo"}},
            {{"Name", "Müller"},
             {"Vorname", "Jürgen"},
             {"EMail1", "juergen@beispiel.de"},
             {"BAnrede", "Lieber Jürgen"},
             {"Firma1", "Bäckerei Größe"},
             {"Firma2", "Filiale Süd"},
             {"KdNr", "K-4"}},
            {{"Name", "Fünf"}, {"EMail1", "fuenf@beispiel.de"}, {"EMail2", "fuenf2@beispiel.de"}},
        };
        // The rows get Adr1Lfdnr 11 to 15. These differ from the row ids in keys by intent of the
        // checks: the contact of the fourth address is looked for under 14.
        int nr = 10;
        for (QVariantMap a : adressen) {
            a.insert("Adr1Lfdnr", ++nr);
            adr().insertRow("Kunden", a);
            keys.push_back(adr().lastInsertId());
        }
    }
    // The log database must be closed before the fixture goes, as its file lies in the fixture's
    // folder.
    void cleanupTestCase() {
        protokollDb.close();
        f.reset();
    }

    // Each row names a change to a working job and its expected outcome. The first four refusals
    // must come before any connection is made, hence verbunden is false for them.
    void pruefungenUndVerbindungen_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung"); // the first box, or empty: sent
        QTest::addColumn<bool>("verbunden");  // the server saw a connection
        QTest::addColumn<bool>("tlsAbsatz");  // the box explains that the connection must be encrypted
        QTest::newRow("no text") << "text"
                                 << "...es ist kein Text vorhanden..." << false << false;
        QTest::newRow("no subject") << "betreff"
                                    << "...es wurde kein Betreff angegeben..." << false << false;
        // Two spaces count as a subject; only an empty one is refused.
        QTest::newRow("blank subject passes") << "betreff blank"
                                              << "" << true << false;
        QTest::newRow("no server") << "server"
                                   << "...SMTP-Serveradresse fehlt..." << false << false;
        QTest::newRow("no sender") << "absender"
                                   << "...Absender fehlt..." << false << false;
        QTest::newRow("no user name with login") << "benutzer"
                                                 << "...Benutzername fehlt..." << false << false;
        // The name is missing here as well, but the job asks for no login, so it isn't needed and
        // the message goes out.
        QTest::newRow("no user name, plain relay") << "benutzer plain"
                                                   << "" << true << false;
        // The connection is made, then given up because the relay offers no encryption: the server
        // saw it, and the box carries the paragraph on encryption.
        QTest::newRow("SSL/TLS, no STARTTLS offered") << "tls plain"
                                                      << "...Verbindungsfehler..." << true << true;
        // bSSL is not set in this row; asking for a login is enough to demand encryption, so the
        // password never travels in the clear.
        QTest::newRow("login, no STARTTLS offered") << "auth plain"
                                                    << "...Verbindungsfehler..." << true << true;
        QTest::newRow("STARTTLS with login") << "auth"
                                             << "" << true << false;
        // Encryption worked; only the password was wrong.
        QTest::newRow("wrong password") << "passwort"
                                        << "...Verbindungsfehler..." << true << false;
        QTest::newRow("untrusted certificate") << "zertifikat"
                                               << "...Verbindungsfehler..." << true << true;
        // No connection comes about, so encryption is not the cause and its paragraph must be
        // absent.
        QTest::newRow("nobody listening") << "port"
                                          << "...Verbindungsfehler..." << false << false;
    }
    void pruefungenUndVerbindungen() {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        QFETCH(bool, verbunden);
        QFETCH(bool, tlsAbsatz);
        // These four rows go to the STARTTLS server with a full login, and the rest to the plain
        // relay. A new row that needs the login server must be added here, or it silently runs
        // against the relay.
        const bool sicher =
            fall == "auth" || fall == "passwort" || fall == "zertifikat" || fall == "benutzer";
        SmtpPruefserver& s = sicher ? gesichert : plain;
        Auftrag a = auftrag(s, 0, 0);
        // This address has a valid eMail 1, and one address with one field gives one message, so a
        // passing row sends exactly 1.
        a.schluessel = {keys[3]};
        if (sicher) {
            a.einstellung.sAuth = true;
            a.einstellung.benutzername = "buero";
            a.einstellung.passwort = "Geh3im!";
        }
        if (fall == "text") a.text.clear();
        if (fall == "betreff") a.betreff.clear();
        if (fall == "betreff blank") a.betreff = "  ";
        if (fall == "server") a.einstellung.serverAdr.clear();
        if (fall == "absender") a.einstellung.absender.clear();
        // Matches both "benutzer" and "benutzer plain"; they differ in the server and in whether a
        // login is asked for.
        if (fall.startsWith("benutzer")) a.einstellung.benutzername.clear();
        if (fall == "tls plain") a.einstellung.bSSL = true;
        if (fall == "auth plain") {
            a.einstellung.sAuth = true;
            a.einstellung.benutzername = "buero";
            a.einstellung.passwort = "Geh3im!";
        }
        if (fall == "passwort") a.einstellung.passwort = "falsch";
        // A certificate made under another name becomes the client's CA file. The server keeps its
        // own, which this file does not vouch for.
        if (fall == "zertifikat") a.caDatei = SmtpPruefserver::zertifikat(tmp.path(), "fremd").first;
        if (fall == "port") a.einstellung.serverPort = 1; // nothing listens there
        // Both servers carry events from earlier rows, so the checks below work on differences.
        const int verbindungen = s.anzahl("verbunden");
        const int nachrichten = s.anzahl("nachricht");
        const int logins = s.anzahl("auth");

        // Must exist before the run: it collects the boxes that FensterMeldungen would otherwise
        // put in front of a user.
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        const auto e = serienmail::StartMailRun(a, ziele(), m, nullptr);
        // An empty meldung means that the row must send without any box; otherwise there is
        // exactly one box, nothing sent and nothing logged.
        if (meldung.isEmpty()) {
            QVERIFY2(boxen.texts().isEmpty(), qPrintable(boxen.texts().join(" | ")));
            QCOMPARE(e.gesendet, 1);
            QVERIFY(s.warteAuf("nachricht", nachrichten + 1));
        } else {
            QCOMPARE(boxen.texts().size(), 1);
            QVERIFY2(boxen.texts().first().startsWith(meldung), qPrintable(boxen.texts().first()));
            QCOMPARE(e.gesendet, 0);
            QCOMPARE(zeilen(protokollDb, "eMailP1"), 0);
            // The password is never part of a message.
            QVERIFY(!boxen.shown().first().text.contains("Geh3im!"));
            QVERIFY(!boxen.shown().first().details.contains("Geh3im!"));
        }
        if (meldung == "...Verbindungsfehler...") {
            QVERIFY(!boxen.shown().first().details.isEmpty());
            // Where encryption failed, the box says how to reach a server without it.
            QCOMPARE(boxen.texts().first().contains("Die Verbindung muss verschlüsselt sein."), tlsAbsatz);
            // The check works both ways: the wrong password is named as the cause, and no other
            // connection failure is blamed on the password.
            QCOMPARE(boxen.texts().first().contains("Passwort abgelehnt"), fall == "passwort");
        }
        QCOMPARE(s.anzahl("verbunden") > verbindungen, verbunden);
        QCOMPARE(s.anzahl("nachricht") - nachrichten, meldung.isEmpty() ? 1 : 0);
        // A login only when asked for, and only over TLS.
        for (const QJsonObject& l : s.ereignisse("auth").mid(logins))
            QVERIFY(l["tls"].toBool());
        // Covers "auth plain" too: a login was asked for, but the relay must not have seen an
        // attempt.
        if (!a.einstellung.sAuth || &s == &plain) QCOMPARE(s.anzahl("auth"), logins);
    }

    // The server speaks TLS on port 465 from the start, with no STARTTLS step. The job sets the
    // port and the login but leaves bSSL alone.
    void implizitesTls() {
        if (geteuid() != 0) QSKIP("port 465 needs root; the CI runs the suite as root");
        SmtpPruefserver s;
        SmtpPruefserver::Start st;
        st.art = "implizit";
        st.host = "127.0.0.2";
        st.port = 465;
        st.zert = zert;
        st.schluessel = key;
        st.benutzer = "buero";
        st.passwort = "Geh3im!";
        QVERIFY(s.start(st).isEmpty());
        // Comes after start(), since auftrag() copies the port. Of the five addresses, one has no
        // eMail 1 and one holds an invalid one, which leaves the 3 messages expected below.
        Auftrag a = auftrag(s, 1, 0);
        a.einstellung.serverAdr = "127.0.0.2";
        a.einstellung.sAuth = true;
        a.einstellung.benutzername = "buero";
        a.einstellung.passwort = "Geh3im!";
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 3);
        QVERIFY(s.warteAuf("nachricht", 3));
        for (const QJsonObject& n : s.ereignisse("nachricht")) {
            QVERIFY(n["tls"].toBool());
            QCOMPARE(n["login"].toString(), QString("buero"));
        }
    }

    // The expected lists follow from init(): addresses in the order of keys, and with both fields
    // eMail 1 before eMail 2.
    void empfaengerUndFelder_data() {
        QTest::addColumn<int>("empfaenger");
        QTest::addColumn<int>("feld");
        QTest::addColumn<int>("aktuell"); // index of the current address
        QTest::addColumn<QStringList>("an");
        QTest::addColumn<int>("fehler");
        QTest::newRow("current, eMail 1") << 0 << 0 << 3 << QStringList{"juergen@beispiel.de"} << 0;
        // An empty field is passed over silently: nothing sent, but also no failure and no box.
        QTest::newRow("current without eMail 1") << 0 << 0 << 0 << QStringList{} << 0;
        // Equal addresses in both fields are not merged; each field gives its own message.
        QTest::newRow("current, both, equal")
            << 0 << 2 << 1 << QStringList{"gleich@beispiel.de", "gleich@beispiel.de"} << 0;
        // The first address has no eMail 1 and is skipped. The third has an invalid one and makes
        // up the single failure.
        QTest::newRow("all, eMail 1")
            << 1 << 0 << 0 << QStringList{"gleich@beispiel.de", "juergen@beispiel.de", "fuenf@beispiel.de"}
            << 1;
        // The third and fourth addresses have no eMail 2, so three messages remain and the invalid
        // eMail 1 is never looked at.
        QTest::newRow("all, eMail 2")
            << 1 << 1 << 0 << QStringList{"zwei@beispiel.de", "gleich@beispiel.de", "fuenf2@beispiel.de"}
            << 0;
        // 1 + 2 + 0 + 1 + 2 makes six messages; the third address adds the one failure.
        QTest::newRow("all, both") << 1 << 2 << 0 << QStringList{"zwei@beispiel.de",   "gleich@beispiel.de",
                                                                 "gleich@beispiel.de", "juergen@beispiel.de",
                                                                 "fuenf@beispiel.de",  "fuenf2@beispiel.de"}
                                   << 1;
    }
    void empfaengerUndFelder() {
        QFETCH(int, empfaenger);
        QFETCH(int, feld);
        QFETCH(int, aktuell);
        QFETCH(QStringList, an);
        QFETCH(int, fehler);
        Auftrag a = auftrag(plain, empfaenger, feld);
        // For a single recipient the list holds just that key, chosen by its position in init().
        if (empfaenger == 0) a.schluessel = {keys[size_t(aktuell)]};
        const int ab = plain.anzahl("nachricht");
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        const auto e = serienmail::StartMailRun(a, ziele(), m, nullptr);
        QCOMPARE(e.gesendet, an.size());
        QCOMPARE(e.fehlgeschlagen, fehler);
        // The server reports from its own side, so the event may come after the run has returned.
        // The number is the total since the server's start, not the number of new messages.
        QVERIFY(plain.warteAuf("nachricht", ab + int(an.size())));
        // The address with a header in its field is never sent: no Bcc, no second recipient.
        QCOMPARE(gesendetAn(plain, ab), an);
        for (const QJsonObject& n : plain.ereignisse("nachricht").mid(ab))
            QVERIFY(!n["kopf"].toObject().contains("Bcc"));
        // The failed one says why, naming the address.
        QCOMPARE(boxen.texts().size(), fehler);
        for (const QString& t : boxen.texts())
            QVERIFY2(t.startsWith(serienmail::kNichtVerschickt) && t.contains("a@b.de"), qPrintable(t));
        // One log entry and one contact per message sent, nothing for the failed one.
        QCOMPARE(spalte(protokollDb, "SELECT EMail FROM eMailP1 ORDER BY Lfdnr"), an);
        // Counts the entries that carry their own Lfdnr in A1Lfdnr and are joined to a text by it.
        // A missing text lowers the count and a doubled one raises it.
        QCOMPARE(spalte(protokollDb, "SELECT COUNT(*) FROM eMailP1 p JOIN eProto1 t ON t.A1Lfdnr = p.Lfdnr "
                                     "WHERE p.A1Lfdnr = p.Lfdnr"),
                 QStringList{QString::number(an.size())});
        QCOMPARE(zeilen(neben(), "Kundenko"), an.size());
    }

    // Follows one message into three tables: the entry in eMailP1, its text and attachments in
    // eProto1, and the contact in Kundenko.
    void protokollUndKontaktZeilen() {
        Auftrag a = auftrag(plain, 0, 0);
        a.schluessel = {keys[3]};
        // The file sits in the second of six slots, so the test sees that an empty first slot
        // neither stops the run nor moves the file: it must be logged in Anhang2, not in Anhang1.
        a.anhaenge = {"", f->path("fehlt-nicht.txt"), "", "", "", ""};
        QFile anh(a.anhaenge[1]);
        QVERIFY(anh.open(QIODevice::WriteOnly));
        anh.write("x");
        anh.close();
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        // A second of slack on either side keeps the check from failing where the stored time is
        // coarser than the clock.
        const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 1);
        db::Table p;
        p.setDatabase(&protokollDb);
        p.setTableName("eMailP1");
        p.open();
        p.first();
        auto s = [&](const char* n) { return p.fieldByName(n).asString(); };
        // The entry leaves this field empty although the job names the file "Kunden"; the same
        // goes for Art below, despite kontaktArt.
        QCOMPARE(s("Adressdatei"), QString());
        QCOMPARE(s("Art"), QString());
        QCOMPARE(s("EMail"), QString("juergen@beispiel.de"));
        QCOMPARE(s("Status"), QString("OK"));
        QCOMPARE(s("KdNr"), QString("K-4"));
        // Put together from Name and Vorname with a comma.
        QCOMPARE(s("NameVN"), QString("Müller, Jürgen"));
        QCOMPARE(s("Firma1"), QString("Bäckerei Größe"));
        QCOMPARE(s("Firma2"), QString("Filiale Süd"));
        QCOMPARE(s("Bearbeiter"), QString("Meier"));
        QCOMPARE(s("Betreff"), QString("Einladung"));
        // The entry points to itself, and eProto1 uses the same number to find it.
        QCOMPARE(p.fieldByName("A1Lfdnr").asLargeInt(), p.fieldByName("Lfdnr").asLargeInt());
        const QDateTime verschickt = p.fieldByName("Verschickt").asDateTime();
        QVERIFY(verschickt >= vorher && verschickt <= QDateTime::currentDateTime().addSecs(1));
        db::Table t;
        t.setDatabase(&protokollDb);
        t.setTableName("eProto1");
        t.open();
        t.first();
        QCOMPARE(t.fieldByName("A1Lfdnr").asLargeInt(), p.fieldByName("Lfdnr").asLargeInt());
        QCOMPARE(t.fieldByName("EMailText").asString(), QString("Lieber Jürgen,\nwir laden ein."));
        QCOMPARE(t.fieldByName("Anhang1").asString(), QString());
        QCOMPARE(t.fieldByName("Anhang2").asString(), a.anhaenge[1]);
        db::Table k;
        k.setDatabase(&neben());
        k.setTableName("Kundenko");
        k.open();
        k.first();
        QCOMPARE(k.fieldByName("Art").asString(), QString("eMail"));
        QCOMPARE(k.fieldByName("Bemerkung").asString(), QString("Serienmail"));
        QCOMPARE(k.fieldByName("Text").asString(), QString("Einladung verschickt"));
        QCOMPARE(k.fieldByName("Bearbeiter").asString(), QString("Meier"));
        QCOMPARE(k.fieldByName("Datum").asDate(), QDate::currentDate());
        // The contact belongs to the address by its Adr1Lfdnr, here 10 + 4, not by the row id in
        // keys.
        QCOMPARE(k.fieldByName("Adr1Lfdnr").asLargeInt(), 14);

        // Without the flags, or without a log database, nothing is written.
        a.protokoll = false;
        a.kontakt = false;
        // Two more messages go out from here on, one with both flags off and one with a log asked
        // for but no database for it. The row counts must stay at 1 from the first run.
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 1);
        a.protokoll = true;
        QCOMPARE(serienmail::StartMailRun(a, {&adr(), &neben(), nullptr}, m, nullptr).gesendet, 1);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 1);
        QCOMPARE(zeilen(neben(), "Kundenko"), 1);
        QVERIFY(boxen.texts().isEmpty());
    }

    // Calls the replacement directly, so no server or data is involved.
    void anrede_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("anrede");
        QTest::addColumn<QString>("alternativ");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("upper") << "%BRIEFANREDE%, hallo %BRIEFANREDE%"
                               << "Hallo Anna"
                               << "Guten Tag"
                               << "Hallo Anna, hallo Hallo Anna";
        QTest::newRow("mixed") << "%Briefanrede%,"
                               << "Hallo Anna"
                               << "x"
                               << "Hallo Anna,";
        // If the upper-case placeholder occurs, it alone is replaced and the mixed one stays as
        // text. The mixed one is replaced only when there is no upper-case one, as in the row
        // above.
        QTest::newRow("upper wins, mixed stays") << "%Briefanrede% %BRIEFANREDE%"
                                                 << "A"
                                                 << ""
                                                 << "%Briefanrede% A";
        QTest::newRow("lower is never replaced") << "%briefanrede%"
                                                 << "A"
                                                 << ""
                                                 << "%briefanrede%";
        QTest::newRow("alternative") << "%BRIEFANREDE%!"
                                     << ""
                                     << "Guten Tag"
                                     << "Guten Tag!";
        // With no salutation at all the placeholder still disappears, so a recipient never sees
        // it.
        QTest::newRow("both empty") << "[%BRIEFANREDE%]"
                                    << ""
                                    << ""
                                    << "[]";
        QTest::newRow("none") << "Hallo"
                              << "A"
                              << "B"
                              << "Hallo";
    }
    void anrede() {
        QFETCH(QString, text);
        QFETCH(QString, anrede);
        QFETCH(QString, alternativ);
        QFETCH(QString, ergebnis);
        QCOMPARE(serienmail::setzeAnrede(text, anrede, alternativ), ergebnis);
    }

    // A large attachment goes out whole; it is read and encoded beside the window.
    void utf8UndAnhaenge() {
        Auftrag a = auftrag(gesichert, 1, 1); // eMail 2: three addresses
        a.einstellung.sAuth = true;
        a.einstellung.benutzername = "buero";
        a.einstellung.passwort = "Geh3im!";
        a.betreff = "Grüße aus Łódź – 東京";
        a.text = "%BRIEFANREDE%,\nGrüße aus Łódź – 東京";
        // The names hold umlauts and a space, which must survive the mail's encoding unchanged.
        QStringList namen{"Übersicht März.pdf", "a.txt", "b.bin", "leer.dat", "c d.csv", "e.png"};
        QStringList hashes;
        for (int i = 0; i < namen.size(); ++i) {
            // The sizes are 1000, 2001, 6291461, 0, 5004 and 6005 bytes: one empty file, one of
            // over 6 MB, and lengths with different remainders, so that the padding of the
            // encoding is exercised.
            QByteArray daten(i == 3 ? 0 : i == 2 ? (6 << 20) + 5 : 1000 * (i + 1) + i, '\0');
            // As 31 is odd, 256 bytes in a row take every value once, so zero bytes and line ends
            // occur in the data. Adding i makes the files differ in content, and a mix-up shows in
            // the hashes.
            for (int j = 0; j < daten.size(); ++j)
                daten[j] = char((j * 31 + i) % 256);
            // The file object is destroyed at the end of each pass, which writes out and closes
            // the file before the run reads it.
            QFile d(f->path(namen[i]));
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write(daten);
            a.anhaenge << d.fileName();
            hashes << QCryptographicHash::hash(daten, QCryptographicHash::Sha256).toHex();
        }
        const int ab = gesichert.anzahl("nachricht");
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 3);
        // Reading and composing must both have happened on another thread than this one, which
        // stands for the window's thread.
        QVERIFY(mail::testing::lastReadThread() != std::this_thread::get_id());
        QVERIFY(mail::testing::lastComposeThread() != std::this_thread::get_id());
        QVERIFY(gesichert.warteAuf("nachricht", ab + 3));
        const QJsonObject n = gesichert.ereignisse("nachricht").at(ab);
        QCOMPARE(n["kopf"].toObject()["Subject"].toString(), a.betreff);
        QCOMPARE(n["kopf"].toObject()["From"].toString(), QString("Belvana Büro <buero@beispiel.de>"));
        QCOMPARE(n["von"].toString(), QString("buero@beispiel.de"));
        // Mail lines end in CRLF, and the body may gain a line end at its close; both are evened
        // out before comparing with the job's text.
        QString text = n["text"].toString().replace("\r\n", "\n");
        if (text.endsWith('\n')) text.chop(1);
        QCOMPARE(text, QString("Sehr geehrte Frau Eins,\nGrüße aus Łódź – 東京"));
        const QJsonArray anh = n["anhaenge"].toArray();
        QCOMPARE(anh.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // The recipient gets the bare file name, while the log below keeps the full path.
            QCOMPARE(anh[i].toObject()["name"].toString(), namen[i]);
            QCOMPARE(anh[i].toObject()["sha256"].toString(), hashes[i]);
        }
        QCOMPARE(spalte(protokollDb, "SELECT EMailText FROM eProto1 ORDER BY A1Lfdnr").first(),
                 QString("Sehr geehrte Frau Eins,\nGrüße aus Łódź – 東京"));
        QCOMPARE(spalte(protokollDb, "SELECT Anhang1 FROM eProto1").first(), a.anhaenge.first());
    }

    // An attachment that is missing or no regular file fails every message, at once and with its reason;
    // the run goes on. A named pipe is never waited for.
    void anhangNichtLesbar_data() {
        QTest::addColumn<QString>("art");
        QTest::newRow("missing") << "fehlt";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("folder") << "ordner";
        QTest::newRow("device") << "geraet";
    }
    void anhangNichtLesbar() {
        QFETCH(QString, art);
        QString pfad = f->path("anhang-" + art);
        // Leftovers of an earlier run would make mkfifo fail. Both calls must stay ahead of the
        // line that sets the path to /dev/zero, or they would try to remove the device itself.
        QFile::remove(pfad);
        QDir().rmdir(pfad);
        if (art == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        if (art == "ordner") QVERIFY(QDir().mkpath(pfad));
        if (art == "geraet") pfad = "/dev/zero"; // reading it never ends
        // Should the run wait for a writer on the pipe, the watch writes nothing and closes after a long
        // while, so that the test ends and fails instead of hanging.
        std::atomic<bool> halt{false}, gewartet{false};
        // The thread reads art and pfad by reference, so neither may change until it is joined.
        std::thread wache([&] {
            // Gives the run up to 400 × 50 ms = 20 seconds, and ends sooner once halt is set.
            for (int i = 0; i < 400 && !halt; ++i)
                QThread::msleep(50);
            while (!halt && art == "pipe") {
                // Opening a pipe for writing with O_NONBLOCK succeeds only while someone has it
                // open for reading. Success therefore proves that the run is stuck on the pipe,
                // and closing again gives it the end of file that frees it.
                const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    gewartet = true;
                    ::close(fd);
                }
                QThread::msleep(20);
            }
        });
        Auftrag a = auftrag(plain, 1, 2);
        // The first attachment is readable, so the failure must come from the second one.
        a.anhaenge = {f->path("da.txt"), pfad};
        QFile da(a.anhaenge[0]);
        QVERIFY(da.open(QIODevice::WriteOnly));
        da.write("x");
        da.close();
        const int ab = plain.anzahl("nachricht");
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        const auto e = serienmail::StartMailRun(a, ziele(), m, nullptr);
        // Set before join(), as the watch would otherwise sit out its 20 seconds, and with the
        // pipe never end.
        halt = true;
        wache.join();
        QVERIFY(!gewartet);
        QCOMPARE(e.gesendet, 0);
        // All addresses with both fields make 1 + 2 + 1 + 1 + 2 = 7 messages. The invalid address
        // is among them, and its box too names the attachment.
        QCOMPARE(e.fehlgeschlagen, 7);
        QCOMPARE(boxen.texts().size(), 7);
        for (const QString& t : boxen.texts()) {
            QVERIFY2(t.startsWith(QString(serienmail::kNichtVerschickt) + "\n\nDer Anhang " + pfad),
                     qPrintable(t));
            QVERIFY2(t.contains(art == "fehlt" ? "nicht vorhanden" : "keine gewöhnliche Datei"),
                     qPrintable(t));
        }
        QCOMPARE(plain.anzahl("nachricht"), ab);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 0);
        QCOMPARE(zeilen(neben(), "Kundenko"), 0);
    }

    // With showMessage each message sent brings its own box, in line with the failure boxes: sent,
    // failed, sent, sent.
    void bestaetigungJeNachricht() {
        Auftrag a = auftrag(plain, 1, 0);
        a.einstellung.showMessage = true;
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 3);
        QStringList texte = boxen.texts();
        // value(1) gives an empty text if there are too few boxes, so the check fails instead of
        // reading past the list. The failure text goes on with its reason, and is cut to the fixed
        // opening so that the lists can be compared.
        QVERIFY(texte.value(1).startsWith(serienmail::kNichtVerschickt));
        texte[1] = serienmail::kNichtVerschickt;
        QCOMPARE(texte, (QStringList{"gleich@beispiel.de\n\n...eMail verschickt...\n\n",
                                     QString(serienmail::kNichtVerschickt),
                                     "juergen@beispiel.de\n\n...eMail verschickt...\n\n",
                                     "fuenf@beispiel.de\n\n...eMail verschickt...\n\n"}));
        QCOMPARE(boxen.shown().first().type, ui::MsgType::Information);
    }

    // While a box waits for the user, every message sent before it is logged already.
    void protokolliertVorJederBox() {
        // Stands in for the window's boxes and notes the number of log rows at the moment each box
        // would open.
        struct Zaehler : serienmail::Meldungen {
            db::Database* d;
            QList<qint64> zeilen;
            void information(const QString&) override { zeilen << d->rowCount("eMailP1"); }
            void nachricht(const QString&, const QString&) override { zeilen << d->rowCount("eMailP1"); }
        } m;
        m.d = &protokollDb;
        Auftrag a = auftrag(plain, 1, 0);
        a.einstellung.showMessage = true;
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, nullptr).gesendet, 3);
        // The second 1 is the failure box of the invalid address, which adds no row. Logging after
        // the box would give 0, 0, 1, 2 instead, and logging at the end of the run four zeros.
        QCOMPARE(m.zeilen, (QList<qint64>{1, 1, 2, 3}));
    }

    void abbrechenNachZwei() {
        Auftrag a = auftrag(plain, 1, 1);
        // Asks to cancel after two, while three of the addresses have an eMail 2, so one message
        // is left unsent.
        db::ProgressRecorder fortschritt(2);
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        const auto e = serienmail::StartMailRun(a, ziele(), m, &fortschritt);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.gesendet, 2);
        // The progress counts the addresses in the job, not the messages: 5, although only three
        // have an eMail 2.
        QCOMPARE(fortschritt.total, 5);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 2);
    }

    // A slow server: the window is called on to paint while a message is awaited, and "Abbrechen" then
    // gives that message up without a box.
    void langsamerServerUndAbbrechen() {
        SmtpPruefserver langsam;
        SmtpPruefserver::Start st;
        // In seconds. The run has to step more than 40 times before the first reply, or a message
        // would count as sent and the check on gesendet would fail.
        st.verzoegerung = 1.5;
        QVERIFY(langsam.start(st).isEmpty());
        AbbruchNach40Schritten fortschritt;
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        QElapsedTimer t;
        t.start();
        const auto e = serienmail::StartMailRun(auftrag(langsam, 1, 0), ziele(), m, &fortschritt);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.gesendet, 0);
        // A message given up by the user is not a failure, so it raises neither this count nor a
        // box.
        QCOMPARE(e.fehlgeschlagen, 0);
        QVERIFY(boxen.texts().isEmpty());
        QVERIFY(fortschritt.schritte > 40);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 0);
        // The end of the run must also close the connection; the server may notice that a little
        // later.
        QVERIFY(langsam.warteAuf("getrennt", 1));
    }

    // The reply to a message's end may take minutes (the server checks it): a reply later than the other
    // limits still counts, and the message is logged.
    void spaeteAntwortAufDasEndeZaehlt() {
        SmtpPruefserver langsam;
        SmtpPruefserver::Start st;
        // The delay of 6 seconds is longer than the 4000 ms set for the other limits below.
        // dataEnd keeps its default, so only a separate limit for the end of the message lets the
        // run succeed.
        st.verzoegerung = 6;
        QVERIFY(langsam.start(st).isEmpty());
        Auftrag a = auftrag(langsam, 1, 0);
        a.schluessel = {keys[1], keys[3]};
        a.fristen.greeting = a.fristen.command = a.fristen.dataStart = a.fristen.dataBlock = 4000;
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        db::ProgressRecorder fortschritt;
        const auto e = serienmail::StartMailRun(a, ziele(), m, &fortschritt);
        QVERIFY2(boxen.texts().isEmpty(), qPrintable(boxen.texts().join('|')));
        QCOMPARE(e.gesendet, 2);
        QCOMPARE(e.fehlgeschlagen, 0);
        QCOMPARE(spalte(protokollDb, "SELECT EMail FROM eMailP1 ORDER BY Lfdnr"),
                 (QStringList{"gleich@beispiel.de", "juergen@beispiel.de"}));
        // Both messages went over one connection, so the late reply did not cost a reconnect.
        QCOMPARE(langsam.anzahl("verbunden"), 1);
    }

    // A message whose end the server does not answer in time fails with its box; that connection is
    // closed, and the next message goes out on a new one and is logged.
    void zeitueberschreitungNeueVerbindung() {
        SmtpPruefserver langsam;
        SmtpPruefserver::Start st;
        st.verzoegerung = 30;
        // Only this recipient's message is held up; the later ones are answered at once.
        st.langsamAn = QStringList{"gleich@beispiel.de"};
        QVERIFY(langsam.start(st).isEmpty());
        Auftrag a = auftrag(langsam, 1, 0);
        a.fristen.greeting = a.fristen.command = a.fristen.dataStart = a.fristen.dataBlock = 4000;
        // Shorter than the server's 30 seconds, so this message times out at its end.
        a.fristen.dataEnd = 4000;
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        db::ProgressRecorder fortschritt;
        const auto e = serienmail::StartMailRun(a, ziele(), m, &fortschritt);
        // gleich@ timed out, the third address holds no valid address; juergen@ and fuenf@ went out.
        QCOMPARE(e.gesendet, 2);
        QCOMPARE(e.fehlgeschlagen, 2);
        QCOMPARE(boxen.texts().size(), 2);
        QVERIFY2(boxen.texts().first().contains("gleich@beispiel.de"), qPrintable(boxen.texts().first()));
        QCOMPARE(spalte(protokollDb, "SELECT EMail FROM eMailP1 ORDER BY Lfdnr"),
                 (QStringList{"juergen@beispiel.de", "fuenf@beispiel.de"}));
        // The server held back the first message and so never reported it within the run; the list
        // has just the two that were logged as well.
        QCOMPARE(gesendetAn(langsam, 0), (QStringList{"juergen@beispiel.de", "fuenf@beispiel.de"}));
        // The first connection ends with the timeout and the second carries both remaining
        // messages; a new one per message would give 3.
        QCOMPARE(langsam.anzahl("verbunden"), 2);
        QVERIFY(langsam.warteAuf("getrennt", 2));
    }

    // "Abbrechen" while the server sits on a message's end: the run stops without waiting for the
    // server, and the connection is given up without QUIT (the server would answer it only after the
    // message).
    void abbrechenWaehrendDerServerStockt() {
        SmtpPruefserver stockt;
        SmtpPruefserver::Start st;
        st.verzoegerung = 60;
        // The server would leave a QUIT unanswered, so a run that sent one and waited would hang
        // here.
        st.quitStumm = true;
        QVERIFY(stockt.start(st).isEmpty());
        AbbruchNach40Schritten fortschritt;
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        const auto e = serienmail::StartMailRun(auftrag(stockt, 1, 0), ziele(), m, &fortschritt);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.gesendet, 0);
        QVERIFY(boxen.texts().isEmpty());
        QVERIFY(stockt.warteAuf("getrennt", 1));
        QCOMPARE(stockt.anzahl("nachricht"), 0);
        QCOMPARE(stockt.anzahl("quit"), 0);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 0);
    }

    // RAISE(ABORT) undoes just the failing insert in SQLite, not what was written before it. The
    // equal counts of eMailP1 and eProto1 below therefore show that the run itself keeps an entry
    // and its text together.
    void protokollFaelltMittenImLauf() {
        // The third log text cannot be written, as on a full disk.
        protokollDb.exec(
            "CREATE TRIGGER voll BEFORE INSERT ON eProto1 WHEN (SELECT COUNT(*) FROM eProto1) >= 2 "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        // Both fields give zwei@, gleich@ and gleich@ as the first three messages. Their log texts
        // find 0, 1 and 2 rows, and the third insert is refused.
        Auftrag a = auftrag(plain, 1, 2);
        const int nachrichten = plain.anzahl("nachricht");
        const int getrennt = plain.anzahl("getrennt");
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        QString fehler;
        // A failing log leaves StartMailRun as an exception and does not become a box. If nothing
        // is thrown, fehler stays empty and the check below fails.
        try {
            serienmail::StartMailRun(a, ziele(), m, nullptr);
        } catch (const db::Error& e) {
            fehler = e.message();
        }
        QVERIFY2(fehler.contains("database or disk is full"), qPrintable(fehler));
        // Two messages logged, each entry whole with its contact; the third went out, and neither its entry
        // nor its contact was written; the connection is closed.
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 2);
        QCOMPARE(zeilen(protokollDb, "eProto1"), 2);
        QCOMPARE(zeilen(neben(), "Kundenko"), 2);
        QVERIFY(plain.warteAuf("nachricht", nachrichten + 3));
        QVERIFY(plain.warteAuf("getrennt", getrennt + 1));
        // plain is shared, so this holds for the connections of the earlier cases too: none may be
        // left open.
        QCOMPARE(plain.anzahl("verbunden"), plain.anzahl("getrennt"));
    }

    void zweihundertAufEinerVerbindung() {
        // The numbers 100 to 299 keep clear of the 11 to 15 from init(), and the job takes only
        // these keys, so the five base addresses stay out of the count.
        std::vector<qint64> viele;
        for (int i = 0; i < 200; ++i) {
            adr().insertRow("Kunden", {{"Name", QString("N%1").arg(i)},
                                       {"EMail1", QString("n%1@beispiel.de").arg(i)},
                                       {"Adr1Lfdnr", 100 + i}});
            viele.push_back(adr().lastInsertId());
        }
        Auftrag a = auftrag(gesichert, 1, 0);
        a.schluessel = viele;
        a.einstellung.sAuth = true;
        a.einstellung.benutzername = "buero";
        a.einstellung.passwort = "Geh3im!";
        const int verbindungen = gesichert.anzahl("verbunden");
        const int logins = gesichert.anzahl("auth");
        const int ab = gesichert.anzahl("nachricht");
        ui::testing::MessageScript boxen;
        serienmail::FensterMeldungen m;
        db::ProgressRecorder fortschritt;
        QCOMPARE(serienmail::StartMailRun(a, ziele(), m, &fortschritt).gesendet, 200);
        QVERIFY(gesichert.warteAuf("nachricht", ab + 200));
        // One connection and one login for the whole run, not one per message.
        QCOMPARE(gesichert.anzahl("verbunden") - verbindungen, 1);
        QCOMPARE(gesichert.anzahl("auth") - logins, 1);
        // The last step must report the full count, or the progress would stop short of its end.
        QCOMPARE(fortschritt.steps.last(), 200);
        QCOMPARE(zeilen(protokollDb, "eMailP1"), 200);
        QCOMPARE(zeilen(neben(), "Kundenko"), 200);
    }

    // Writes the settings as a sealed password in the table, reads them back through
    // leseEinstellung, then looks at the raw file.
    void einstellungMitVersiegeltemPasswort() {
        db::Table l;
        l.setDatabase(&f->dbs->TdbDatabase2);
        l.setTableName("eMailLokal");
        l.open();
        l.first();
        l.edit();
        l.fieldByName("ServerAdr").setAsString("smtp.beispiel.de");
        // Sealed with the table password; leseEinstellung is given just the table and must return
        // the plain text again.
        l.fieldByName("Passwort").setValue(db::sealSecret("Geh3im!", installation::tablePassword()));
        l.fieldByName("SAuth").setAsBoolean(true);
        l.post();
        const serienmail::Einstellung e = serienmail::leseEinstellung(l);
        QCOMPARE(e.serverAdr, QString("smtp.beispiel.de"));
        QCOMPARE(e.passwort, QString("Geh3im!"));
        QVERIFY(e.sAuth);
        l.close();
        // Table and database are closed first, so that the file read below holds what was written.
        f->dbs->TdbDatabase2.close();
        QFile datei(f->path("lokal/BVNDaten2.tdbd"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray inhalt = datei.readAll();
        // Finding the server address proves that the row is in the file and readable as plain
        // bytes; without this, the missing password would say nothing.
        QVERIFY(inhalt.contains("smtp.beispiel.de"));
        QVERIFY(!inhalt.contains("Geh3im!"));
    }
};

QTEST_MAIN(TestSerienMail)
#include "test_serienmail.moc"
