#include "Datenbanken.h"
#include "DM1.h"
#include "DbFehler.h"
#include "Shared.h"
#include "Starthaken.h"
#include "basis/Installation.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/DataSet.h"
#include "platform/db/OffThread.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgramEnd.h"
#include "schema/Aufbau.h"
#include "schema/Catalogue.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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

[[noreturn]] void startStopptAufbau(const QString& pfad, const QString& text, const QString& details) {
    ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk);
    db::Error e(text, db::Error::Kind::Other, pfad);
    e.setReported();
    throw e;
}

const QString kStartEndet = QStringLiteral("Das Programm wird beendet; an den Daten wurde nichts verändert.");

// What another tool put into a file is held against the program's catalogue before the start writes
// into the folder. A table the program does not make, or one built otherwise (other columns, another
// kind of value, no row numbers, a collation the program does not have), stops the start: the program
// would take it for its own and write into it or beside it. So does a view in place of a table the
// program needs, as it cannot work without that table, and a definition added to one of its tables that
// refuses or changes what the program saves (a unique index, NOT NULL, a CHECK, a function the program
// lacks). Triggers and other views never run (every connection switches them off): they get a word and
// the start works on. Statistics of the engine the program never gathers only steer its query plans,
// and other indexes only slow its writes: a line in the log. `folge` says what happens now.
void aufbauStoppt(const QString& pfad, const schema::Befund& b, const QString& folge = kStartEndet) {
    const QString datei = QDir::toNativeSeparators(pfad);
    if (!b.sichtStattTabelle.isEmpty())
        startStopptAufbau(
            pfad,
            QStringLiteral(
                "Die Datenbank %1 enthält an Stelle der Tabelle „%2“ eine Sicht, die ein anderes "
                "Programm angelegt hat. Belvana liest keine Sichten und kann ohne diese Tabelle nicht "
                "arbeiten.\n\n%3 Lassen Sie die Sicht mit einem Datenbankwerkzeug entfernen oder spielen "
                "Sie eine Datensicherung zurück.")
                .arg(datei, b.sichtStattTabelle, folge),
            {});
    if (!b.fremdeFestlegung.isEmpty())
        startStopptAufbau(
            pfad,
            QStringLiteral(
                "Die Datenbank %1 enthält in der Tabelle „%2“ eine Festlegung, die Belvana nicht anlegt: "
                "%3. Ein anderes Programm hat sie hinzugefügt; sie kann Belvanas Speichern in dieser "
                "Tabelle scheitern lassen oder sein Ergebnis ändern.\n\n%4 Lassen Sie die Festlegung mit "
                "einem Datenbankwerkzeug entfernen oder spielen Sie eine Datensicherung zurück.")
                .arg(datei, b.fremdeTabelle, b.fremdeFestlegung, folge),
            b.fremd);
    if (!b.fremd.isEmpty())
        startStopptAufbau(
            pfad,
            QStringLiteral(
                "Die Datenbank %1 ist nicht so aufgebaut, wie Belvana sie anlegt: „%2“ ist keine "
                "Tabelle des Programms oder weicht von ihr ab. Die Datei stammt von einem anderen "
                "Programm oder wurde von einem verändert.\n\n%3 Spielen Sie eine Datensicherung zurück "
                "oder lassen Sie die Datei mit einem Datenbankwerkzeug prüfen.")
                .arg(datei, b.fremdeTabelle, folge),
            b.fremd);
}

// A file kept in WAL mode, which the program never uses, was made or changed by another program. It is
// not even opened to be checked: the engine would make its files beside it.
[[noreturn]] void walStoppt(const QString& pfad, const QString& folge = kStartEndet) {
    startStopptAufbau(
        pfad,
        QStringLiteral("Die Datenbank %1 wird in einem Modus geführt (WAL), den Belvana nicht verwendet. Ein "
                       "anderes Programm hat sie so angelegt oder umgestellt. Belvana öffnet sie nicht, denn "
                       "schon beim Lesen entstünden in diesem Modus weitere Dateien neben ihr.\n\n%2 Spielen "
                       "Sie eine Datensicherung zurück oder lassen Sie die Datei von dem anderen Programm "
                       "wieder im üblichen Journalmodus (DELETE) speichern.")
            .arg(QDir::toNativeSeparators(pfad), folge),
        QStringLiteral("journal_mode=WAL"));
}

void aufbauMelden(const QString& pfad, const schema::Befund& b) {
    const QString datei = QDir::toNativeSeparators(pfad);
    if (!b.statistik.isEmpty())
        qInfo("Belvana: %s enthält Statistiken der Datenbank (%s), die das Programm nicht anlegt; sie werden "
              "nicht beachtet",
              qPrintable(datei), qPrintable(b.statistik.join(QLatin1String(", "))));
    if (!b.fremdeIndexe.isEmpty())
        qInfo("Belvana: %s enthält Indexe, die das Programm nicht anlegt (%s); sie verlangsamen nur das "
              "Speichern und bleiben, wie sie sind",
              qPrintable(datei), qPrintable(b.fremdeIndexe.join(QLatin1String(", "))));
    if (b.code.isEmpty()) return;
    ui::MessageDlg(
        QStringLiteral("Die Datenbank %1 enthält Trigger oder Sichten, die Belvana nie anlegt: %2.\n\n"
                       "Ein anderes Programm hat sie in die Datei geschrieben. Belvana führt sie nicht "
                       "aus und arbeitet ohne sie weiter. Lassen Sie sie mit einem Datenbankwerkzeug "
                       "entfernen, damit diese Meldung nicht mehr erscheint.")
            .arg(datei, schema::fremderCodeText(b.code)),
        ui::MsgType::Warning, ui::mbOk);
}

// A database the start finds missing is made whole beside it and only then put in place: a start
// killed meanwhile leaves no half-made file that the next start would take for damaged data.
void anlegenWennFehlt(const QString& pfad, int n) {
    db::Database::createWhole(pfad, [n](db::Database& neu) { schema::ensure(neu, n); });
}

// The first of the files of database `n` that is there as something else than a regular file.
std::optional<db::Error> keineGewoehnlicheDatei(int n) {
    const QString pfad = Datenbanken::location(n);
    if (const QString falsch = db::Database::notRegularFile(pfad); !falsch.isEmpty())
        return db::Error(falsch, db::Error::Kind::NotRegular, pfad);
    return std::nullopt;
}

// A file outside the shared folder, on the window's connection: its catalogue is small.
void pruefeBeimStart(db::Database& d, int n) {
    const schema::Befund b = schema::pruefeAufbau(d, n, {});
    aufbauStoppt(d.location(), b);
    aufbauMelden(d.location(), b);
}

} // namespace

void Datenbanken::connect(db::Database& d, int n, bool withPrivateDir) {
    d.close();
    d.setLocation(location(n));
    if (withPrivateDir) d.setPrivateDir(einstellung("LPDaten"));
    anlegenWennFehlt(d.location(), n);
    d.open();
    // The shared folder's files were held against the catalogue together, before the first of them.
    if (n < 3 || n > 5) pruefeBeimStart(d, n);
    schema::ensure(d, n);
}

void Datenbanken::aufbauPruefen(const QString& pfad, int n, const QString& folge) {
    db::Database d;
    d.setLocation(pfad);
    if (db::Database::inWalMode(pfad)) walStoppt(pfad, folge);
    d.openReadOnly();
    aufbauStoppt(pfad, schema::pruefeAufbau(d, n, {}), folge);
}

void Datenbanken::pruefeDatenordner() {
    QList<QPair<int, QString>> dateien;
    for (const int n : {3, 4, 5, 6, 7})
        dateien << qMakePair(n, location(n));
    // Read beside the window on connections of their own, which only read: a folder of many address
    // files has many tables. A file that is missing or no regular file is left to the step that opens
    // it: that one says what is wrong. One that is no database or a damaged one stops the start here,
    // before anything is written beside it, and so does one in WAL mode, before it is opened.
    QList<QPair<QString, schema::Befund>> befunde;
    std::optional<std::pair<int, db::Error>> keineDatenbank;
    QString wal;
    db::offthread::run([&] {
        std::map<int, std::unique_ptr<db::Database>> offen;
        for (const auto& [n, pfad] : dateien) {
            if (!QFileInfo(pfad).isFile()) continue;
            if (db::Database::inWalMode(pfad)) {
                wal = pfad;
                return;
            }
            auto d = std::make_unique<db::Database>();
            d->setLocation(pfad);
            try {
                d->openReadOnly();
                d->schemaObjects();
            } catch (const db::Error& e) {
                if (!keineDatenbank &&
                    (e.kind() == db::Error::Kind::NotADatabase || e.kind() == db::Error::Kind::Corrupt))
                    keineDatenbank.emplace(n, e);
                continue;
            }
            offen[n] = std::move(d);
        }
        if (keineDatenbank) return;
        const QStringList adressDateien =
            schema::adressDateien(offen.count(5) ? offen[5]->tableNames() : QStringList(),
                                  offen.count(4) ? offen[4]->tableNames() : QStringList());
        for (const auto& [n, d] : offen)
            befunde << qMakePair(d->location(), schema::pruefeAufbau(*d, n, adressDateien));
    });
    if (keineDatenbank) {
        db::Error e = keineDatenbank->second;
        zeigeDbFehler(
            e, QStringLiteral("Kann Datenbank BVNDaten%1.tdbd nicht öffnen\n").arg(keineDatenbank->first));
        e.setReported();
        throw e;
    }
    if (!wal.isEmpty()) walStoppt(wal);
    for (const auto& [pfad, b] : befunde)
        aufbauStoppt(pfad, b);
    for (const auto& [pfad, b] : befunde)
        aufbauMelden(pfad, b);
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
        if (std::optional<db::Error> e = keineGewoehnlicheDatei(1)) throw *e;
        TdbDatabase1.close();
        TdbDatabase1.setLocation(location(1));
        anlegenWennFehlt(location(1), 1);
        TdbDatabase1.open();
        pruefeBeimStart(TdbDatabase1, 1);
        schema::ensure(TdbDatabase1, 1);
    } catch (const db::Error& e) {
        if (!e.reported())
            zeigeDbFehler(e, QStringLiteral("Kann Datenbank BVNDaten1.tdbd nicht öffnen.\n\n"));
        throw;
    }
}

void Datenbanken::OpenLokaleDatenbank() {
    // No file of the data folders is opened, not even by the steps below, while one of them is a pipe,
    // a device or a folder: its open would never end, or fail without saying why.
    for (int n = 2; n <= 7; ++n)
        if (std::optional<db::Error> e = keineGewoehnlicheDatei(n)) {
            fail(2, *e, QStringLiteral("Kann Datenbank BVNDaten%1.tdbd nicht öffnen\n").arg(n),
                 {&TdbDatabase2});
            throw *e;
        }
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
        pruefeDatenordner();
        // Only a folder whose files are the program's gets the databases the libraries make.
        Starthaken::instanz().nachDerPruefung(einstellung("LPDaten"), einstellung("NPDaten"));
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
