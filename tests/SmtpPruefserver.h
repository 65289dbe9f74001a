#pragma once
// A real SMTP server on loopback for tests: tests/smtp_pruefserver.py under /usr/bin/python3 (aiosmtpd),
// with a throw-away certificate made by openssl. Every event the server sees is one JSON line.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#ifndef SMTP_PRUEFSERVER
#error "SMTP_PRUEFSERVER must name the server script"
#endif

class SmtpPruefserver {
public:
    struct Start {
        QString art = QStringLiteral("plain"); // plain, starttls, implizit
        QString host = QStringLiteral("127.0.0.1");
        int port = 0;
        QString zert;
        QString schluessel;
        QString benutzer;
        QString passwort;
        double verzoegerung = 0; // seconds before a message is answered
        QStringList langsamAn;   // only messages to these recipients wait (none: every message)
        bool quitStumm = false;  // QUIT is never answered
    };

    SmtpPruefserver() = default;
    ~SmtpPruefserver() { stop(); }

    // A self-signed certificate for localhost, 127.0.0.1 and 127.0.0.2 in `ordner`: (certificate, key).
    static std::pair<QString, QString> zertifikat(const QString& ordner, const QString& name) {
        const QString zert = QDir(ordner).filePath(name + QStringLiteral(".pem"));
        const QString key = QDir(ordner).filePath(name + QStringLiteral(".key"));
        QProcess p;
        p.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                            "-out", zert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                                            "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:127.0.0.2"});
        p.waitForFinished(60000);
        return {zert, key};
    }

    // Starts the server; empty on success, else why not.
    QString start(const Start& s) {
        m_out = m_dir.filePath(QStringLiteral("ereignisse.jsonl"));
        const QString bereit = m_dir.filePath(QStringLiteral("bereit"));
        QStringList args{QStringLiteral(SMTP_PRUEFSERVER), "--art", s.art, "--host",   s.host, "--port",
                         QString::number(s.port),          "--out", m_out, "--bereit", bereit};
        if (!s.zert.isEmpty()) args << "--zert" << s.zert << "--schluessel" << s.schluessel;
        if (!s.benutzer.isEmpty()) args << "--benutzer" << s.benutzer << "--passwort" << s.passwort;
        if (s.verzoegerung > 0) args << "--verzoegerung" << QString::number(s.verzoegerung);
        for (const QString& an : s.langsamAn)
            args << "--langsam-an" << an;
        if (s.quitStumm) args << "--quit-stumm";
        // The server's own complaints (a refused handshake) go to a file, not into the test's output.
        m_proc.setStandardErrorFile(m_dir.filePath(QStringLiteral("stderr.txt")));
        m_proc.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_proc.waitForStarted(10000)) return QStringLiteral("python3 does not start");
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(bereit)) {
            if (m_proc.state() == QProcess::NotRunning)
                return QStringLiteral("the SMTP server ended at start");
            if (t.elapsed() > 30000) return QStringLiteral("the SMTP server did not start");
            QThread::msleep(20);
        }
        QFile f(bereit);
        f.open(QIODevice::ReadOnly);
        port = f.readAll().trimmed().toInt();
        return {};
    }

    void stop() {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(5000)) m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    // Every event so far, or those of one kind ("verbunden", "getrennt", "auth", "nachricht", "quit").
    QList<QJsonObject> ereignisse(const QString& art = QString()) const {
        QList<QJsonObject> out;
        QFile f(m_out);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.trimmed().isEmpty()) continue;
            const QJsonObject o = QJsonDocument::fromJson(zeile).object();
            if (art.isEmpty() || o.value("ereignis").toString() == art) out << o;
        }
        return out;
    }
    int anzahl(const QString& art) const { return int(ereignisse(art).size()); }
    // Waits until `n` events of that kind were seen (the server writes after answering).
    bool warteAuf(const QString& art, int n, int ms = 10000) const {
        QElapsedTimer t;
        t.start();
        while (anzahl(art) < n) {
            if (t.elapsed() > ms) return false;
            QThread::msleep(10);
        }
        return true;
    }

    int port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    QString m_out;
};
