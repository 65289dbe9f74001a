#include "Datenbanken.h"
#include "DM1.h"
#include "DbFehler.h"
#include "Shared.h"
#include "Starthaken.h"
#include "basis/Installation.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgramEnd.h"
#include "schema/Aufbau.h"
#include "schema/Catalogue.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QDir>
#include <QThread>
#include <cerrno>
#include <limits>
#include <signal.h>

Datenbanken::Datenbanken() = default;

Datenbanken::~Datenbanken() {
    try {
        disconnectAll();
        TdbDatabase25.close();
        TdbDatabase6.close();
    } catch (...) {
    }
}

static QString einstellung(const char* field) {
    db::Table& t = DM1->tblEinst1;
    t.first();
    return t.fieldByName(QString::fromLatin1(field)).asString();
}

QString Datenbanken::location(int n) {
    const QString file = QStringLiteral("BVNDaten%1.tdbd").arg(n);
    if (n == 1) return QDir(installation::installationDir()).filePath(file);
    const QString folder = einstellung(n == 2 ? "LPDaten" : "NPDaten");
    return QDir(folder).filePath(file);
}

namespace {

// Triggers and views another tool put into a file never run: every connection of the program switches
// them off. The start says which file holds what and works on; only a view standing in place of a
// table the program keeps there stops it, since the program cannot work without that table.
void fremderCodeBeimStart(db::Database& d, int n) {
    const QList<db::SchemaObject> code = schema::fremderCode(d);
    if (code.isEmpty()) return;
    const QString datei = QDir::toNativeSeparators(d.location());
    for (const db::SchemaObject& o : code) {
        if (o.type != QLatin1String("view") || !schema::tabelleDesProgramms(n, o.name)) continue;
        const QString text =
            QStringLiteral(
                "Die Datenbank %1 enthält an Stelle der Tabelle „%2“ eine Sicht, die ein anderes "
                "Programm angelegt hat. Belvana liest keine Sichten und kann ohne diese Tabelle nicht "
                "arbeiten.\n\nDas Programm wird beendet; an den Daten wurde nichts verändert. Lassen "
                "Sie die Sicht mit einem Datenbankwerkzeug entfernen oder spielen Sie eine "
                "Datensicherung zurück.")
                .arg(datei, o.name);
        ui::MessageDlg(text, ui::MsgType::Error, ui::mbOk);
        db::Error e(text, db::Error::Kind::Other, d.location());
        e.setReported();
        throw e;
    }
    ui::MessageDlg(
        QStringLiteral("Die Datenbank %1 enthält Trigger oder Sichten, die Belvana nie anlegt: %2.\n\n"
                       "Ein anderes Programm hat sie in die Datei geschrieben. Belvana führt sie nicht "
                       "aus und arbeitet ohne sie weiter. Lassen Sie sie mit einem Datenbankwerkzeug "
                       "entfernen, damit diese Meldung nicht mehr erscheint.")
            .arg(datei, schema::fremderCodeText(code)),
        ui::MsgType::Warning, ui::mbOk);
}

} // namespace

void Datenbanken::connect(db::Database& d, int n, bool withPrivateDir) {
    d.close();
    d.setLocation(location(n));
    if (withPrivateDir) d.setPrivateDir(einstellung("LPDaten"));
    d.open();
    fremderCodeBeimStart(d, n);
    schema::ensure(d, n);
}

void Datenbanken::fail(int n, const db::Error& e, const QString& text,
                       std::initializer_list<db::Database*> disconnect) {
    // One box: the failed database, and for a damaged, locked or write-protected file what to do.
    if (!e.reported()) zeigeDbFehler(e, text);
    // A start that ends here leaves no registration of this workstation behind.
    AbmeldenArbeitsplatz();
    for (db::Database* d : disconnect)
        d->close();
    if (n > 1 && freeDatenmodul1) freeDatenmodul1();
}

void Datenbanken::OpenSteuerDatenbank() {
    // Settings that are there but cannot be read stop the start before anything is created or written:
    // taken for a first start, they would point a workstation at new, empty data.
    if (const QString fehler = installation::installationsFehler(); !fehler.isEmpty()) {
        ui::MessageDlg(fehler, ui::MsgType::Error, ui::mbOk);
        db::Error e(fehler, db::Error::Kind::Other, location(1));
        e.setReported();
        throw e;
    }
    try {
        TdbDatabase1.close();
        TdbDatabase1.setLocation(location(1));
        TdbDatabase1.open();
        fremderCodeBeimStart(TdbDatabase1, 1);
        schema::ensure(TdbDatabase1, 1);
    } catch (const db::Error& e) {
        if (!e.reported())
            zeigeDbFehler(e, QStringLiteral("Kann Datenbank BVNDaten1.tdbd nicht öffnen.\n\n"));
        throw;
    }
}

void Datenbanken::OpenLokaleDatenbank() {
    // What a killed restore or copy left is made whole before any file of the data folders opens.
    Starthaken::instanz().vorDenDatenbanken(einstellung("LPDaten"), einstellung("NPDaten"));
    try {
        connect(TdbDatabase2, 2, true);
    } catch (const db::Error& e) {
        fail(2, e, QStringLiteral("Kann Datenbank BVNDaten2.tdbd nicht öffnen\n"), {&TdbDatabase2});
        throw;
    }
}

void Datenbanken::OpenAdressDatenbank() {
    try {
        connect(TdbDatabase3, 3, true);
    } catch (const db::Error& e) {
        fail(3, e, QStringLiteral("Kann Datenbank BVNDaten3.tdbd nicht öffnen\n"),
             {&TdbDatabase1, &TdbDatabase2});
        throw;
    }
    // Register this workstation: its rows of earlier runs that ended without logging out (a crash)
    // go, a fresh one comes. The rows are written in one transaction on a connection of its own while
    // the window keeps painting: the commit waits for the disk, which takes long on a busy file system.
    const QString me = installation::workstationName();
    const qint64 pid = QCoreApplication::applicationPid();
    const QList<qint64> weg = verwaisteAnmeldungen(me, pid);
    const db::ConnectionTarget ziel(TdbDatabase3);
    qint64 zeile = -1;
    db::onWorker(nullptr, [&](db::Progress*) {
        const auto d = ziel.open();
        db::Database::Transaction t(*d, true);
        for (const qint64 lfdnr : weg)
            d->exec(QStringLiteral("DELETE FROM \"netLogIn\" WHERE Lfdnr = :n"), {{":n", lfdnr}});
        const db::Database::InsertRest rest =
            d->insertRest(QStringLiteral("netLogIn"), {"Arbeitsplatz", "Start", "Prozess"});
        d->exec(
            QStringLiteral("INSERT INTO \"netLogIn\" (Arbeitsplatz, Start, Prozess%1) VALUES (:a, :s, :p%2)")
                .arg(rest.columns, rest.nulls),
            {{":a", me}, {":s", QDateTime::currentDateTime()}, {":p", pid}});
        zeile = d->lastInsertId();
        t.commit();
        return db::WalkResult{};
    });
    m_loginRow = zeile;
    pruefeDatenkennung();
}

db::Database& OffeneDatenbank(const char* alias) {
    db::Database* d = db::Database::byAlias(QLatin1String(alias));
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(QLatin1String(alias)));
    return *d;
}

db::Database& OffeneDatenbank(db::DataSet& komponente) {
    db::Database* d = komponente.database();
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(komponente.databaseName()));
    return *d;
}

namespace {
// Whether a process of this host still runs (one of another user counts as running).
bool prozessLaeuft(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

QList<qint64> Datenbanken::verwaisteAnmeldungen(const QString& arbeitsplatz, qint64 eigenerProzess) {
    QList<qint64> weg;
    db::Table t;
    t.setDatabase(&TdbDatabase3);
    t.setTableName(QStringLiteral("netLogIn"));
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(QStringLiteral("Arbeitsplatz")).asString() != arbeitsplatz) continue;
        const qint64 prozess = t.fieldByName(QStringLiteral("Prozess")).asLargeInt();
        if (prozess == eigenerProzess || !prozessLaeuft(prozess))
            weg << t.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    }
    t.close();
    return weg;
}

void Datenbanken::pruefeDatenkennung() {
    QString marker;
    bool readable = true;
    try {
        db::Table t;
        t.setDatabase(&TdbDatabase3);
        t.setTableName(QStringLiteral("a1stamm1"));
        t.open();
        t.first();
        marker = t.fieldByName(QStringLiteral("PZiffer")).asString();
        t.close();
    } catch (const db::Error&) {
        readable = false;
    }
    if (readable && marker == QLatin1String(installation::kDatenKennung)) return;
    ui::MessageDlg(QStringLiteral("...Daten sind nicht kompatibel..."), ui::MsgType::Information, ui::mbOk);
    AbmeldenArbeitsplatz();
    TdbDatabase3.close();
    TdbDatabase1.close();
    TdbDatabase2.close();
    if (freeDatenmodul1) freeDatenmodul1();
    throw ProgrammEnde{1};
}

void Datenbanken::OpenNebenDatenbank() {
    try {
        connect(TdbDatabase4, 4, true);
    } catch (const db::Error& e) {
        fail(4, e, QStringLiteral("Kann Datenbank BVNDaten4.tdbd nicht öffnen\n"),
             {&TdbDatabase1, &TdbDatabase2, &TdbDatabase3});
        throw;
    }
}

void Datenbanken::OpenAdressDateienDatenbank() {
    try {
        connect(TdbDatabase5, 5, true);
    } catch (const db::Error& e) {
        fail(5, e, QStringLiteral("Kann Datenbank BVNDaten5.tdbd nicht öffnen\n"),
             {&TdbDatabase1, &TdbDatabase2, &TdbDatabase3, &TdbDatabase4});
        throw;
    }
}

bool Datenbanken::OpenStundenDatenbank() {
    try {
        connect(TdbDatabase25, 7, true);
        return true;
    } catch (const db::Error& e) {
        if (!e.reported()) zeigeDbFehler(e, QStringLiteral("Kann Datenbank BVNDaten7.tdbd nicht öffnen\n"));
        return false;
    }
}

void Datenbanken::CloseStundenDatenbank() {
    TdbDatabase25.close();
}

void Datenbanken::AbmeldenArbeitsplatz() {
    if (m_loginRow < 0 || !TdbDatabase3.isOpen()) return;
    try {
        TdbDatabase3.exec(QStringLiteral("DELETE FROM \"netLogIn\" WHERE Lfdnr = :n"), {{":n", m_loginRow}});
    } catch (const db::Error&) {
    }
    m_loginRow = -1;
}

int Datenbanken::andereArbeitsplaetze() {
    if (!TdbDatabase3.isOpen()) return 0;
    return TdbDatabase3
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"netLogIn\" WHERE Lfdnr <> :n"), {{":n", m_loginRow}})
        .toInt();
}

void Datenbanken::disconnectAll() {
    // While the log-out row's commit waits for the disk, the disk reads what the program's end runs.
    ui::readClosingCodeAhead();
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || m_loginRow < 0 || !TdbDatabase3.isOpen()) {
        AbmeldenArbeitsplatz();
        for (db::Database* d :
             {&TdbDatabase1, &TdbDatabase2, &TdbDatabase3, &TdbDatabase4, &TdbDatabase5, &TdbSpare})
            d->close();
        return;
    }
    // The log-out row goes on a connection of its own while the window keeps painting: its commit
    // waits for the disk, which can take long when the file system is busy (a large page file being
    // freed). The window's connections close first, so none of their readings holds the file.
    const db::ConnectionTarget ziel(TdbDatabase3);
    const qint64 zeile = m_loginRow;
    m_loginRow = -1;
    for (db::Database* d :
         {&TdbDatabase1, &TdbDatabase2, &TdbDatabase3, &TdbDatabase4, &TdbDatabase5, &TdbSpare})
        d->close();
    try {
        db::onWorker(nullptr, [&](db::Progress*) {
            ziel.open()->exec(QStringLiteral("DELETE FROM \"netLogIn\" WHERE Lfdnr = :n"), {{":n", zeile}});
            return db::WalkResult{};
        });
    } catch (const db::Error&) {
    }
}
