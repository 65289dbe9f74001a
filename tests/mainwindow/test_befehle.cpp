// The command tables of the main window: every command is a row with a right (or none) and an enable
// rule, placed once and reachable by its name; the key map; commands that wait for their window in
// the register; the guard that turns an escaping error into a message.
#include "MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Zugriff.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <stdexcept>

using namespace befehle;

namespace {

int g_laeufe = 0;
int g_fehlerArt = 0;

void wirf(TSeite01&) {
    ++g_laeufe;
    if (g_fehlerArt == 0) throw db::Error(QStringLiteral("database is locked"), 5);
    throw std::runtime_error("unerwartet");
}

const Befehl kWerfer{"Werfer1", "&Werfen...", keinRecht, wirf, Freigabe::Immer};

// A search dialog of the search subsystem, as it will register itself.
class Suchdialog : public ui::Form {
public:
    Suchdialog(QWidget* owner, const QString& name) : ui::Form(owner) { setObjectName(name); }
};

// The right of every command, as the system's description gives it (0: it asks none). Written from the
// rights tables of the command Parts, not from the rows: a row whose right differs is the fault.
struct SollRecht {
    const char* name;
    int recht;
};
// clang-format off
const SollRecht kSollRechte[] = {
    // log-in and log-out
    {"MDBeAn1", 0}, {"SpBtnBeArbAn1", 0}, {"MDBeAb1", 0}, {"SpBtnBeArbAb1", 0},
    // the other windows of the Misc menu and the duplicates
    {"Stammdaten1", 63}, {"NeuanlageAdresse1", 62}, {"Kopieren1", 62}, {"DoppelteAdressen1", 61},
    {"eMailEinstellungen1", 38}, {"DivMenBearbeiter1", 64}, {"MDZugriffsrechte1", 65}, {"PlzOrte1", 0},
    {"erminverwaltung1", 66}, {"SpBtnTermin1", 66}, {"MDivTermRes1", 66}, {"Aufgabenverwaltung1", 77},
    {"SpBtnAufgaben1", 77}, {"DivMenStunden1", 0}, {"SpBtnStunden1", 0},
    // address records, delete, copy to another file, hand-over, resubmission, clipboard
    {"neueHauptadresse1", 1}, {"SpBtnNew1", 1}, {"MBAdrChange1", 3}, {"SpBtnEdit1", 3}, {"MBAdrCopy1", 4},
    {"SpeedButton69", 0}, {"MBAdrDel1", 2}, {"SpBtnDel1", 2}, {"allesichtbarenHauptadressenlschen1", 2},
    {"MBADRZwAb1", 6}, {"aktuelleAdresse1", 67}, {"allesichtbarenAdressen1", 67},
    {"allesichtbarenAdressenohneNebendaten1", 67}, {"aktuelleAdressen1", 74}, {"allesichtbarenAdressen2", 74},
    {"MBWVL1", 7}, {"MBaktWVLDel1", 7}, {"SpeedButton20", 7},
    // flags
    {"Markierenumkehren1", 8}, {"alleMarkierungenumkehren1", 8}, {"alleMarkierungenzurcksetzen1", 8},
    {"Serienbriefmarkierungumkehren1", 8}, {"alleSerienbriefmarkierungumkehren1", 8},
    {"alleSerienbriefmarkierungzurcksetzen1", 8}, {"SerienbriefmarkierungfralleDatenstze1", 8},
    {"Sperreumkehren1", 8}, {"alleSperrenumkehren1", 8}, {"alleSperrenzurcksetzen1", 8},
    {"alleDatenstzesperren1", 8}, {"SerieneMailumkehren1", 8}, {"alleSerieneMailumkehrhren1", 8},
    {"alleSerieneMailzurcksetzen1", 8}, {"alleSerieneMaizurcksetzenl1", 8},
    // field contents: replace, add, reset
    {"nachGruppe1", 9}, {"Feld1", 9}, {"Dokumente1", 9}, {"nachGruppe2", 10}, {"Feld2", 10},
    {"nachGruppe3", 11}, {"Feld3", 11},
    // customer number and last visit
    {"MBAenderKd1", 12}, {"MBADRlBesu1", 0},
    // dialling, mail and web from the menu
    {"Fon11", 13}, {"Fon21", 13}, {"Mobil11", 13}, {"Mobil21", 13}, {"eMail11", 14}, {"eMail21", 14},
    {"Internet11", 15}, {"Internet21", 15},
    // ... and from the cards and the contact person: the Part asks none; by ruling they ask the rights of
    // the menu versions
    {"SpeedButton2", 13}, {"SpeedButton3", 13}, {"SpeedButton4", 13}, {"SpeedButton5", 13},
    {"SpeedButton6", 14}, {"SpeedButton7", 14}, {"SpeedButton8", 15}, {"SpeedButton9", 15},
    {"SpeedButton26", 15}, {"SpeedButton27", 15}, {"SpeedButton28", 14}, {"SpeedButton29", 14},
    // re-linking
    {"NebenSync1", 16},
    // resets and notices (no right); deleting contacts asks, by ruling, the right of the contacts tab
    {"FeldNotizfrallesichtbarenAdressenzurcksetzen1", 0}, {"FeldSonstigesfrallesichbarenAdressenzurcksetzen1", 0},
    // the contact persons' serial flags ask, by ruling, the right of the contact-person list
    {"SereineMailfralleAnsprechpartnersetzen1", 104}, {"SerienbrieffralleAnsprechpartnersetzen1", 104},
    {"laufendeNummersetzen1", 0}, {"ermindateizurcksetzen1", 0}, {"ermindateibereinigen1", 0},
    {"MBDTermLfdnr1", 0}, {"SpeedButton13", 0}, {"SpeedButton19", 0},
    {"KDelaktuelleAdresse1", 102}, {"DelAlleKont1", 102}, {"DelAlleMarkKont1", 102},
    // the buttons of the detail tabs and the note
    {"SpeedButton10", 101}, {"SpeedButton14", 101}, {"SpeedButton15", 101}, {"SpeedButton63", 101},
    {"SpeedButton66", 101}, {"SpeedButton17", 102}, {"SpeedButton61", 102}, {"SpeedButton62", 102},
    {"SpeedButton21", 104}, {"SpeedButton22", 104}, {"SpeedButton23", 104}, {"cxDBMemo2DblClick", 0},
    // address files, paths, own field names
    {"ffnen1", 43}, {"SpeedButton1", 43}, {"MDSchliess1", 0}, {"Neu1", 45}, {"Lschen1", 46},
    {"MDLeeren1", 47}, {"Umbenennen1", 48}, {"MDSetPfad1", 49}, {"eigeneFeldnamenndern1", 50}, {"MDFZurueck1", 52},
    // maintenance and exchange
    {"MDPrint1", 0}, {"SpBtnPrint1", 0}, {"eMailcenter1", 38}, {"SpBtneMail1", 38}, {"Datenimport1", 53},
    {"Datenexport1", 54}, {"DatenexportaktuelleDatei1", 55}, {"MDDAbgleich1", 69},
    {"Datenbankenkopieren1", 70}, {"Reorganisieren1", 71}, {"Datensicherung1", 72}, {"Datenrcksicherung1", 73},
    // help and quit
    {"HilfefrDesigner1", 0}, {"Handbuch2", 0}, {"SpBtnHilfe1", 0}, {"nachHausetelefonieren1", 0},
    {"Handbuch1", 0}, {"AnregungenFragen1", 0}, {"BestellPreisliste1", 0}, {"Information1", 0},
    {"Ende1", 0}, {"SpBtnEnde1", 0}, {"SofortEnde1", 0},
    // list views, sorting, bars
    {"allemarkierten1", 17}, {"allenichtmarkierten1", 17}, {"aallemarkierten1", 18}, {"allenichtmarkierten2", 18},
    {"allemarkierten2", 19}, {"allenichtmarkierten3", 19}, {"allemarkierten3", 20}, {"allenichtmarkierten4", 20},
    {"Wiedervorlage1", 21}, {"SpBtnWVl1", 21}, {"erfasstam1", 22}, {"gendertam1", 23}, {"Button1", 0},
    {"Sortierungzurcksetzen1", 0}, {"Buchstabenleiste1", 32}, {"FSuchLeiste1", 0},
    // the popup's view options
    {"SpeedButton18", 0}, {"SWSuchAWertVg1", 0}, {"SWSuchBWertVg1", 0}, {"SWZeigBearb1", 0},
    {"HintergrundfarbeListendarstellung1", 0}, {"Buchstabenleistezeigen1", 0}, {"PMSuchleiste1", 0},
    {"SWZDLeiste1", 0}, {"SWTerEr1", 0},
    // search, filter, SQL
    {"Suche1", 56}, {"SpBtnSuch1", 56}, {"PMSuchen1", 56}, {"SucheinverschiedenenFeldern1", 57},
    {"SuchenachDatum1", 58}, {"erfasstvon1", 59}, {"gendertvon1", 59}, {"SuchenachKundennummer1", 76},
    {"globaleSuche1", 0}, {"Filter1", 60}, {"SpBtnFilter1", 60}, {"PMFilter1", 60}, {"SQlEingabe1", 68},
    {"SpBtnSQL1", 68}, {"PMSQLEingabe1", 68},
    // views of related data, turnover, birthdays
    {"agesbersicht1", 75}, {"agesbersichtseinstellung1", 0}, {"UmsatzfrdieaktuelleAdresse1", 105},
    {"AnsprechpartnerfrdieaktuelleAdresse1", 104}, {"SpBtnAnsprechP1", 104},
    {"NebenadressefrdieaktuelleAdresse1", 103}, {"SpBtnNebenAdr1", 103}, {"Kontaktdaten1", 24},
    {"Dokumentdaten1", 25}, {"ermindaten1", 26}, {"Wiedervorlagedaten1", 27}, {"Umsatzdaten1", 105},
    {"Geburtstagsliste1", 28},
};
// clang-format on

QHash<QString, int> sollRechte() {
    QHash<QString, int> soll;
    for (const SollRecht& r : kSollRechte) {
        Q_ASSERT(!soll.contains(QLatin1String(r.name)));
        soll.insert(QLatin1String(r.name), r.recht);
    }
    return soll;
}

// The started window with the file "Kunden-Nord" open and listing Abel and Berg.
void zweiAdressen(MainWindowFixture& f) {
    f.w->FormActivate();
    CreateAdressDatei(QStringLiteral("Kunden-Nord"));
    f.w->OpenAdressDatei(QStringLiteral("Kunden-Nord"));
    f.w->datenbanken().TdbDatabase5.exec(R"(INSERT INTO "Kunden-Nord" (Name) VALUES ('Abel'), ('Berg'))");
    f.w->Button1Click();
}

} // namespace

class TestBefehle : public QObject {
    Q_OBJECT
private slots:
    void jederBefehlIstEineZeile() {
        MainWindowFixture f;
        QSet<QString> namen;
        for (const auto& tabelle : alleTabellen())
            for (const Befehl& z : tabelle) {
                const QString name = QLatin1String(z.name);
                QVERIFY2(!namen.contains(name), qPrintable(name));
                namen.insert(name);
                // A right that exists, or none.
                QVERIFY2(z.recht == keinRecht || !ZugriffsrechtFeld(quint16(z.recht)).isEmpty(), z.name);
                // Reachable by its object name, under its caption.
                auto* a = f.w->findChild<QAction*>(name);
                QVERIFY2(a, z.name);
                QCOMPARE(f.w->action(name), a);
                QCOMPARE(f.w->befehle().zeile(name), &z);
                QCOMPARE(a->text(),
                         name == "Button1" ? QString("Alle zeigen") : QString::fromUtf8(z.caption));
                QCOMPARE(a->isVisible(), !(z.art & kVerborgen));
                QCOMPARE(a->isCheckable(), bool(z.art & kHaken));
                // Without a handler a command stays inactive.
                if (!z.handler) QVERIFY2(!a->isEnabled() && !f.w->befehle().gebaut(name), z.name);
            }
        // Exactly the commands of the table of rights: none missing, none unknown.
        const QHash<QString, int> soll = sollRechte();
        for (const QString& n : namen)
            QVERIFY2(soll.contains(n), qPrintable(n + " fehlt in kSollRechte"));
        for (auto it = soll.cbegin(); it != soll.cend(); ++it)
            QVERIFY2(namen.contains(it.key()), qPrintable(it.key() + " ist keine Zeile"));

        // Every row sits exactly once in a menu, the tool bar or the popup menu; every entry there is
        // a row, a menu, a separator or a place for a widget.
        QHash<QString, int> plaetze;
        QSet<QString> menues;
        for (const Menue& m : kMenues)
            menues.insert(QLatin1String(m.name));
        for (const Menue& m : kMenues)
            for (const QString& e : QString::fromLatin1(m.eintraege).split(' ', Qt::SkipEmptyParts)) {
                if (e == "|" || e.startsWith('@')) continue;
                QVERIFY2(namen.contains(e) || menues.contains(e), qPrintable(e));
                ++plaetze[e];
            }
        for (const QString& n : namen)
            QVERIFY2(plaetze.value(n) == 1, qPrintable(n));
        for (const Menue& m : kMenues) {
            const QString name = QLatin1String(m.name);
            if (name == "MainMenu1" || name == "ToolBar1" || name == "PopupMenu1") continue;
            if (m.leiste) {
                // A panel of buttons, one for each of its commands; or the window's commands of keys
                // and the mouse.
                QCOMPARE(plaetze.value(name), 0);
                if (auto* panel = f.w->findChild<QWidget*>(name))
                    for (const QString& e : QString::fromLatin1(m.eintraege).split(' ', Qt::SkipEmptyParts)) {
                        auto* knopf = panel->findChild<QToolButton*>(e + "Knopf");
                        QVERIFY2(knopf && knopf->defaultAction() == f.w->action(e), qPrintable(e));
                    }
                continue;
            }
            QCOMPARE(plaetze.value(name), 1);
            QVERIFY(f.w->findChild<QMenu*>(name));
        }
    }

    // By keys alone: every menu of the menu bar, and every entry of one menu (submenus and the list's
    // popup menu too), has a letter of its own, so that Alt and the letter, then the entry's letter, run
    // exactly one entry.
    void jedesMenueNachBuchstaben() {
        MainWindowFixture f;
        const auto buchstabe = [](const QString& text) -> QChar {
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text[i] != '&') continue;
                if (text[i + 1] != '&') return text[i + 1].toLower();
                ++i;
            }
            return {};
        };
        QStringList fehler;
        // Hidden entries too: each keeps a letter of its own for the day it is shown. An entry goes
        // without one only where every letter of its text is already another entry's.
        const auto pruefe = [&](const QString& wo, const QList<QAction*>& eintraege) {
            QHash<QChar, QString> vergeben;
            QStringList ohne;
            for (QAction* a : eintraege) {
                if (a->isSeparator() || a->text().isEmpty()) continue;
                const QChar b = buchstabe(a->text());
                if (b.isNull()) {
                    ohne << a->text();
                    continue;
                }
                if (vergeben.contains(b))
                    fehler << QStringLiteral("%1: \"%2\" und \"%3\" teilen \"%4\"")
                                  .arg(wo, vergeben.value(b), a->text(), QString(b));
                else
                    vergeben.insert(b, a->text());
            }
            for (const QString& text : ohne)
                if (std::any_of(text.cbegin(), text.cend(), [&](QChar z) {
                        return z.isLetterOrNumber() && !vergeben.contains(z.toLower());
                    }))
                    fehler << QStringLiteral("%1: \"%2\" hat keinen Buchstaben").arg(wo, text);
        };
        QMenuBar* leiste = f.w->menuBar();
        QVERIFY(leiste);
        pruefe(QStringLiteral("Menüleiste"), leiste->actions());
        int menues = 0;
        std::function<void(QMenu*, const QString&)> gehe = [&](QMenu* m, const QString& wo) {
            ++menues;
            pruefe(wo, m->actions());
            for (QAction* a : m->actions())
                if (a->menu() && a->isVisible()) gehe(a->menu(), wo + QStringLiteral(" → ") + a->text());
        };
        for (QAction* a : leiste->actions())
            if (a->menu()) gehe(a->menu(), a->text());
        // The list's popup menu too.
        QMenu* popup = f.w->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(popup);
        gehe(popup, QStringLiteral("Kontextmenü der Liste"));
        QVERIFY(menues > 15);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
    }

    void tastenSindEineTabelle() {
        MainWindowFixture f;
        QHash<QString, QStringList> tasten; // key -> the commands of its row
        int befehle = 0;
        for (const Taste& t : kTasten) {
            const QString taste = QKeySequence(QString::fromLatin1(t.taste)).toString();
            QVERIFY2(!taste.isEmpty(), t.taste);
            QVERIFY2(!tasten.contains(taste), t.taste); // one row per key
            const QStringList namen = QString::fromLatin1(t.befehl).split('|');
            tasten.insert(taste, namen);
            befehle += namen.size();
            for (const QString& n : namen)
                QVERIFY2(f.w->action(n), t.befehl);
        }
        // No action carries a key the map does not give it; the list's keys are no shortcuts.
        for (const Taste& t : kTasten)
            if (t.bereich != Bereich::Fenster)
                befehle -= int(QString::fromLatin1(t.befehl).split('|').size());
        int mitTaste = 0;
        for (QAction* a : f.w->findChildren<QAction*>()) {
            if (a->shortcut().isEmpty()) continue;
            ++mitTaste;
            QVERIFY2(tasten.value(a->shortcut().toString()).contains(a->objectName()),
                     qPrintable(a->objectName()));
        }
        QCOMPARE(mitTaste, befehle);
        QCOMPARE(f.w->action("Ende1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Escape));
    }

    // F8 logs in while nobody is logged in and logs out while somebody is.
    void f8FolgtDerAnmeldung() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei(QStringLiteral("Kunden-Nord"));
        f.w->OpenAdressDatei(QStringLiteral("Kunden-Nord"));
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO a1bea (BName) VALUES ('Anna')");
        int anmeldungen = 0;
        Attrappen fenster;
        fenster.add("TGetBearbeiter1", [&](const Fensterregister::Aufruf&) {
            ++anmeldungen;
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(true);
            pro.fieldByName("PName").setAsString("Anna");
            pro.post();
            DialogErfolg = true;
            return 1;
        });
        f.w->EnableMenues();
        f.w->show();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        auto angemeldet = [] {
            DM1->tblPro1.first();
            return DM1->tblPro1.fieldByName("PwVor").asBoolean();
        };
        QVERIFY(!angemeldet());
        QTest::keyClick(f.w.get(), Qt::Key_F8);
        QCOMPARE(anmeldungen, 1);
        QVERIFY(angemeldet());
        QVERIFY(f.w->action("MDBeAb1")->isEnabled());
        QTest::keyClick(f.w.get(), Qt::Key_F8);
        QCOMPARE(anmeldungen, 1);
        QVERIFY(!angemeldet());
        QVERIFY(f.w->action("MDBeAn1")->isEnabled());
        QCOMPARE(f.w->schritte().filter("MDBeAb1Click").size(), 1);
    }

    // The list's key handler: each key runs its command while the list has the focus; modifiers other
    // than Alt do not count; the first card edit knows Esc only. Menu shortcuts are served first.
    void tastenDerListe_data() {
        QTest::addColumn<QString>("ort");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("modifikatoren");
        QTest::addColumn<QString>("befehl");
        const int ohne = Qt::NoModifier;
        QTest::newRow("Esc") << "Liste" << int(Qt::Key_Escape) << ohne << "SofortEnde1";
        QTest::newRow("Einfg") << "Liste" << int(Qt::Key_Insert) << ohne << "neueHauptadresse1";
        QTest::newRow("Entf") << "Liste" << int(Qt::Key_Delete) << ohne << "MBAdrDel1";
        QTest::newRow("Space") << "Liste" << int(Qt::Key_Space) << ohne << "Markierenumkehren1";
        QTest::newRow("Shift+Space") << "Liste" << int(Qt::Key_Space) << int(Qt::ShiftModifier)
                                     << "Markierenumkehren1";
        QTest::newRow("F2") << "Liste" << int(Qt::Key_F2) << ohne << "NebenSync1";
        QTest::newRow("F3") << "Liste" << int(Qt::Key_F3) << ohne << "SpeedButton18";
        QTest::newRow("F8 abgemeldet") << "Liste" << int(Qt::Key_F8) << ohne << "MDBeAn1";
        QTest::newRow("F11") << "Liste" << int(Qt::Key_F11) << ohne << "MBWVL1";
        QTest::newRow("F12 aus dem Menü") << "Liste" << int(Qt::Key_F12) << ohne << "MBWVL1";
        QTest::newRow("Alt+N") << "Liste" << int(Qt::Key_N) << int(Qt::AltModifier) << "cxDBMemo2DblClick";
        QTest::newRow("Alt+Q") << "Liste" << int(Qt::Key_Q) << int(Qt::AltModifier) << "Suche1";
        QTest::newRow("N ohne Alt") << "Liste" << int(Qt::Key_N) << ohne << "";
        QTest::newRow("Strg+Einfg aus dem Menü")
            << "Liste" << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "neueHauptadresse1";
        QTest::newRow("Strg+F12 nur Wiedervorlage")
            << "Liste" << int(Qt::Key_F12) << int(Qt::ControlModifier) << "MBaktWVLDel1";
        QTest::newRow("Alt+Esc fragt") << "Liste" << int(Qt::Key_Escape) << int(Qt::AltModifier) << "Ende1";
        QTest::newRow("Karte Esc") << "Karte" << int(Qt::Key_Escape) << ohne << "SofortEnde1";
        QTest::newRow("Karte Einfg") << "Karte" << int(Qt::Key_Insert) << ohne << "";
        QTest::newRow("Karte Space") << "Karte" << int(Qt::Key_Space) << ohne << "";
    }
    void tastenDerListe() {
        QFETCH(QString, ort);
        QFETCH(int, taste);
        QFETCH(int, modifikatoren);
        QFETCH(QString, befehl);
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        zweiAdressen(f);
        f.w->befehle().setAlleGebaut(true);
        QStringList gelaufen;
        // Menu shortcuts run through their actions: they count as well.
        f.w->befehle().setAttrappe([&](const Befehl& z) { gelaufen << QLatin1String(z.name); });
        f.w->show();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        QWidget* ziel = ort == "Liste" ? static_cast<QWidget*>(f.w->DBGrid1DBTableView1) : f.w->kartenEdit(1);
        if (ort == "Karte") f.w->cxPageControl1->setCurrentIndex(1);
        ziel->setFocus();
        QTest::keyClick(ziel, Qt::Key(taste), Qt::KeyboardModifiers(modifikatoren));
        QCOMPARE(gelaufen, befehl.isEmpty() ? QStringList() : QStringList{befehl});
        QVERIFY(f.w->isVisible());
        msgs.clear();
    }

    // Esc in the list ends the program at once: no quit question, and the shutdown steps run.
    void escBeendetOhneFrage() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        ui::testing::DialogScript dialoge;
        bool gefragt = false;
        dialoge.on("EndMeldung1", [&](QDialog*) { gefragt = true; });
        f.w->DBGrid1DBTableView1->setFocus();
        QTest::keyClick(f.w->DBGrid1DBTableView1, Qt::Key_Escape);
        QVERIFY(!gefragt);
        QVERIFY(!f.w->isVisible());
        QVERIFY(f.w->schritte().contains("ResetAnmeldung"));
        QVERIFY(!DM1);
    }

    // The right check of every command, as the gate asks it: nobody logged in grants all; an editor
    // with the right runs the command; without it "Zugriff ist nicht erlaubt!" and nothing runs; an
    // editor without a rights row is refused silently. Commands without a right always run.
    void rechtJedesBefehls() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        zweiAdressen(f);
        DM1->tblAdresse1.refresh();
        msgs.clear();
        db::Database& d3 = f.w->datenbanken().TdbDatabase3;
        d3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Eva')");
        QStringList alle;
        for (const Zugriffsrecht& r : Zugriffsrechte())
            alle << QStringLiteral("\"%1\" = 1").arg(QLatin1String(r.feld));
        d3.exec("UPDATE zugr1 SET " + alle.join(", "));
        DM1->tblZgr3.refresh();
        const auto melde = [](bool vor, const QString& name) {
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(vor);
            pro.fieldByName("PName").setAsString(name);
            pro.post();
        };
        QString gelaufen;
        f.w->befehle().setAttrappe([&](const Befehl& z) { gelaufen = QLatin1String(z.name); });
        const auto laufe = [&](const Befehl& z) {
            gelaufen.clear();
            msgs.clear();
            f.w->befehle().fuehreAus(z);
            return gelaufen == QLatin1String(z.name);
        };
        enum Fall { Abgemeldet, MitRecht, OhneRecht, OhneZeile };
        // The expected right comes from the table of rights, never from the row: switching off the
        // right the Parts name must stop the command.
        const QHash<QString, int> soll = sollRechte();
        int geprueft = 0;
        for (const auto& tabelle : alleTabellen())
            for (const Befehl& z : tabelle) {
                QVERIFY2(soll.contains(QLatin1String(z.name)), z.name);
                const int recht = soll.value(QLatin1String(z.name));
                QVERIFY2(z.recht == recht, qPrintable(QStringLiteral("%1: Recht %2, erwartet %3")
                                                          .arg(QLatin1String(z.name))
                                                          .arg(z.recht)
                                                          .arg(recht)));
                for (Fall fall : {Abgemeldet, MitRecht, OhneRecht, OhneZeile}) {
                    const QString feld = ZugriffsrechtFeld(quint16(recht));
                    melde(fall != Abgemeldet, fall == OhneZeile ? "Otto" : "Eva");
                    if (fall == OhneRecht && recht != keinRecht) {
                        d3.exec(QStringLiteral("UPDATE zugr1 SET \"%1\" = 0").arg(feld));
                        DM1->tblZgr3.refresh();
                    }
                    const bool lief = laufe(z);
                    const bool erlaubt = recht == keinRecht || fall == Abgemeldet || fall == MitRecht;
                    const QString fallText =
                        QStringLiteral("%1, Fall %2").arg(QLatin1String(z.name)).arg(fall);
                    QVERIFY2(lief == erlaubt, qPrintable(fallText));
                    QCOMPARE(msgs.texts(), fall == OhneRecht && !erlaubt
                                               ? QStringList{"Zugriff ist nicht erlaubt!"}
                                               : QStringList());
                    if (fall == OhneRecht && recht != keinRecht) {
                        d3.exec(QStringLiteral("UPDATE zugr1 SET \"%1\" = 1").arg(feld));
                        DM1->tblZgr3.refresh();
                    }
                    ++geprueft;
                }
            }
        QCOMPARE(geprueft, 4 * int(soll.size()));
    }

    // The gate's order: the right before the row's condition, the handler, then the window is brought
    // up to date.
    void torReihenfolge() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei(QStringLiteral("Kunden-Nord"));
        f.w->OpenAdressDatei(QStringLiteral("Kunden-Nord"));
        f.w->Button1Click();
        msgs.clear();
        static int laeufe = 0;
        laeufe = 0;
        // Appends an address behind the list's back; the gate refreshes list and commands afterwards.
        const Befehl neu{"Probe1",
                         "Probe",
                         1,
                         [](TSeite01& w) {
                             ++laeufe;
                             w.datenbanken().TdbDatabase5.exec(
                                 R"(INSERT INTO "Kunden-Nord" (Name) VALUES ('Abel'))");
                         },
                         Freigabe::Immer,
                         nullptr,
                         nullptr,
                         0,
                         nullptr,
                         listeNichtLeer,
                         kEnableMenues | kListeNeu | kListeFokus};
        const Befehl ohneBedingung{"Probe2", "Probe", 1,       neu.handler, Freigabe::Immer,          nullptr,
                                   nullptr,  0,       nullptr, listeOffen,  kEnableMenues | kListeNeu};
        f.w->befehle().fuehreAus(neu); // the list is empty: nothing
        QCOMPARE(laeufe, 0);
        f.w->befehle().fuehreAus(ohneBedingung);
        QCOMPARE(laeufe, 1);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 1);
        QCOMPARE(AnzahlAdressen, 1);
        QVERIFY(ListeNichtLeer);
        // A refused right speaks before the condition is looked at.
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Eva')");
        DM1->tblZgr3.refresh();
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Eva");
        pro.post();
        DM1->tblQAdresse1.close();
        f.w->befehle().fuehreAus(neu);
        QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(laeufe, 1);
    }

    // A row naming a handler of the handler register: inactive until a library registers it; then it
    // runs through the gate (right, condition, the steps afterwards) and sees the window only as its
    // command context.
    void registrierterHandlerLaeuftDurchSeineZeile() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        zweiAdressen(f);
        msgs.clear();
        const Befehl zeile{"Probe3", "Probe", 1,       "Probe3",       Freigabe::Immer,          nullptr,
                           nullptr,  0,       nullptr, listeNichtLeer, kEnableMenues | kListeNeu};
        QAction* a = f.w->befehle().registriere(zeile, f.w.get());
        QVERIFY(!a->isEnabled() && !f.w->befehle().gebaut("Probe3"));
        a->trigger();
        QVERIFY(msgs.texts().isEmpty());

        int laeufe = 0;
        QString datei;
        std::vector<qint64> schluessel;
        Befehlsregister::instanz().add("Probe3", [&](Befehlskontext& k) {
            ++laeufe;
            datei = k.datei();
            schluessel = k.gelisteteSchluessel();
            QCOMPARE(k.owner(), static_cast<QWidget*>(f.w.get()));
            QCOMPARE(k.aktuellerSchluessel(), DM1->tblQAdresse1.currentKey());
            // Written behind the list's back: the gate reads the list again afterwards.
            f.w->datenbanken().TdbDatabase5.exec(R"(INSERT INTO "Kunden-Nord" (Name) VALUES ('Cramer'))");
        });
        QVERIFY(a->isEnabled() && f.w->befehle().gebaut("Probe3"));
        a->trigger();
        QCOMPARE(laeufe, 1);
        QCOMPARE(datei, QStringLiteral("Kunden-Nord"));
        QCOMPARE(schluessel.size(), size_t(2));
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 3);
        QCOMPARE(AnzahlAdressen, 3);

        // Without the right the handler does not run.
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Eva')");
        DM1->tblZgr3.refresh();
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Eva");
        pro.post();
        a->trigger();
        QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(laeufe, 1);

        Befehlsregister::instanz().remove("Probe3");
        QVERIFY(!a->isEnabled() && !f.w->befehle().gebaut("Probe3"));
    }

    // The tables a command opens for its dialog are closed however it ends; a table that cannot be
    // opened says so and opens nothing further.
    void tabellenWerdenGeschlossen() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei(QStringLiteral("Kunden-Nord"));
        f.w->OpenAdressDatei(QStringLiteral("Kunden-Nord"));
        msgs.clear();
        try {
            Tabellen t;
            QVERIFY(t.oeffneNeben(DM1->tblTable2, "do"));
            QCOMPARE(DM1->tblTable2.tableName(), QString("Kunden-Norddo"));
            QVERIFY(t.oeffne(DM1->tblBearb1, "ADRDAT", "a1bea"));
            throw std::runtime_error("Abbruch");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!DM1->tblTable2.active());
        QVERIFY(!DM1->tblBearb1.active());
        QVERIFY(DM1->tblTable2.databaseName().isEmpty());
        {
            Tabellen t;
            QVERIFY(!t.oeffneNeben(DM1->tblTable2, "xx"));
        }
        QCOMPARE(msgs.texts(), QStringList{"Datei Kunden-Nordxx nicht gefunden"});
    }

    // A command whose window is not registered stays inactive; it becomes active when the window
    // comes, and inactive again when it goes.
    void befehlWartetAufSeinFenster() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        msgs.clear(); // the start's note that no file is open
        QAction* a = f.w->action("Kontaktdaten1");
        QVERIFY(!Fensterregister::instanz().contains("TZeigAllKdKontakt1"));
        QVERIFY(!a->isEnabled());
        {
            Attrappen fenster;
            fenster.add("TZeigAllKdKontakt1", [](const Fensterregister::Aufruf&) { return 0; });
            QVERIFY(a->isEnabled());
            QVERIFY(f.w->befehle().gebaut("Kontaktdaten1"));
        }
        QVERIFY(!a->isEnabled());
        // A command that needs several windows waits for all of them.
        Attrappen fenster;
        fenster.add("TGetGebMonat1", [](const Fensterregister::Aufruf&) { return -1; });
        QVERIFY(!f.w->action("Geburtstagsliste1")->isEnabled());
        fenster.add("TZeigGebDaten1", [](const Fensterregister::Aufruf&) { return 0; });
        QVERIFY(f.w->action("Geburtstagsliste1")->isEnabled());
    }

    // The two editor searches share one right.
    void bearbeitersucheRecht() {
        MainWindowFixture f;
        QCOMPARE(f.w->befehle().zeile("erfasstvon1")->recht, 59);
        QCOMPARE(f.w->befehle().zeile("gendertvon1")->recht, 59);
    }

    // A command that throws shows the German error box; the window runs on, and the quit question
    // afterwards still runs the shutdown steps.
    void fehlerImBefehlWirdGemeldet() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        msgs.clear(); // the start's note that no file is open
        QAction* a = f.w->befehle().registriere(kWerfer, f.w.get());
        QCOMPARE(a->objectName(), QString("Werfer1"));
        g_laeufe = 0;
        g_fehlerArt = 0;
        a->trigger();
        g_fehlerArt = 1;
        a->trigger();
        QCOMPARE(g_laeufe, 2);
        QCOMPARE(msgs.shown().size(), 2);
        for (const auto& m : msgs.shown())
            QCOMPARE(m.type, ui::MsgType::Error);
        QVERIFY(msgs.texts()[0].startsWith("Der Befehl „Werfen“ wurde abgebrochen: Die Daten sind gerade von "
                                           "einem anderen Arbeitsplatz gesperrt."));
        QCOMPARE(msgs.shown()[0].details, "database is locked");
        QCOMPARE(msgs.shown()[1].details, "unerwartet");
        QVERIFY(f.w->isVisible());
        QVERIFY(DM1);

        f.w->clearSchritte();
        ui::testing::DialogScript dialoge;
        dialoge.on("EndMeldung1", [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        f.w->action("Ende1")->trigger();
        QVERIFY(!f.w->isVisible());
        QVERIFY(!DM1);
        for (const char* s :
             {"FormClose", "SaveListenLayout", "ResetAnmeldung", "KBox", "WsState", "FreeDatenmodul1"})
            QVERIFY2(f.w->schritte().contains(s), s);
    }

    // A refused right ends the command before its handler; a precondition that fails says nothing.
    void rechtUndVorbedingungVorDemHandler() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        msgs.clear(); // the start's note that no file is open
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Eva')");
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Eva");
        pro.post();
        Attrappen fenster;
        int gezeigt = 0;
        for (const char* d : {"TISuche2", "TTeilSuche2"})
            fenster.add(d, [&](const Fensterregister::Aufruf&) { return ++gezeigt; });
        // The handlers are the search library's; stand-ins here.
        for (const char* b : {"Suche1", "SucheinverschiedenenFeldern1"})
            Befehlsregister::instanz().add(b, [&](Befehlskontext&) { ++gezeigt; });
        // No list: the search in several fields stops silently before its right.
        f.w->befehle().fuehreAus("SucheinverschiedenenFeldern1");
        QVERIFY(msgs.texts().isEmpty());
        // The simple search asks its right first.
        f.w->befehle().fuehreAus("Suche1");
        QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(gezeigt, 0);
        for (const char* b : {"Suche1", "SucheinverschiedenenFeldern1"})
            Befehlsregister::instanz().remove(b);
    }
};

QTEST_MAIN(TestBefehle)
#include "test_befehle.moc"
