// The serial e-mail run to every address of one file, with log and contact rows, on a real SMTP server on
// loopback, against a plain libcurl loop that sends the same messages on one connection and inserts the
// same rows with plain SQL, committing each message's rows before the next message as the run does (and,
// to show what those commits cost, once more in one transaction). A thread of its own posts to the window
// thread every 5 ms meanwhile: the largest lateness is the longest the window could not react.
// Then two messages with a 60 MB attachment, the window's largest lag meanwhile and the process's peak
// memory during them (read and encoded in parts, the file is never held whole).
//   bench_mail [addresses]   (default 10,000; the data folder lies in $TMPDIR)
#include "PingFaden.h"
#include "SmtpPruefserver.h"
#include "Ziele.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/schema/Catalogue.h"
#include "exchange/SerienMail.h"
#include "platform/db/Progress.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/ui/ProgressDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <cstdio>
#include <curl/curl.h>

namespace {

// The most memory this process held (VmHWM) in MB since the last call with `vonNeuem`; -1 where the
// system cannot tell or reset it.
double spitzeMb(bool vonNeuem) {
    if (vonNeuem) {
        QFile c(QStringLiteral("/proc/self/clear_refs"));
        if (!c.open(QIODevice::WriteOnly) || c.write("5") != 1) return -1;
    }
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmHWM:")) return z.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

struct Still : serienmail::Meldungen {
    int boxen = 0;
    void information(const QString&) override { ++boxen; }
    void nachricht(const QString&, const QString&) override { ++boxen; }
};

const char* const kText =
    "%BRIEFANREDE%,\n\nwir laden Sie herzlich zu unserem Sommerfest ein.\n\nMit freundlichen "
    "Grüßen\nIhr Büro";

// The baseline: one connection, one message per address, its rows committed before the next one
// (`jeNachricht`) or all rows in one transaction.
double rohLauf(int port, const QString& logDatei, const QString& nebenDatei, int n, bool jeNachricht) {
    QElapsedTimer t;
    t.start();
    sqlite3* h = nullptr;
    sqlite3_open_v2(logDatei.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, QStringLiteral("ATTACH '%1' AS neben").arg(nebenDatei).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *p1 = nullptr, *p2 = nullptr, *ko = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO eMailP1 (Adressdatei, Art, EMail, Verschickt, Status, KdNr, NameVN, Firma1, "
        "Firma2, Bearbeiter, Betreff) VALUES ('', '', ?, ?, 'OK', '', ?, ?, '', 'Bench', 'Sommerfest')",
        -1, &p1, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO eProto1 (A1Lfdnr, EMailText) VALUES (?, ?)", -1, &p2, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO neben.Benchko (Art, Bemerkung, Text, Bearbeiter, Datum, Adr1Lfdnr) VALUES "
        "('eMail', 'Serienmail', '', 'Bench', ?, ?)",
        -1, &ko, nullptr);
    CURL* c = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<buero@beispiel.de>");
    for (int i = 1; i <= n; ++i) {
        const QByteArray an = QStringLiteral("kunde%1@beispiel.de").arg(i).toUtf8();
        const QByteArray text = QString::fromUtf8(kText)
                                    .replace("%BRIEFANREDE%", QStringLiteral("Guten Tag Herr %1").arg(i))
                                    .toUtf8();
        curl_slist* rcpt = curl_slist_append(nullptr, ('<' + an + '>').constData());
        curl_slist* kopf = nullptr;
        for (const QByteArray& k :
             {QByteArray("From: buero@beispiel.de"), "To: " + an, QByteArray("Subject: Sommerfest"),
              "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
              "Message-ID: <" + QByteArray::number(i) + "@beispiel.de>", QByteArray("X-Mailer: Belvana")})
            kopf = curl_slist_append(kopf, k.constData());
        curl_mime* mime = curl_mime_init(c);
        curl_mimepart* teil = curl_mime_addpart(mime);
        curl_mime_data(teil, text.constData(), size_t(text.size()));
        curl_mime_type(teil, "text/plain; charset=utf-8");
        curl_mime_encoder(teil, "quoted-printable");
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopf);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
        if (curl_easy_perform(c) != CURLE_OK) qFatal("curl failed");
        curl_mime_free(mime);
        curl_slist_free_all(kopf);
        curl_slist_free_all(rcpt);
        const QByteArray jetzt = QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss").toLatin1();
        const QByteArray name = QStringLiteral("Name %1").arg(i).toUtf8();
        sqlite3_bind_text(p1, 1, an.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p1, 2, jetzt.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p1, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p1, 4, "Firma", -1, SQLITE_STATIC);
        sqlite3_step(p1);
        sqlite3_reset(p1);
        const sqlite3_int64 nr = sqlite3_last_insert_rowid(h);
        sqlite3_exec(
            h,
            QStringLiteral("UPDATE eMailP1 SET A1Lfdnr = %1 WHERE Lfdnr = %1").arg(nr).toUtf8().constData(),
            nullptr, nullptr, nullptr);
        sqlite3_bind_int64(p2, 1, nr);
        sqlite3_bind_text(p2, 2, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(p2);
        sqlite3_reset(p2);
        sqlite3_bind_text(ko, 1, jetzt.left(10).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ko, 2, i);
        sqlite3_step(ko);
        sqlite3_reset(ko);
        if (jeNachricht) {
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
    }
    curl_easy_cleanup(c);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(p1);
    sqlite3_finalize(p2);
    sqlite3_finalize(ko);
    sqlite3_close(h);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    QApplication app(argc, argv);
    CoreFixture f;
    f.openAll();
    CreateAdressDatei("Bench");
    db::Database& adr = f.dbs->TdbDatabase5;
    adr.exec(QStringLiteral(
                 "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) "
                 "INSERT INTO \"Bench\" (Adr1Lfdnr, Name, Firma1, BAnrede, EMail1) SELECT i, 'Name ' || i, "
                 "'Firma', 'Guten Tag Herr ' || i, 'kunde' || i || '@beispiel.de' FROM z")
                 .arg(n));
    db::Database log(QStringLiteral("ADREMAIL"));
    log.setLocation(f.path("daten/BVNDaten6.tdbd"));
    log.open();
    schema::ensure(log, 6);

    SmtpPruefserver server;
    const QString warum = server.start({});
    if (!warum.isEmpty()) qFatal("%s", qPrintable(warum));

    serienmail::Auftrag a;
    a.einstellung.serverAdr = QStringLiteral("127.0.0.1");
    a.einstellung.serverPort = server.port;
    a.einstellung.absender = QStringLiteral("buero@beispiel.de");
    a.betreff = QStringLiteral("Sommerfest");
    a.text = QString::fromUtf8(kText);
    a.empfaenger = 1;
    a.datei = QStringLiteral("Bench");
    for (qint64 i = 1; i <= n; ++i)
        a.schluessel.push_back(i);
    a.protokoll = true;
    a.kontakt = true;
    a.kontaktArt = QStringLiteral("eMail");
    a.kontaktBemerkung = QStringLiteral("Serienmail");
    a.bearbeiter = QStringLiteral("Bench");
    Still still;
    // The window's progress box: it lets the window paint while the run waits for the server or the disk.
    ui::ProgressDialog fortschritt(nullptr, QStringLiteral("eMails werden verschickt..."));
    // The program has its fonts long before a run: loading them is no part of the run's lag.
    QFontDatabase::families();
    bench::PingFaden ping;
    QElapsedTimer t;
    t.start();
    ping.reset();
    const auto e = serienmail::StartMailRun(a, {&adr, &f.dbs->TdbDatabase4, &log}, still, &fortschritt);
    const double lauf = t.nsecsElapsed() / 1e6;
    const double lag = ping.groessteMs();
    if (e.gesendet != n || still.boxen) qFatal("the run sent %d of %d", e.gesendet, n);
    if (log.rowCount(QStringLiteral("eMailP1")) != n) qFatal("the run logged too few rows");

    // The baselines write into a twin of the log and of the contact table.
    const auto leeren = [&] {
        log.exec(QStringLiteral("DELETE FROM eMailP1"));
        log.exec(QStringLiteral("DELETE FROM eProto1"));
        f.dbs->TdbDatabase4.exec(QStringLiteral("DELETE FROM \"Benchko\""));
    };
    leeren();
    const double roh = rohLauf(server.port, log.location(), f.dbs->TdbDatabase4.location(), n, true);
    if (log.rowCount(QStringLiteral("eMailP1")) != n) qFatal("the baseline logged too few rows");
    leeren();
    const double einmal = rohLauf(server.port, log.location(), f.dbs->TdbDatabase4.location(), n, false);
    printf("messages: %d (data folder in %s)\n", n, qPrintable(QFileInfo(log.location()).absolutePath()));
    printf("serial e-mail run: %9.1f ms   libcurl + sqlite3, a commit per message: %9.1f ms\n", lauf, roh);
    printf("libcurl + sqlite3, one commit for all (what the commits cost): %9.1f ms\n", einmal);
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("mail"), lauf / roh, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("largest ping lag of the window thread"), lag);

    // Two messages with one attachment of 60 MB: read once and encoded for each message, and sent.
    {
        const QString pfad = f.path(QStringLiteral("anhang.bin"));
        QFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(pfad));
        QByteArray stueck(1 << 20, Qt::Uninitialized);
        QRandomGenerator rng(3);
        for (int mb = 0; mb < 60; ++mb) {
            rng.fillRange(reinterpret_cast<quint32*>(stueck.data()), stueck.size() / 4);
            datei.write(stueck);
        }
        datei.close();
        serienmail::Auftrag b = a;
        b.schluessel = {1, 2};
        b.anhaenge = {pfad};
        b.protokoll = false;
        b.kontakt = false;
        ui::ProgressDialog box(nullptr, QStringLiteral("eMails werden verschickt..."));
        const bool spitze = spitzeMb(true) >= 0;
        QElapsedTimer u;
        u.start();
        ping.reset();
        const auto g = serienmail::StartMailRun(b, {&adr, &f.dbs->TdbDatabase4, &log}, still, &box);
        const double dauer = u.nsecsElapsed() / 1e6;
        const double stall = ping.groessteMs();
        const double mb = spitze ? spitzeMb(false) : -1;
        if (g.gesendet != 2 || still.boxen) qFatal("the run with the attachment sent %d of 2", g.gesendet);
        printf("two messages with a 60 MB attachment: %9.1f ms\n", dauer);
        ziele.stall(QStringLiteral("largest ping lag, 60 MB attachment"), stall);
        if (mb >= 0)
            ziele.rss(QStringLiteral("peak memory, two messages with a 60 MB attachment"), mb,
                      bench::Ziele::kRssMb);
        else
            printf("peak memory, 60 MB attachment: not measurable here (no /proc/self/clear_refs)\n");
    }
    return ziele.ende();
}
