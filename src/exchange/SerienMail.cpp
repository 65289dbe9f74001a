#include "exchange/SerienMail.h"

#include "basis/Installation.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/db/Secret.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QDate>
#include <QDateTime>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace serienmail {

namespace {

// The fields of one recipient row.
struct Adresse {
    QString eMail1, eMail2, bAnrede, kdNr, name, vorname, firma1, firma2;
    qint64 adr1Lfdnr = 0;
};

Adresse lies(db::DataSet& z) {
    auto s = [&](const char* f) { return z.fieldByName(QString::fromLatin1(f)).asString(); };
    Adresse a{s("EMail1"), s("EMail2"),  s("BAnrede"), s("KdNr"),
              s("Name"),   s("Vorname"), s("Firma1"),  s("Firma2")};
    a.adr1Lfdnr = z.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    return a;
}

// Values in the form the table stores them (texts cut to their width, dates as ISO text).
QVariantMap gespeichert(const db::FieldDefs& defs, const QVariantMap& werte) {
    QVariantMap out;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        QVariant v = it.value();
        for (const db::FieldDef& f : defs)
            if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0) {
                v = db::storedForm(v, f);
                break;
            }
        out.insert(it.key(), v);
    }
    return out;
}

QString jetztText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// One message's rows: its log entry and text, its contact. An empty map is not written.
struct Zeilen {
    QVariantMap p1;
    QVariantMap proto;
    QVariantMap kontakt;
};

// The keys of the rows written, -1 where none was.
struct Geschrieben {
    qint64 p1 = -1;
    qint64 proto = -1;
    qint64 kontakt = -1;
};

// Writes the rows of each message sent in one transaction, committed before the next message goes out:
// a kill loses at most the message under way. The contact table's file and the log's file are joined on
// one connection, so that one commit writes log and contact together or neither. The connection is
// opened, used and closed beside the window (db::offthread::run): while the engine waits for the disk or
// for another workstation's lock, the window keeps painting.
class Schreiber {
public:
    // `neben`: the file of the contact table `kontaktTabelle` (empty: no contacts); `log`: the log's file
    // (empty: no log). Throws db::Error when they cannot be opened.
    Schreiber(const QString& neben, const QString& kontaktTabelle, const QString& log, int warteMs,
              std::function<void()> warten)
        : m_kontaktTabelle(kontaktTabelle), m_warten(std::move(warten)) {
        fuehreAus([&] {
            auto d = db::ConnectionTarget(neben.isEmpty() ? log : neben, warteMs).open();
            if (!neben.isEmpty() && !log.isEmpty()) {
                m_logSchema = QStringLiteral("protokoll");
                d->attachFile(m_logSchema, log);
            }
            if (!log.isEmpty()) {
                m_p1 = d->fieldDefs(QStringLiteral("eMailP1"), m_logSchema);
                m_proto = d->fieldDefs(QStringLiteral("eProto1"), m_logSchema);
            }
            if (!neben.isEmpty()) m_kontakt = d->fieldDefs(kontaktTabelle);
            m_db = std::move(d);
        });
    }
    ~Schreiber() {
        // Closed beside the window as well: the last connection to a file may write it out on closing.
        try {
            db::offthread::run([this] { m_db.reset(); });
        } catch (...) {
            db::offthread::logFailure("eMail-Protokoll schließen", std::current_exception());
        }
    }
    Schreiber(const Schreiber&) = delete;
    Schreiber& operator=(const Schreiber&) = delete;

    // Writes and commits one message's rows; throws db::Error, and then none of them is written.
    Geschrieben schreibe(const Zeilen& z) {
        Geschrieben g;
        fuehreAus([&] {
            db::Database& d = *m_db;
            db::Database::Transaction t(d, true);
            if (!z.p1.isEmpty()) {
                d.insertRow(QStringLiteral("eMailP1"), gespeichert(m_p1, z.p1), m_logSchema);
                g.p1 = d.lastInsertId();
                const QString p1 = (m_logSchema.isEmpty() ? QString() : db::quoteName(m_logSchema) + '.') +
                                   db::quoteName(QStringLiteral("eMailP1"));
                d.exec(QStringLiteral("UPDATE %1 SET \"A1Lfdnr\" = ? WHERE \"Lfdnr\" = ?").arg(p1), {},
                       {g.p1, g.p1});
                QVariantMap proto = z.proto;
                proto.insert(QStringLiteral("A1Lfdnr"), g.p1);
                d.insertRow(QStringLiteral("eProto1"), gespeichert(m_proto, proto), m_logSchema);
                g.proto = d.lastInsertId();
            }
            if (!z.kontakt.isEmpty()) {
                d.insertRow(m_kontaktTabelle, gespeichert(m_kontakt, z.kontakt));
                g.kontakt = d.lastInsertId();
            }
            t.commit();
        });
        return g;
    }

private:
    // Runs `auftrag` beside the window and waits for it, the window painting and the run's waiting hook
    // called at each tick; what it throws is thrown here.
    void fuehreAus(const std::function<void()>& auftrag) {
        db::offthread::Wait w;
        w.tick = m_warten;
        db::offthread::run(auftrag, w);
    }

    QString m_kontaktTabelle;
    std::function<void()> m_warten;
    QString m_logSchema; // the log's file joined to the contacts' file, or the connection's own
    db::FieldDefs m_p1, m_proto, m_kontakt;
    std::unique_ptr<db::Database> m_db; // made, used and closed beside the window only
};

class Lauf {
public:
    Lauf(const Auftrag& a, const Ziele& z, Meldungen& m, db::Progress* p, qint64 n)
        : m_a(a), m_z(z), m_m(m), m_fortschritt(p), m_n(n) {}

    // False when the checks or the connection fail (their box shown) or the user gave up meanwhile.
    // Throws db::Error when the log or the contact table cannot be opened; nothing is sent then.
    bool verbinde(Ergebnis& e);
    // False when the user gave up while the message went out: the run stops. Throws NichtEingetragen
    // when the message went out and its rows cannot be written.
    bool sende(const Adresse& adr, const QString& an, Ergebnis& e);
    // Addresses done so far, for the progress shown while the server or the disk is awaited.
    void setzePosition(qint64 pos) { m_pos = pos; }
    // Says QUIT and closes the connection, the window painting meanwhile.
    void schliesse() { m_smtp.close(); }

private:
    // Connects with m_server; false (its box shown, or the user gave up) when that fails.
    bool verbindeServer(Ergebnis& e);
    // The attachments, checked at the first message (every message fails alike when one cannot be read);
    // each message reads its files in parts as it goes out.
    const QList<mail::Attachment>& anhaenge();
    void warte() {
        if (m_fortschritt) m_fortschritt->step(m_pos, m_n);
    }
    const Auftrag& m_a;
    const Ziele& m_z;
    Meldungen& m_m;
    db::Progress* m_fortschritt;
    qint64 m_n;
    qint64 m_pos = 0;
    mail::ServerSettings m_server;
    mail::SmtpSession m_smtp;
    std::unique_ptr<Schreiber> m_schreiber;
    std::optional<QList<mail::Attachment>> m_anhaenge;
    std::optional<mail::Error> m_anhangFehler;
};

bool Lauf::verbinde(Ergebnis& ergebnis) {
    const Einstellung& e = m_a.einstellung;
    if (e.serverAdr.isEmpty()) {
        m_m.information(QStringLiteral("...SMTP-Serveradresse fehlt..."));
        return false;
    }
    if (e.absender.isEmpty()) {
        m_m.information(QStringLiteral("...Absender fehlt..."));
        return false;
    }
    // Without authentication no login is made, so a plain relay needs no user name.
    if (e.sAuth && e.benutzername.isEmpty()) {
        m_m.information(QStringLiteral("...Benutzername fehlt..."));
        return false;
    }
    // The log and the contact table are opened before the server is asked: when they cannot be, nothing
    // goes out.
    const bool log = m_a.protokoll && m_z.protokoll;
    const bool kontakt = m_a.kontakt && m_z.neben;
    if (log || kontakt) {
        db::Database* d = kontakt ? m_z.neben : m_z.protokoll;
        m_schreiber = std::make_unique<Schreiber>(
            kontakt ? m_z.neben->location() : QString(), m_a.datei + QStringLiteral("ko"),
            log ? m_z.protokoll->location() : QString(), d->busyTimeout(), [this] { warte(); });
    }
    mail::ServerSettings& s = m_server;
    s.host = e.serverAdr;
    s.port = e.serverPort;
    s.user = e.benutzername;
    s.password = e.passwort;
    s.authenticate = e.sAuth;
    s.tls = e.bSSL || e.sAuth;
    s.caFile = m_a.caDatei;
    s.timeouts = m_a.fristen;
    // A slow server never freezes the window: it keeps painting, and "Abbrechen" gives the wait up.
    if (m_fortschritt)
        s.waiting = [this] {
            warte();
            return m_fortschritt->cancelled();
        };
    return verbindeServer(ergebnis);
}

bool Lauf::verbindeServer(Ergebnis& ergebnis) {
    try {
        m_smtp.connect(m_server);
    } catch (const mail::Error& f) {
        if (f.aborted()) {
            ergebnis.abgebrochen = true;
            return false;
        }
        QString text = kVerbindungsfehler() + QStringLiteral("\n\n") + f.text();
        // Only where encryption itself failed; a refused password is no matter of encryption.
        if (f.kind() == mail::Error::Kind::Tls)
            text += QStringLiteral(
                "\n\nDie Verbindung muss verschlüsselt sein. Ein Server ohne Verschlüsselung "
                "ist nur mit ausgeschaltetem \"SSL/TLS\" und ausgeschaltetem \"Server erfordert "
                "Authentifizierung\" erreichbar (eMail-Einstellungen).");
        m_m.nachricht(text, f.details());
        return false;
    }
    return true;
}

const QList<mail::Attachment>& Lauf::anhaenge() {
    if (m_anhangFehler) throw *m_anhangFehler;
    if (!m_anhaenge) {
        QList<mail::Attachment> liste;
        try {
            // Checked beside the window: a file on a slow disk would hold it still.
            db::offthread::run([&] {
                for (const QString& pfad : m_a.anhaenge)
                    if (!pfad.isEmpty()) liste << mail::fileAttachment(pfad);
            });
        } catch (const mail::Error& f) {
            m_anhangFehler = f;
            throw;
        }
        m_anhaenge = std::move(liste);
    }
    return *m_anhaenge;
}

bool Lauf::sende(const Adresse& adr, const QString& an, Ergebnis& e) {
    if (an.isEmpty()) return true;
    // A message that failed on the way closed its connection (the server may still answer it): the
    // next one goes out on a new connection. When none comes about, the run ends with its box.
    if (!m_smtp.isOpen() && !verbindeServer(e)) return false;
    const QString text = setzeAnrede(m_a.text, adr.bAnrede, m_a.alternativeAnrede);
    try {
        mail::Message msg;
        msg.from = m_a.einstellung.absender;
        msg.to = an;
        msg.subject = m_a.betreff;
        msg.body = text;
        msg.attachments = anhaenge();
        m_smtp.send(msg);
    } catch (const mail::Error& f) {
        if (f.aborted()) {
            e.abgebrochen = true;
            return false;
        }
        ++e.fehlgeschlagen;
        m_m.nachricht(QString::fromUtf8(kNichtVerschickt) + QStringLiteral("\n\n") + f.text(), f.details());
        return true;
    }
    ++e.gesendet;
    Zeilen z;
    if (m_a.protokoll && m_z.protokoll) {
        z.p1 = {{QStringLiteral("Adressdatei"), QString()},
                {QStringLiteral("Art"), QString()},
                {QStringLiteral("EMail"), an},
                {QStringLiteral("Verschickt"), jetztText()},
                {QStringLiteral("Status"), QStringLiteral("OK")},
                {QStringLiteral("KdNr"), adr.kdNr},
                {QStringLiteral("NameVN"), nameVN(adr.name, adr.vorname)},
                {QStringLiteral("Firma1"), adr.firma1},
                {QStringLiteral("Firma2"), adr.firma2},
                {QStringLiteral("Bearbeiter"), m_a.bearbeiter},
                {QStringLiteral("Betreff"), m_a.betreff}};
        z.proto = {{QStringLiteral("EMailText"), text}};
        for (int i = 0; i < 6; ++i)
            z.proto.insert(QStringLiteral("Anhang%1").arg(i + 1), m_a.anhaenge.value(i));
    }
    if (m_a.kontakt && m_z.neben)
        z.kontakt = {{QStringLiteral("Art"), m_a.kontaktArt},
                     {QStringLiteral("Bemerkung"), m_a.kontaktBemerkung},
                     {QStringLiteral("Text"), m_a.kontaktText},
                     {QStringLiteral("Bearbeiter"), m_a.bearbeiter},
                     {QStringLiteral("Datum"), QDate::currentDate()},
                     {QStringLiteral("Adr1Lfdnr"), adr.adr1Lfdnr}};
    if (m_schreiber) {
        Geschrieben g;
        try {
            g = m_schreiber->schreibe(z);
        } catch (const db::Error& f) {
            throw NichtEingetragen(f, an);
        }
        // Cursors of the program's own connections take the new rows in.
        if (g.p1 >= 0) {
            m_z.protokoll->rowPlaced(QStringLiteral("eMailP1"), nullptr, g.p1);
            m_z.protokoll->rowPlaced(QStringLiteral("eProto1"), nullptr, g.proto);
        }
        if (g.kontakt >= 0) m_z.neben->rowPlaced(m_a.datei + QStringLiteral("ko"), nullptr, g.kontakt);
    }
    if (m_a.einstellung.showMessage) m_m.information(an + QStringLiteral("\n\n...eMail verschickt...\n\n"));
    return true;
}

} // namespace

QString kVerbindungsfehler() {
    return QStringLiteral("...Verbindungsfehler...");
}

Einstellung leseEinstellung(db::DataSet& t) {
    Einstellung e;
    t.first();
    if (t.eof()) return e;
    auto s = [&](const char* f) { return t.fieldByName(QString::fromLatin1(f)).asString(); };
    auto b = [&](const char* f) { return t.fieldByName(QString::fromLatin1(f)).asBoolean(); };
    e.serverAdr = s("ServerAdr");
    e.serverPort = int(t.fieldByName(QStringLiteral("ServerPort")).asLargeInt());
    e.benutzername = s("Benutzername");
    e.absender = s("Absender");
    e.sAuth = b("SAuth");
    e.bSSL = b("bSSL");
    e.showMessage = b("ShowMessage");
    const QByteArray versiegelt = t.fieldByName(QStringLiteral("Passwort")).value().toByteArray();
    if (!versiegelt.isEmpty()) e.passwort = db::openSecret(versiegelt, installation::tablePassword());
    return e;
}

QString setzeAnrede(const QString& text, const QString& anrede, const QString& alternativ) {
    for (const QString& form : {QStringLiteral("%BRIEFANREDE%"), QStringLiteral("%Briefanrede%")})
        if (text.contains(form, Qt::CaseSensitive)) {
            QString t = text;
            return t.replace(form, anrede.isEmpty() ? alternativ : anrede, Qt::CaseSensitive);
        }
    return text;
}

QString nameVN(const QString& name, const QString& vorname) {
    return vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname;
}

void FensterMeldungen::information(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

void FensterMeldungen::nachricht(const QString& text, const QString& details) {
    if (details.isEmpty())
        ui::ShowMessage(text);
    else
        ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk);
}

Ergebnis StartMailRun(const Auftrag& a, const Ziele& z, Meldungen& m, db::Progress* fortschritt) {
    Ergebnis e;
    if (a.text.isEmpty()) {
        m.information(QStringLiteral("...es ist kein Text vorhanden..."));
        return e;
    }
    if (a.betreff.isEmpty()) {
        m.information(QStringLiteral("...es wurde kein Betreff angegeben..."));
        return e;
    }
    std::vector<qint64> schluessel = a.schluessel;
    if (a.empfaenger == 0 && schluessel.size() > 1) schluessel.resize(1);
    Lauf lauf(a, z, m, fortschritt, qint64(schluessel.size()));
    if (!lauf.verbinde(e)) return e;
    e.verbunden = true;

    db::Table adressen;
    adressen.setDatabase(z.adressen);
    adressen.setTableName(a.datei);
    adressen.open();
    db::BatchReader leser(&adressen, schluessel, 500);
    const qint64 n = qint64(schluessel.size());
    if (fortschritt) fortschritt->step(0, n);
    for (size_t i = 0; i < schluessel.size(); ++i) {
        if (fortschritt && fortschritt->cancelled()) {
            e.abgebrochen = true;
            break;
        }
        lauf.setzePosition(qint64(i));
        if (db::DataSet* zeile = leser.row(i)) {
            const Adresse adr = lies(*zeile);
            if ((a.feld == 0 || a.feld == 2) && !lauf.sende(adr, adr.eMail1, e)) break;
            if ((a.feld == 1 || a.feld == 2) && !lauf.sende(adr, adr.eMail2, e)) break;
        }
        if (fortschritt) fortschritt->step(qint64(i) + 1, n);
    }
    lauf.schliesse(); // and on every other way out with the run
    return e;
}

} // namespace serienmail
