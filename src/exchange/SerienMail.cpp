#include "exchange/SerienMail.h"

#include "basis/Installation.h"
#include "core/Zugriff.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Secret.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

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

// Log and contact rows wait in memory and are written together, at the latest after kSchreibAbstandMs, before
// every box and at the end: a commit per message costs more than sending it, and the write lock is held
// only while the rows are written, never while a message goes out.
constexpr int kSchreibAbstandMs = 300;
constexpr int kSchreibHoechstens = 500;

class Lauf {
public:
    Lauf(const Auftrag& a, const Ziele& z, Meldungen& m, db::Progress* p, qint64 n)
        : m_a(a), m_z(z), m_m(m), m_fortschritt(p), m_n(n) {
        m_seit.start();
    }

    // False when the checks or the connection fail (their box shown) or the user gave up meanwhile.
    bool verbinde(Ergebnis& e);
    // False when the user gave up while the message went out: the run stops.
    bool sende(const Adresse& adr, const QString& an, Ergebnis& e);
    // Addresses done so far, for the progress shown while the server is awaited.
    void setzePosition(qint64 pos) { m_pos = pos; }
    // Writes the rows waiting when it is time (`jetzt`: at once). Throws the first db::Error after writing
    // every row that can be written.
    void schreibe(bool jetzt);

private:
    struct Eintrag {
        QVariantMap p1;
        QVariantMap proto;
    };
    void zeige(const QString& text, bool information, const QString& details = QString());
    const Auftrag& m_a;
    const Ziele& m_z;
    Meldungen& m_m;
    mail::SmtpSession m_smtp;
    QList<Eintrag> m_log;
    QList<QVariantMap> m_kontakte;
    QElapsedTimer m_seit;
    db::Progress* m_fortschritt;
    qint64 m_n;
    qint64 m_pos = 0;
};

void Lauf::zeige(const QString& text, bool information, const QString& details) {
    schreibe(true); // nothing waits unwritten while a box waits for the user
    if (information)
        m_m.information(text);
    else
        m_m.nachricht(text, details);
}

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
    mail::ServerSettings s;
    s.host = e.serverAdr;
    s.port = e.serverPort;
    s.user = e.benutzername;
    s.password = e.passwort;
    s.authenticate = e.sAuth;
    s.tls = e.bSSL || e.sAuth;
    s.caFile = m_a.caDatei;
    // A slow server never freezes the window: it keeps painting, and "Abbrechen" gives the wait up.
    if (m_fortschritt)
        s.waiting = [this] {
            m_fortschritt->step(m_pos, m_n);
            return m_fortschritt->cancelled();
        };
    try {
        m_smtp.connect(s);
    } catch (const mail::Error& f) {
        if (f.aborted()) {
            ergebnis.abgebrochen = true;
            return false;
        }
        QString text = kVerbindungsfehler() + QStringLiteral("\n\n") + f.text();
        if (s.tls)
            text += QStringLiteral(
                "\n\nDie Verbindung muss verschlüsselt sein. Ein Server ohne Verschlüsselung "
                "ist nur mit ausgeschaltetem \"SSL/TLS\" und ausgeschaltetem \"Server erfordert "
                "Authentifizierung\" erreichbar (eMail-Einstellungen).");
        m_m.nachricht(text, f.details());
        return false;
    }
    return true;
}

bool Lauf::sende(const Adresse& adr, const QString& an, Ergebnis& e) {
    if (an.isEmpty()) return true;
    const QString text = setzeAnrede(m_a.text, adr.bAnrede, m_a.alternativeAnrede);
    try {
        mail::Message msg;
        msg.from = m_a.einstellung.absender;
        msg.to = an;
        msg.subject = m_a.betreff;
        msg.body = text;
        for (const QString& pfad : m_a.anhaenge) {
            if (pfad.isEmpty()) continue;
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly))
                throw mail::Error(QStringLiteral("Der Anhang %1 kann nicht gelesen werden.").arg(pfad),
                                  f.errorString());
            msg.attachments.append({QFileInfo(pfad).fileName(), f.readAll()});
        }
        m_smtp.send(msg);
    } catch (const mail::Error& f) {
        if (f.aborted()) {
            e.abgebrochen = true;
            return false;
        }
        ++e.fehlgeschlagen;
        zeige(QString::fromUtf8(kNichtVerschickt), false,
              f.text() + (f.details().isEmpty() ? QString() : QStringLiteral("\n") + f.details()));
        return true;
    }
    ++e.gesendet;
    if (m_a.protokoll && m_z.protokoll) {
        Eintrag z;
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
        m_log << z;
    }
    if (m_a.kontakt && m_z.neben)
        m_kontakte << QVariantMap{{QStringLiteral("Art"), m_a.kontaktArt},
                                  {QStringLiteral("Bemerkung"), m_a.kontaktBemerkung},
                                  {QStringLiteral("Text"), m_a.kontaktText},
                                  {QStringLiteral("Bearbeiter"), m_a.bearbeiter},
                                  {QStringLiteral("Datum"), QDate::currentDate()},
                                  {QStringLiteral("Adr1Lfdnr"), adr.adr1Lfdnr}};
    if (m_a.einstellung.showMessage) zeige(an + QStringLiteral("\n\n...eMail verschickt...\n\n"), true);
    return true;
}

void Lauf::schreibe(bool jetzt) {
    if (m_log.isEmpty() && m_kontakte.isEmpty()) return;
    if (!jetzt && m_seit.elapsed() < kSchreibAbstandMs &&
        m_log.size() + m_kontakte.size() < kSchreibHoechstens)
        return;
    std::optional<db::Error> erster;
    // Each message's rows go in on their own savepoint: a row that fails takes only its own message's rows
    // with it, the others are written.
    auto jede = [&](db::Database& d, int anzahl, const std::function<void(int)>& zeile) {
        try {
            db::Database::Transaction t(d, true);
            for (int i = 0; i < anzahl; ++i) {
                try {
                    db::Database::Transaction eine(d);
                    zeile(i);
                    eine.commit();
                } catch (const db::Error& f) {
                    if (!erster) erster = f;
                }
            }
            t.commit();
        } catch (const db::Error& f) {
            if (!erster) erster = f;
        }
    };
    const QList<Eintrag> log = std::exchange(m_log, {});
    const QList<QVariantMap> kontakte = std::exchange(m_kontakte, {});
    m_seit.restart();
    if (!log.isEmpty()) {
        db::Database& d = *m_z.protokoll;
        const db::FieldDefs p1 = d.fieldDefs(QStringLiteral("eMailP1"));
        const db::FieldDefs proto = d.fieldDefs(QStringLiteral("eProto1"));
        jede(d, int(log.size()), [&](int i) {
            d.insertRow(QStringLiteral("eMailP1"), gespeichert(p1, log[i].p1));
            const qint64 nr = d.lastInsertId();
            d.exec(QStringLiteral("UPDATE \"eMailP1\" SET \"A1Lfdnr\" = ? WHERE \"Lfdnr\" = ?"), {},
                   {nr, nr});
            QVariantMap t = log[i].proto;
            t.insert(QStringLiteral("A1Lfdnr"), nr);
            d.insertRow(QStringLiteral("eProto1"), gespeichert(proto, t));
        });
    }
    if (!kontakte.isEmpty()) {
        db::Database& d = *m_z.neben;
        const QString tabelle = m_a.datei + QStringLiteral("ko");
        const db::FieldDefs defs = d.fieldDefs(tabelle);
        jede(d, int(kontakte.size()), [&](int i) { d.insertRow(tabelle, gespeichert(defs, kontakte[i])); });
    }
    if (erster) throw *erster;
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
    try {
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
            lauf.schreibe(false);
            if (fortschritt) fortschritt->step(qint64(i) + 1, n);
        }
    } catch (...) {
        // What was sent is logged before the failure goes on.
        try {
            lauf.schreibe(true);
        } catch (const db::Error&) {
        }
        throw;
    }
    lauf.schreibe(true);
    return e; // the connection closes with the run, on every way out
}

Ergebnis SpBtnNew1Click(db::Table& anmeldung, db::Table& rechte, const Auftrag& a, const Ziele& z,
                        Meldungen& m, db::Progress* fortschritt) {
    if (!HasZugriffsrecht(anmeldung, rechte, 40, true)) return {};
    return StartMailRun(a, z, m, fortschritt);
}

} // namespace serienmail
