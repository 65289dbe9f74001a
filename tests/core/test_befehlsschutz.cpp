// The command guard, the application object that catches what escapes an event handler, the modal
// window helper and the window register.
#include "core/Anwendung.h"
#include "core/Befehlsschutz.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace {

// An object whose event handler throws what it is given.
class Werfer : public QObject {
public:
    // Must be set before a QEvent::User reaches the object: calling an empty std::function throws
    // std::bad_function_call instead of the intended error.
    std::function<void()> wirf;
    // The exception leaves before QObject::event is reached and travels up through Qt's event
    // delivery, which is the path the application object has to guard.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) wirf();
        return QObject::event(e);
    }
};

// Reports its own destruction through a flag, so a test can tell that the window was really freed
// and not merely hidden. The object name is the key under which the dialog scripts below register
// their handlers.
class Fenster : public ui::Form {
public:
    explicit Fenster(QWidget* owner, bool* frei = nullptr) : ui::Form(owner), m_frei(frei) {
        setObjectName(QStringLiteral("TProbe1"));
    }
    ~Fenster() override {
        if (m_frei) *m_frei = true;
    }
    // Not owned, may be null. The bool it points to must outlive the window, because the
    // destructor writes to it.
    bool* m_frei;
};

} // namespace

class TestBefehlsschutz : public QObject {
    Q_OBJECT
private slots:
    void fehlerWerdenZurDeutschenMeldung_data() {
        QTest::addColumn<int>(
            "art"); // 0 data error, 1 locked, 2 std::runtime_error, 3 anything else, 4 damaged file
        QTest::addColumn<QString>("titel");
        // Compared with startsWith, so a row may give just the beginning of a longer message.
        QTest::addColumn<QString>("anfang");
        QTest::addColumn<QString>("details");
        // The menu caption is expected back as a plain name: "S&uche..." loses its mnemonic sign
        // and its dots and appears as „Suche“.
        QTest::newRow("data error") << 0 << "S&uche..."
                                    << "Der Befehl „Suche“ wurde abgebrochen: Beim Zugriff auf die Daten"
                                    << "no such column: Nme";
        QTest::newRow("locked") << 1 << "&Filter..."
                                << "Der Befehl „Filter“ wurde abgebrochen: Die Daten sind gerade von einem "
                                   "anderen Arbeitsplatz gesperrt."
                                << "database is locked";
        // Without a title there is no command to name, so the sentence speaks of „Die Aktion“
        // instead.
        QTest::newRow("runtime_error")
            << 2 << QString() << "Die Aktion wurde wegen eines unerwarteten Fehlers abgebrochen."
            << "kaputt";
        QTest::newRow("damaged file")
            << 4 << "&Sichern"
            << "Der Befehl „Sichern“ wurde abgebrochen.\nDie Datei /daten/BVNDaten5.tdbd "
               "ist beschädigt oder keine Datenbank dieses Programms.\nStellen Sie"
            << "database disk image is malformed";
        // The thrown int carries no text, hence the empty details.
        QTest::newRow("anything") << 3 << "&Info"
                                  << "Der Befehl „Info“ wurde wegen eines unerwarteten Fehlers"
                                  << "";
    }
    void fehlerWerdenZurDeutschenMeldung() {
        QFETCH(int, art);
        QFETCH(QString, titel);
        QFETCH(QString, anfang);
        QFETCH(QString, details);
        ui::testing::MessageScript msgs;
        bool weiter = false;
        const bool ok = schutz::ausfuehren(titel, [&] {
            switch (art) {
            case 0:
                throw db::Error(QStringLiteral("no such column: Nme"), 1);
            case 1:
                throw db::Error(QStringLiteral("database is locked"), 5);
            case 2:
                throw std::runtime_error("kaputt");
            case 4:
                throw db::Error(QStringLiteral("database disk image is malformed"), 11,
                                QStringLiteral("/daten/BVNDaten5.tdbd"));
            default:
                // Not derived from std::exception, so a handler for that base class would miss it;
                // only a catch-all gets it.
                throw 42;
            }
        });
        // Reached only if the guard swallowed the exception; otherwise the test function would
        // already have been left.
        weiter = true;
        QVERIFY(!ok);
        QVERIFY(weiter);
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown()[0].type, ui::MsgType::Error);
        QVERIFY2(msgs.shown()[0].text.startsWith(anfang), qPrintable(msgs.shown()[0].text));
        // The engine's words only in the details, never in the German text.
        QCOMPARE(msgs.shown()[0].details, details);
        // Every string contains the empty string, so the row without details has to skip this
        // check.
        if (!details.isEmpty())
            QVERIFY2(!msgs.shown()[0].text.contains(details), qPrintable(msgs.shown()[0].text));
    }

    // A save that finds the file locked names who holds it: another workstation (a second process on
    // the file), or another work of this program (a second connection of this process), which is never
    // called another workstation's.
    void sperreNenntWerSieHaelt_data() {
        QTest::addColumn<bool>("eigene");
        QTest::newRow("anderer Arbeitsplatz") << false;
        QTest::newRow("eigene Arbeit") << true;
    }
    void sperreNenntWerSieHaelt() {
        QFETCH(bool, eigene);
        // Declared before the connections and therefore destroyed after them: the folder is
        // removed once they are gone.
        QTemporaryDir ordner;
        const QString datei = ordner.filePath("daten.tdbd");
        {
            db::Database d;
            d.setLocation(datei);
            d.open();
            d.exec("CREATE TABLE t (n INTEGER)");
        }
        // Both possible holders are declared outside the branch, since the one in use must keep
        // the lock until the save below has failed.
        QProcess kind;
        db::Database arbeit;
        if (eigene) {
            arbeit.setLocation(datei);
            arbeit.open(true);
            arbeit.begin(true);
        } else {
            // The child's error output goes to the test's own, while its standard output stays
            // readable for the "bereit" line.
            kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same test program again; main sees the two arguments and takes the lock
            // instead of running tests.
            kind.start(QCoreApplication::applicationFilePath(), {"--sperre", datei});
            // The child prints "bereit" only after its transaction has begun. Without this wait
            // the insert could come first and succeed.
            QVERIFY(kind.waitForReadyRead(60000));
            QCOMPARE(kind.readLine().trimmed(), QByteArray("bereit"));
        }
        db::Database speichern;
        speichern.setLocation(datei);
        speichern.setBusyTimeout(200); // the holder never lets go: its wait runs out
        speichern.open(true);
        // Keeps the exception alive beyond the catch block. schutz::fehlerText is asked only after
        // the holder has let go, and its answer must still depend on who held the lock.
        std::exception_ptr fehler;
        QString text;
        try {
            db::Database::Transaction tx(speichern, true);
            speichern.exec("INSERT INTO t VALUES (1)");
            tx.commit();
        } catch (const db::Error& e) {
            fehler = std::current_exception();
            // Asked while the lock is still held, unlike the second text below.
            text = dbFehlerText(e);
        }
        if (eigene) {
            arbeit.rollback();
        } else {
            // End of input ends the child's read loop; it then rolls back and exits with 0.
            kind.closeWriteChannel();
            QVERIFY(kind.waitForFinished(60000));
            QCOMPARE(kind.exitCode(), 0);
        }
        QVERIFY(fehler);
        QVERIFY2(!text.isEmpty(), qPrintable(text));
        QCOMPARE(text.contains("anderen Arbeitsplatz"), !eigene);
        QCOMPARE(schutz::fehlerText("Speichern", fehler).contains("anderen Arbeitsplatz"), !eigene);
    }

    void gezeigterFehlerNichtZweimal() {
        ui::testing::MessageScript msgs;
        // An error marked as reported still makes the guard return false; only the second box is
        // left out.
        QVERIFY(!schutz::ausfuehren(QStringLiteral("x"), [] {
            db::Error e(QStringLiteral("attempt to write a readonly database"), 8,
                        QStringLiteral("/d/x.tdbd"));
            e.setReported();
            throw e;
        }));
        QVERIFY(msgs.shown().isEmpty());
    }

    void ohneFehlerKeineMeldung() {
        ui::testing::MessageScript msgs;
        int n = 0;
        QVERIFY(schutz::ausfuehren(QStringLiteral("x"), [&] { ++n; }));
        QCOMPARE(n, 1);
        QVERIFY(msgs.shown().isEmpty());
    }

    // What escapes an event handler is caught by the application object; the event loop runs on.
    void anwendungFaengtWasEinemEreignisEntkommt() {
        // Precondition for the rest: main must have built an Anwendung, as a plain QApplication
        // would not catch these exceptions.
        QVERIFY(qobject_cast<Anwendung*>(qApp));
        ui::testing::MessageScript msgs;
        Werfer w;
        w.wirf = [] { throw db::Error(QStringLiteral("disk I/O error"), 10); };
        // Only queued here, and the queue owns the event. Delivery happens when QTRY_VERIFY runs
        // the event loop, so the throw occurs inside the loop and not in this function.
        QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
        bool danach = false;
        QTimer::singleShot(0, [&] { danach = true; });
        QTRY_VERIFY(danach);
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown()[0].details, "disk I/O error");
        // A timer's handler as well.
        QTimer::singleShot(0, [] { throw std::runtime_error("Zeitgeber"); });
        QTRY_COMPARE(msgs.shown().size(), 2);
        QCOMPARE(msgs.shown()[1].details, "Zeitgeber");
    }

    // The instance variable refers to the window only while it is shown; it is freed on every path.
    void modalesFensterWirdImmerFreigegeben() {
        ui::testing::DialogScript dialoge;
        Fenster* instanz = nullptr;
        bool frei = false;
        {
            // The inner block matters: leaving it destroys f, and only then may the window be gone
            // and instanz be null again.
            ModalFenster<Fenster> f(instanz, new Fenster(nullptr, &frei));
            QCOMPARE(instanz, f.get());
            dialoge.on("TProbe1", [](QDialog* d) { static_cast<Fenster*>(d)->Tag = 7; });
            f.zeige();
            // Still readable after zeige, because the window lives as long as f.
            QCOMPARE(f->Tag, 7);
        }
        QVERIFY(frei);
        QVERIFY(!instanz);
        // Still true from the first half; without the reset the last check would pass even if
        // nothing were freed.
        frei = false;
        try {
            ModalFenster<Fenster> f(instanz, new Fenster(nullptr, &frei));
            // The exception passes out through zeige, and unwinding destroys f before the catch
            // block is entered.
            dialoge.on("TProbe1", [](QDialog*) { throw std::runtime_error("im Fenster"); });
            f.zeige();
            QFAIL("not thrown");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(frei);
        QVERIFY(!instanz);
    }

    void registerZeigtFensterNachKlassenname() {
        Fensterregister r;
        // Attached before the first change, so it counts all of them: add, addOeffner and remove
        // give the 3 checked at the end.
        QSignalSpy spy(&r, &Fensterregister::geaendert);
        QVERIFY(!r.contains("TProbe1"));
        // An unknown name yields -1 rather than an exception.
        QCOMPARE(r.zeige("TProbe1", nullptr), -1);
        bool frei = false;
        QWidget owner;
        QWidget* gesehenerOwner = nullptr;
        // Stored now and run only by zeige, so gesehenerOwner stays null until then.
        r.add("TProbe1", [&](QWidget* o) {
            gesehenerOwner = o;
            return new Fenster(o, &frei);
        });
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), QString("TProbe1"));
        QVERIFY(r.contains("TProbe1"));
        ui::testing::DialogScript dialoge;
        QString caption;
        int tagVorher = 0;
        dialoge.on("TProbe1", [&](QDialog* d) {
            caption = d->windowTitle();
            // Read before it is overwritten: the start value 0 turning into -1 proves that the
            // caller's tag arrived, and the 4 set next is what zeige returns.
            tagVorher = static_cast<Fenster*>(d)->Tag;
            static_cast<Fenster*>(d)->Tag = 4;
        });
        // Caption and Tag go in, the Tag comes back, the window is freed.
        QCOMPARE(r.zeige("TProbe1", &owner, "Suche - geändert von", -1), 4);
        QCOMPARE(caption, QString("Suche - geändert von"));
        QCOMPARE(tagVorher, -1);
        QCOMPARE(gesehenerOwner, &owner);
        // owner is still alive here, so the window was freed by the call itself and not by its
        // parent's destructor.
        QVERIFY(frei);

        // An opener of its own gets the call as it is.
        Fensterregister::Aufruf gesehen;
        r.addOeffner("TAnders1", [&](const Fensterregister::Aufruf& a) {
            // Copied, so that caption and tag can be checked after the call has returned.
            gesehen = a;
            return 9;
        });
        QCOMPARE(r.zeige("TAnders1", &owner, "Titel", 2), 9);
        QCOMPARE(gesehen.caption, QString("Titel"));
        QCOMPARE(gesehen.tag, 2);
        r.remove("TAnders1");
        QVERIFY(!r.contains("TAnders1"));
        QCOMPARE(spy.size(), 3);
    }
};

// Plays two roles. With "--sperre" and a file it is the lock holder started by
// sperreNenntWerSieHaelt; otherwise it runs the tests. The first role returns before Anwendung is
// built, as Qt allows one application object at a time.
int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--sperre") == 0) {
        // A second workstation: holds the file's write lock until its input ends.
        QCoreApplication app(argc, argv);
        db::Database d;
        d.setLocation(QString::fromLocal8Bit(argv[2]));
        d.open(true);
        d.begin(true);
        std::printf("bereit\n");
        // Output to a pipe is buffered; unflushed, the line would stay here and the parent would
        // wait until its 60 seconds run out.
        std::fflush(stdout);
        std::string rest;
        // Lines read are discarded; only the end of input counts, which also comes when the parent
        // dies, so no holder is left behind.
        while (std::getline(std::cin, rest)) {
        }
        d.rollback();
        return 0;
    }
    Anwendung app(argc, argv);
    TestBefehlsschutz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_befehlsschutz.moc"
