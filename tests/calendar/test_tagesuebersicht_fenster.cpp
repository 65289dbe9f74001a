// The day overview's windows on real files: the row colours by kind read again at each paint, the
// settings (stored on "&OK" only), the day choice, the command and the start of the program, and the
// print through the recording job (copies, pages, a row repeated at a page break, the rights).
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "calendar/TagesUeEinstellung1.h"
#include "calendar/Tagesuebersicht.h"
#include "calendar/TagesuebersichtFenster.h"
#include "calendar/TgUebersichtWahl1.h"
#include "calendar/ZeigTagesUebersicht1.h"
#include "calendar/Zeitregeln.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

using report::testing::JobRecord;
using report::testing::JobScript;
using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The fixed day that the fixture's clock, appointments, tasks and birthday share. Expected texts
// such as "31.03.2025" spell it out, so moving it means changing those literals and the SQL dates
// as well.
const QDate kHeute(2025, 3, 31);

// Puts three rows on kHeute: two appointments and one address birthday. Tests add tasks with
// aufgaben(n), so the expected totals are 3 + n, for example 5 with two tasks and 33 with thirty.
struct Fixture : DruckFixture {
    Fixture() {
        zeitregeln::setzeUhr(QDateTime(kHeute, QTime(10, 0)));
        // The two registers are process-wide while a Fixture is built again for one test after
        // another, so the static flag keeps the registration to one time per run.
        static bool registriert = false;
        if (!registriert) {
            tagesuebersicht::registriere(Fensterregister::instanz(), Befehlsregister::instanz());
            registriert = true;
        }
        // Three kinds start switched on and two off. settingsStoredOnOkOnly relies on exactly this
        // mix, because it turns one of each round and expects the other three unchanged.
        setStamm2("Tgt", true);
        setStamm2("TgA", true);
        setStamm2("TgW", false);
        setStamm2("TgG", true);
        setStamm2("TgGA", false);
        datenbank("A1DAT").exec("UPDATE stammtermin SET TAZAOT = 1, AAZAOT = 1, TGebA = 0");
        db::Database& e = datenbank("ADRDAT");
        e.exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName) VALUES (2, 'Raum 2')");
        // The first appointment names resource 2, inserted just above; the second names 7, for
        // which nothing is inserted here, so both forms of the kind text occur. Only the first has
        // a message, which windowColoursFollowTheSettings expects as the note of the first row.
        e.exec("INSERT INTO TerminDev1 (Start, Finish, Caption, Location, Message, ResourceID) VALUES "
               "('2025-03-31T09:00:00', '2025-03-31T10:00:00', 'Besprechung', 'Büro', 'Unterlagen "
               "mitbringen', 2), "
               "('2025-03-31T14:00:00', '2025-03-31T15:00:00', 'Kundenbesuch', 'Köln', '', 7)");
        datenbank("ADRESSE").exec("INSERT INTO \"" + kDatei +
                                  "\" (Name, Vorname, GebDat, Adr1Lfdnr) VALUES "
                                  "('Adler', 'Anna', '1980-03-31', 1)");
    }
    ~Fixture() { zeitregeln::echteUhr(); }

    // `n` tasks running today: "Aufgabe <i, three digits>".
    static void aufgaben(int n) {
        db::Database& e = datenbank("ADRDAT");
        db::Database::Transaction tx(e);
        for (int i = 1; i <= n; ++i)
            e.exec("INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, Prio, Status) VALUES "
                   "('2025-03-31T08:00:00', '2025-03-31T18:00:00', ?, 'mittel', 'offen')",
                   {}, {QString("Aufgabe %1").arg(i, 3, 10, QChar('0'))});
        tx.commit();
    }
    // Counts the rows of the table behind the overview, which lets a test see after closing
    // whether they were kept (mode 0) or removed (mode 1).
    static qint64 zeilen() {
        return datenbank("A1DAT").scalar("SELECT COUNT(*) FROM TgUeSicht").toLongLong();
    }
};

// The overview of `tag` through its opener; `tun` runs while it is open.
int uebersicht(const QDate& tag, int modus, const std::function<void(TZeigTagesUebersicht1*)>& tun,
               DialogScript* script = nullptr) {
    // A script made here must live until zeige returns, since the modal window runs inside that
    // call. A caller that has to answer further dialogs, such as the choice of a print form,
    // passes its own script and the overview's handler is added to it. If the window does not
    // open, `tun` is not run and neither are the checks in it, which is why some tests set a flag
    // there.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on("TZeigTagesUebersicht1", [&](QDialog* d) { tun(static_cast<TZeigTagesUebersicht1*>(d)); });
    Fensterregister::Aufruf a;
    a.von = tag;
    // Mode 1 stands for the start of the program: atStart shows that it puts the title into the
    // empty-day message and empties the table afterwards, while mode 0 leaves the rows.
    a.tag = modus;
    a.datei = kDatei;
    return Fensterregister::instanz().zeige("TZeigTagesUebersicht1", a);
}

// Asks the model itself for the background of column 0, without reading pixels. A row without a
// colour gives an invalid QColor, because value<QColor>() of an empty variant is one.
QColor farbeDerZeile(TZeigTagesUebersicht1* w, int zeile) {
    return w->DBGrid1->model()
        ->data(w->DBGrid1->model()->index(zeile, 0), Qt::BackgroundRole)
        .value<QColor>();
}

// What the main window gives a command's handler, without a main window.
struct Kontext : Befehlskontext {
    QWidget* owner() override { return nullptr; }
    QString datei() const override { return kDatei; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return false; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

// Answers the form choice with its first entry. That needs a form registered beforehand, as the
// callers do with "Tag.lst"; printRights adds this answer twice because it presses two buttons.
void waehleVorlage(DialogScript& s) {
    s.on("DokuDruckvorlage1", [](QDialog* d) {
        d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

} // namespace

class TestTagesuebersichtFenster : public QObject {
    Q_OBJECT
private slots:
    void colourByKind_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("farbe"); // 0: none of the four
        QTest::newRow("appointment") << "Terminverwaltung" << 1;
        QTest::newRow("appointment with resource") << "Terminverwaltung, Raum 2" << 1;
        // The kind must be the word alone or the word followed by a comma: a matching beginning is
        // not enough, nor is a match in another case, as the row with the small first letter
        // shows.
        QTest::newRow("no comma") << "Terminverwaltung Raum 2" << 0;
        QTest::newRow("task") << "Aufgabenverwaltung" << 2;
        QTest::newRow("resubmission") << "Wiedervorlage" << 3;
        QTest::newRow("lower case") << "wiedervorlage" << 0;
        QTest::newRow("address birthday") << "Geburtstag-Adresse" << 4;
        QTest::newRow("contact birthday") << "Geburtstag-Ansprechpartner" << 4;
        QTest::newRow("other") << "alt" << 0;
    }
    void colourByKind() {
        QFETCH(QString, art);
        QFETCH(int, farbe);
        const tagesuebersicht::Farben f{0x0000FF, 0x00FF00, 0xFF0000, 0x80FFFF};
        const QColor c = tagesuebersicht::farbe(art, f);
        // Slot 0 is filler, so that the case number from the data serves as index. The four
        // colours differ, which makes a mix-up of two kinds visible: case 1 takes 0x0000FF, and
        // with red in the lowest byte that is pure red. Case 0 expects an invalid QColor, which is
        // not the same as black.
        const int werte[] = {0, f.termine, f.aufgaben, f.wiedervorlagen, f.geburtstage};
        QCOMPARE(c, farbe ? tagesuebersicht::ausFarbwert(werte[farbe]) : QColor());
    }

    // Appointments of both kind texts take TeC; a changed TeC shows at the next paint, without a new
    // build. The caption names the day, the note follows the row, the count stands below.
    void windowColoursFollowTheSettings() {
        Fixture f;
        Fixture::aufgaben(2);
        bool gezeigt = false;
        uebersicht(kHeute, 0, [&](TZeigTagesUebersicht1* w) {
            gezeigt = true;
            QCOMPARE(w->windowTitle(), QString("Tagesübersicht für den 31.03.2025"));
            QCOMPARE(w->GradientLabel2->text(), QString("Anz. Datensätze: 5"));
            QCOMPARE(w->DBRichEdit1->toPlainText(), QString("Unterlagen mitbringen"));
            // repaint() paints at once, whereas update() would only queue the event, so the
            // colours compared next come from a paint that has already happened.
            w->DBGrid1->view()->viewport()->repaint();
            // The colours as the settings are delivered: 0x00BBGGRR.
            QCOMPARE(farbeDerZeile(w, 0), QColor(0xC0, 0xE0, 0xFF));
            QCOMPARE(farbeDerZeile(w, 1), QColor(0xC0, 0xE0, 0xFF));
            QCOMPARE(farbeDerZeile(w, 2), QColor(0xC0, 0xFF, 0xC0));
            QCOMPARE(farbeDerZeile(w, 4), QColor(0xFF, 0xC0, 0xE0));
            SCREENSHOT_CHECK(w, "tagesuebersicht");
            DruckFixture::datenbank("A1DAT").exec("UPDATE stammtermin SET TeC = 8454143"); // 0x80FFFF
            w->DBGrid1->view()->viewport()->repaint();
            // 8454143 is 0x80FFFF: blue 0x80, green 0xFF, red 0xFF, hence QColor(0xFF, 0xFF,
            // 0x80). The task row after it must keep its colour, and the row count of 5 shows that
            // nothing was added by the second paint.
            QCOMPARE(farbeDerZeile(w, 1), QColor(0xFF, 0xFF, 0x80));
            QCOMPARE(farbeDerZeile(w, 2), QColor(0xC0, 0xFF, 0xC0));
            QCOMPARE(Fixture::zeilen(), qint64(5));
        });
        QVERIFY(gezeigt);
        // Only the start of the program empties the table behind it.
        QCOMPARE(Fixture::zeilen(), qint64(5));
    }

    // The window state is kept on close and taken at the next opening.
    void windowState() {
        Fixture f;
        // The order matters: the first pass expects a normal window, leaves it maximised and
        // closes it, and the second then expects it maximised and puts it back. TgUSicht holds the
        // reverse of the state, false for maximised, hence the !maximiert in both comparisons.
        for (const bool maximiert : {true, false}) {
            uebersicht(kHeute, 0, [&](TZeigTagesUebersicht1* w) {
                QCOMPARE(w->isMaximized(), !maximiert);
                if (maximiert)
                    w->showMaximized();
                else
                    w->showNormal();
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            });
            QCOMPARE(DruckFixture::datenbank("A1DAT").scalar("SELECT TgUSicht FROM a1stamm2").toBool(),
                     !maximiert);
        }
    }

    // "&OK" stores the five kinds; "&Abbruch", Esc and the close box store nothing.
    void settingsStoredOnOkOnly_data() {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<bool>("gespeichert");
        QTest::newRow("ok") << "ok" << true;
        QTest::newRow("cancel") << "abbruch" << false;
        QTest::newRow("escape") << "esc" << false;
        QTest::newRow("close box") << "close" << false;
    }
    void settingsStoredOnOkOnly() {
        QFETCH(QString, wie);
        QFETCH(bool, gespeichert);
        Fixture f;
        DialogScript s;
        s.on("TTagesUeEinstellung1", [&](QDialog* d) {
            auto* w = static_cast<TTagesUeEinstellung1*>(d);
            QVERIFY(w->cxCheckBox1->isChecked() && !w->cxCheckBox3->isChecked());
            // One kind goes from on to off and another from off to on, so a save that writes only
            // one direction would show, and so would a way of closing that stores by mistake.
            w->cxCheckBox1->setChecked(false);
            w->cxCheckBox3->setChecked(true);
            SCREENSHOT_CHECK(w, "tagesuebersicht_einstellung");
            if (wie == "ok") w->BtnOk1->click();
            if (wie == "abbruch") w->BtnAbr1->click();
            if (wie == "esc") QTest::keyClick(w->cxCheckBox2, Qt::Key_Escape);
            if (wie == "close") w->close();
        });
        Fensterregister::instanz().zeige("TTagesUeEinstellung1", nullptr);
        const tagesuebersicht::Arten a = tagesuebersicht::leseArten();
        QCOMPARE(a.termine, !gespeichert);
        QCOMPARE(a.wiedervorlagen, gespeichert);
        QVERIFY(a.aufgaben && a.adressGeb && !a.ansprechGeb);
    }

    // Esc after picking a day answers 0 and leaves today; Enter in the date moves on; "&OK" takes the day.
    void dayChoice_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QDate>("datum");
        QTest::newRow("escape") << false << 0 << kHeute;
        QTest::newRow("ok") << true << 1 << QDate(2025, 4, 2);
    }
    void dayChoice() {
        QFETCH(bool, ok);
        QFETCH(int, tag);
        QFETCH(QDate, datum);
        Fixture f;
        // A day that no case expects. kHeute can then be found in DatumVon afterwards only if the
        // dialog put it there, even on Esc.
        DatumVon = QDate(2000, 1, 1);
        DialogScript s;
        s.on("TTgUebersichtWahl1", [&](QDialog* d) {
            auto* w = static_cast<TTgUebersichtWahl1*>(d);
            QCOMPARE(w->DateTimePicker1->date(), kHeute);
            w->DateTimePicker1->setDate(QDate(2025, 4, 2));
            w->DateTimePicker1->setFocus();
            QTest::keyClick(w->DateTimePicker1, Qt::Key_Return);
            QVERIFY(w->isVisible());
            QVERIFY(!w->DateTimePicker1->hasFocus());
            SCREENSHOT_CHECK(w, "tagesuebersicht_tag");
            if (ok)
                w->BtnOk1->click();
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(Fensterregister::instanz().zeige("TTgUebersichtWahl1", nullptr), tag);
        QCOMPARE(DatumVon, datum);
    }

    // The command asks for the day and shows its overview; an empty day says so and shows nothing.
    void command() {
        Fixture f;
        Fixture::aufgaben(1);
        // kHeute has rows and 5 April has none. Both scripts are made anew in each pass, so
        // messages of the first day cannot count for the second, and `titel` stays null when no
        // overview opens.
        for (const QDate& tag : {kHeute, QDate(2025, 4, 5)}) {
            DialogScript s;
            MessageScript m;
            s.on("TTgUebersichtWahl1", [&](QDialog* d) {
                auto* w = static_cast<TTgUebersichtWahl1*>(d);
                w->DateTimePicker1->setDate(tag);
                w->BtnOk1->click();
            });
            QString titel;
            s.on("TZeigTagesUebersicht1", [&](QDialog* d) { titel = d->windowTitle(); });
            Kontext k;
            Befehlsregister::instanz().handler("agesbersicht1")(k);
            if (tag == kHeute) {
                QCOMPARE(titel, QString("Tagesübersicht für den 31.03.2025"));
                QCOMPARE(m.texts(), QStringList());
            } else {
                QCOMPARE(titel, QString());
                QCOMPARE(m.texts(), QStringList{"...es liegen keine Daten vor..."});
            }
        }
    }

    // At the start an empty day says so under its title; a full one is shown and emptied afterwards.
    void atStart() {
        Fixture f;
        MessageScript m;
        bool gezeigt = false;
        uebersicht(QDate(2025, 4, 5), 1, [&](TZeigTagesUebersicht1*) { gezeigt = true; });
        QVERIFY(!gezeigt);
        QCOMPARE(m.texts(), QStringList{"Tagesübersicht\n\n...es liegen keine Daten vor..."});
        uebersicht(kHeute, 1, [&](TZeigTagesUebersicht1* w) {
            gezeigt = true;
            QCOMPARE(w->tblDatei3.recordCount(), 3);
        });
        QVERIFY(gezeigt);
        QCOMPARE(Fixture::zeilen(), qint64(0));
    }

    // Two copies each from the first row with pages counted from 1; the row that did not fit is printed
    // again on the next page. Dates of the rows as short dates, the chosen day on every page.
    void printTwoCopies() {
        Fixture f;
        Fixture::aufgaben(30);
        DruckFixture::registriere("Tag.lst", 12);
        JobScript js;
        js.copies = 2;
        // The 20th attempt to print a row reports a full page. The program has to send that row
        // again, which gives 20 + 14 = 34 attempts for the first copy and 33 for the second, 67
        // together.
        js.fullOnFields = {20};
        RecordingJobs jobs(js);
        DialogScript s;
        waehleVorlage(s);
        uebersicht(
            kHeute, 0, [](TZeigTagesUebersicht1* w) { QTest::keyClick(w->DBGrid1->view(), Qt::Key_P); }, &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        const JobRecord& r = jobs.last();
        QVERIFY(r.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("Tag.lst") +
                                 ", 2048, 1, Drucken...)"));
        QStringList folge, seiten;
        for (const auto& p : r.printed) {
            // A field row is kept with its text, marked "!" when it did not fit; what is not a row
            // is a page, kept with its number and the chosen day.
            if (p.row)
                folge << p.values.value("Tagesuebersicht_Text2") + (p.result == 0 ? "" : "!");
            else
                seiten << p.values.value("Seite") + " " + p.values.value("Tagesuebersicht_Datum");
        }
        // 33 rows a copy, the 20th field row of the first copy once more.
        QCOMPARE(folge.size(), 67);
        // Index 19 is the refused 20th attempt and index 20 the same row on the next page. The
        // first copy fills indexes 0 to 33, so index 34 must be the first appointment with its
        // location "Büro" again.
        QCOMPARE(folge.at(19), folge.at(20) + "!");
        QCOMPARE(folge.at(0), QString("Büro"));
        QCOMPARE(folge.at(34), QString("Büro"));
        QCOMPARE(seiten, (QStringList{"1 31.03.2025", "2 31.03.2025", "1 31.03.2025"}));
        for (const auto& p : r.printed)
            if (p.row && p.values.value("Tagesuebersicht_Text2") == "Aufgabe 001") {
                QCOMPARE(p.values.value("Tagesuebersicht_Art"), QString("Aufgabenverwaltung"));
                QCOMPARE(p.values.value("Tagesuebersicht_Zeit"), QString("08:00:00"));
            }
    }

    // Print 33 and preview 34; nothing without rows or without a form.
    void printRights_data() {
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<QStringList>("laeufe");
        QTest::addColumn<QStringList>("meldungen");
        // Two messages, one for each button pressed, and no run. In the rows below, 2048 belongs
        // to the print button and 512 to the preview, listed in the order of the clicks.
        QTest::newRow("none") << QList<int>{} << QStringList{}
                              << QStringList(2, "Zugriff ist nicht erlaubt!");
        QTest::newRow("preview") << QList<int>{34} << QStringList{"512"}
                                 << QStringList{"Zugriff ist nicht erlaubt!"};
        QTest::newRow("both") << QList<int>{33, 34} << QStringList{"2048", "512"} << QStringList{};
    }
    void printRights() {
        QFETCH(QList<int>, rechte);
        QFETCH(QStringList, laeufe);
        QFETCH(QStringList, meldungen);
        Fixture f;
        DruckFixture::registriere("Tag.lst", 12);
        DruckFixture::anmelden(rechte);
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        waehleVorlage(s);
        waehleVorlage(s);
        uebersicht(
            kHeute, 0,
            [](TZeigTagesUebersicht1* w) {
                w->SpeedButton3->click();
                w->SpeedButton4->click();
            },
            &s);
        QCOMPARE(m.texts(), meldungen);
        QStringList gelaufen;
        for (const auto& r : jobs.records()) {
            const QStringList start = r->calls.filter("printWithBoxStart(");
            // Takes the third piece between the ", " marks: "printWithBoxStart(2, Tag.lst, 2048,
            // 1, Drucken...)" gives "2048". A path that itself held a comma and a blank would
            // shift the count. Jobs that never reached the start leave no entry.
            if (!start.isEmpty()) gelaufen << start.first().section(", ", 2, 2);
        }
        QCOMPARE(gelaufen, laeufe);
    }
};

// Runs the whole class under both test zones. The include below is needed because a class with
// Q_OBJECT is declared in this .cpp file.
ZWEI_ZONEN_MAIN(TestTagesuebersichtFenster)
#include "test_tagesuebersicht_fenster.moc"
