#include "exchange/SerienMail.h"

#include "core/Installation.h"
#include "core/Zugriff.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Secret.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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

class Lauf {
public:
    Lauf(const Auftrag& a, const Ziele& z, Meldungen& m) : m_a(a), m_z(z), m_m(m) {}

    bool verbinde();
    // One message; false when it failed (its box shown).
    void sende(const Adresse& adr, const QString& an, Ergebnis& e);

private:
    void schreibeProtokoll(const Adresse& adr, const QString& an, const QString& text);
    void schreibeKontakt(qint64 adr1Lfdnr);
    const Auftrag& m_a;
    const Ziele& m_z;
    Meldungen& m_m;
    mail::SmtpSession m_smtp;
    db::FieldDefs m_defsP1, m_defsProto, m_defsKontakt;
};

bool Lauf::verbinde() {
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
    try {
        m_smtp.connect(s);
    } catch (const mail::Error& f) {
        QString text = kVerbindungsfehler() + QStringLiteral("\n\n") + f.text();
        if (s.tls)
            text += QStringLiteral(
                "\n\nDie Verbindung ist verschlüsselt verlangt. Ein Server ohne Verschlüsselung "
                "ist nur mit ausgeschaltetem \"SSL/TLS\" und ausgeschaltetem \"Server erfordert "
                "Authentifizierung\" erreichbar (eMail-Einstellungen).");
        m_m.nachricht(text, f.details());
        return false;
    }
    return true;
}

void Lauf::sende(const Adresse& adr, const QString& an, Ergebnis& e) {
    if (an.isEmpty()) return;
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
        ++e.fehlgeschlagen;
        m_m.nachricht(QString::fromUtf8(kNichtVerschickt),
                      f.text() + (f.details().isEmpty() ? QString() : QStringLiteral("\n") + f.details()));
        return;
    }
    ++e.gesendet;
    if (m_a.protokoll && m_z.protokoll) schreibeProtokoll(adr, an, text);
    if (m_a.kontakt && m_z.neben) schreibeKontakt(adr.adr1Lfdnr);
    if (m_a.einstellung.showMessage) m_m.information(an + QStringLiteral("\n\n...eMail verschickt...\n\n"));
}

void Lauf::schreibeProtokoll(const Adresse& adr, const QString& an, const QString& text) {
    db::Database& d = *m_z.protokoll;
    if (m_defsP1.isEmpty()) {
        m_defsP1 = d.fieldDefs(QStringLiteral("eMailP1"));
        m_defsProto = d.fieldDefs(QStringLiteral("eProto1"));
    }
    // The entry and its text go in together: never an entry without its text.
    db::Database::Transaction t(d, true);
    d.insertRow(QStringLiteral("eMailP1"),
                gespeichert(m_defsP1, {{QStringLiteral("Adressdatei"), QString()},
                                       {QStringLiteral("Art"), QString()},
                                       {QStringLiteral("EMail"), an},
                                       {QStringLiteral("Verschickt"), jetztText()},
                                       {QStringLiteral("Status"), QStringLiteral("OK")},
                                       {QStringLiteral("KdNr"), adr.kdNr},
                                       {QStringLiteral("NameVN"), nameVN(adr.name, adr.vorname)},
                                       {QStringLiteral("Firma1"), adr.firma1},
                                       {QStringLiteral("Firma2"), adr.firma2},
                                       {QStringLiteral("Bearbeiter"), m_a.bearbeiter},
                                       {QStringLiteral("Betreff"), m_a.betreff}}));
    const qint64 nr = d.lastInsertId();
    d.exec(QStringLiteral("UPDATE \"eMailP1\" SET \"A1Lfdnr\" = ? WHERE \"Lfdnr\" = ?"), {}, {nr, nr});
    QVariantMap proto{{QStringLiteral("A1Lfdnr"), nr}, {QStringLiteral("EMailText"), text}};
    for (int i = 0; i < 6; ++i)
        proto.insert(QStringLiteral("Anhang%1").arg(i + 1), m_a.anhaenge.value(i));
    d.insertRow(QStringLiteral("eProto1"), gespeichert(m_defsProto, proto));
    t.commit();
}

void Lauf::schreibeKontakt(qint64 adr1Lfdnr) {
    db::Database& d = *m_z.neben;
    const QString tabelle = m_a.datei + QStringLiteral("ko");
    if (m_defsKontakt.isEmpty()) m_defsKontakt = d.fieldDefs(tabelle);
    d.insertRow(tabelle, gespeichert(m_defsKontakt, {{QStringLiteral("Art"), m_a.kontaktArt},
                                                     {QStringLiteral("Bemerkung"), m_a.kontaktBemerkung},
                                                     {QStringLiteral("Text"), m_a.kontaktText},
                                                     {QStringLiteral("Bearbeiter"), m_a.bearbeiter},
                                                     {QStringLiteral("Datum"), QDate::currentDate()},
                                                     {QStringLiteral("Adr1Lfdnr"), adr1Lfdnr}}));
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
    Lauf lauf(a, z, m);
    if (!lauf.verbinde()) return e;
    e.verbunden = true;

    std::vector<qint64> schluessel = a.schluessel;
    if (a.empfaenger == 0 && schluessel.size() > 1) schluessel.resize(1);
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
        if (db::DataSet* zeile = leser.row(i)) {
            const Adresse adr = lies(*zeile);
            if (a.feld == 0 || a.feld == 2) lauf.sende(adr, adr.eMail1, e);
            if (a.feld == 1 || a.feld == 2) lauf.sende(adr, adr.eMail2, e);
        }
        if (fortschritt) fortschritt->step(qint64(i) + 1, n);
    }
    return e; // the connection closes with the run, on every way out
}

Ergebnis SpBtnNew1Click(db::Table& anmeldung, db::Table& rechte, const Auftrag& a, const Ziele& z,
                        Meldungen& m, db::Progress* fortschritt) {
    if (!HasZugriffsrecht(anmeldung, rechte, 40, true)) return {};
    return StartMailRun(a, z, m, fortschritt);
}

} // namespace serienmail
