// "Daten&import..." and "Datene&xport..." through the command table of a main window on a real data
// folder: the notice, the host, the wizard's pages and the export dialog driven through the dialog
// seams, the rows read back from the address file and the file read back from the disk.
#include "mainwindow/MainWindowFixture.h"

#include "addresses/AdrNebenAdr1.h"
#include "addresses/Registrierung.h"
#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "exchange/EMSExport1.h"
#include "exchange/EMSImport1.h"
#include "exchange/ImpHinweis1.h"
#include "exchange/Registrierung.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/exchange/ExportDialog.h"
#include "platform/exchange/ImportWizard.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Each name but one has an umlaut and the last an ß, so a wrong encoding on either way changes the
// text. Rows take them in turn by i % 5.
const QStringList kOrte{"Köln", "München", "Düsseldorf", "Öhringen", "Straßburg"};
// Rows present before an import or export. They make it visible whether new link numbers start at
// 26 and whether an export covers old rows as well as new ones.
constexpr int kVorhanden = 25;
constexpr int kZeilen = 400;

// A different date for each row: row 0 is 01.01.1950, row 1 is 23.02.1950 and row 399 is
// 25.11.2007.
QDate gebDat(int i) {
    return QDate(1950, 1, 1).addDays(i * 53);
}
// The half is exact in binary, so the value can be compared without a tolerance after its way
// through text. From row 1 on the German form needs both separators: 1000.5 becomes "1.000,50".
double umsatz(int i) {
    return i * 1000.0 + 0.5;
}

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    ui::testing::DialogScript dialoge;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei("Kunden");
        // Addresses the file holds already, numbered as the program numbers them.
        d5().begin(true);
        for (int i = 1; i <= kVorhanden; ++i)
            d5().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (:n, :a)",
                      {{":n", QString("Bestand %1").arg(i)}, {":a", i}});
        d5().commit();
        // The counter holds the last number given out. The rows above were numbered by hand, so it
        // has to be raised to 25 as well, or an import would start with numbers already in use.
        w->datenbanken().TdbDatabase4.exec("UPDATE Kundennr SET Nummer = :n", {{":n", kVorhanden}});
        w->OpenAdressDatei("Kunden");
        msgs.clear();
    }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    // -1 stands for "no list open", which a count of 0 could not tell from an open but empty list.
    int adressenInDerListe() const {
        return DM1 && DM1->tblQAdresse1.active() ? int(DM1->tblQAdresse1.recordCount()) : -1;
    }
};

// A CSV file as another program writes it: UTF-8 with BOM, ";" between the fields, a header row with
// the field names in other case, German numbers, dates and booleans, "Null" for an empty value, a
// quoted field holding the delimiter.
QByteArray csvDatei() {
    const QLocale de(QLocale::German, QLocale::Germany);
    QByteArray b = "\xEF\xBB\xBF";
    b += "name;VORNAME;Ort;Plz;gebdat;Umsatz;Marke;strasse\r\n";
    for (int i = 0; i < kZeilen; ++i) {
        // Rows 0, 97, 194, 291 and 388 carry the word Null in place of a town; the import has to
        // turn it into an empty field.
        const QString ort = i % 97 == 0 ? QStringLiteral("Null") : kOrte[i % kOrte.size()];
        // The first arg() fills both places marked %1. Row 1 reads: Müller-Lüdenscheidt
        // 1;Jürgen;München;10001;23.02.1950;1.000,50;True;"Hauptstraße 1; Hinterhaus". Without the
        // quotes the last field would split in two at its semicolon.
        b += QStringLiteral("Müller-Lüdenscheidt %1;Jürgen;%2;%3;%4;%5;%6;\"Hauptstraße %1; Hinterhaus\"\r\n")
                 .arg(i)
                 .arg(ort)
                 .arg(10000 + i)
                 .arg(gebDat(i).toString("dd.MM.yyyy"))
                 .arg(de.toString(umsatz(i), 'f', 2))
                 .arg(i % 2 ? "True" : "False")
                 .toUtf8();
    }
    return b;
}

} // namespace

class TestAustauschBefehle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registriereAddresses(Fensterregister::instanz(), Befehlsregister::instanz());
        registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz());
    }

    // The notice, the host, the wizard's pages; the rows land in the file with their values as typed
    // in German and get link numbers after the file's own.
    void importUeberDasMenue() {
        Fixture f;
        const QString pfad = f.path("adressen.csv");
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(csvDatei());
        datei.close();
        QVERIFY(f.w->action("Datenimport1")->isEnabled());

        // The handlers are all set up before the command, since the notice, the host and the
        // wizard open one out of the other within that single call.
        f.dialoge.on("ImpHinweis1", [](QDialog* d) { static_cast<TImpHinweis1*>(d)->cxButton1->click(); });
        f.dialoge.on("EMSImport1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Import in Datei Kunden"));
            static_cast<TEMSImport1*>(d)->Button2->click();
        });
        // Collected inside the handler and compared after the command: a failing QCOMPARE in a
        // lambda leaves only the lambda, not the test function.
        QStringList zuordnung;
        f.dialoge.on("ImportWizard", [&](QDialog* d) {
            auto* a = static_cast<exchange::ImportWizard*>(d);
            a->EditFile->setText(pfad);
            a->next();
            // Only the first five characters are compared, so the entry may say more after the
            // name of the encoding. The handler chose nothing here: encoding and header row must
            // have been recognised from the file.
            QCOMPARE(a->ComboEncoding->currentText().left(5), QString("UTF-8"));
            QVERIFY(a->CheckHeaderRow->isChecked());
            a->next();
            for (int r = 0; r < a->TableMapping->rowCount(); ++r)
                zuordnung << qobject_cast<QComboBox*>(a->TableMapping->cellWidget(r, 1))->currentText();
            a->next();
            // On the last page an empty error label means that the wizard found the mapping and
            // the values acceptable; only then is it accepted.
            QCOMPARE(a->LabelError->text(), QString());
            a->accept();
        });
        f.befehl("Datenimport1");

        // The fields under the names the list and the forms give them.
        QCOMPARE(zuordnung, (QStringList{"Name", "Vorname", "Ort", "Plz", "Geburtsdatum", "Umsatz",
                                         "Markierung", "Straße"}));
        // The additional parentheses keep the preprocessor from taking the commas in the braces as
        // separators between macro arguments.
        QCOMPARE(f.dialoge.opened(), (QStringList{"ImpHinweis1", "EMSImport1", "ImportWizard"}));
        QCOMPARE(
            f.msgs.texts(),
            (QStringList{"400 Zeilen wurden importiert.\n400 Adressen haben eine neue Kundennummer erhalten.",
                         "Nach dem Import werden noch die Kennzahlen für die Nebendaten eingetragen,\n"
                         " was ein wenig Zeit in Anspruch nehmen kann.\n\n"}));
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM Kunden").toInt(), kVorhanden + kZeilen);
        // The open list must show the new rows without being reopened by the test: 25 + 400 = 425.
        QCOMPARE(f.adressenInDerListe(), kVorhanden + kZeilen);

        // Every row as the file gave it.
        auto q = std::make_unique<db::Query>();
        q->setDatabaseName("ADRESSE");
        q->setSql("SELECT * FROM Kunden WHERE Lfdnr > :v ORDER BY Lfdnr");
        // Keys up to 25 belong to the fixture's rows. Read in key order, the rest must follow the
        // lines of the file, so the running i can recompute each expected value.
        q->bindValue(":v", kVorhanden);
        q->open();
        int i = 0;
        QSet<qint64> nummern;
        for (q->first(); !q->eof(); q->next(), ++i) {
            const QString zeile = QString::number(i);
            QCOMPARE(q->fieldByName("Name").asString(), "Müller-Lüdenscheidt " + zeile);
            QCOMPARE(q->fieldByName("Vorname").asString(), QString("Jürgen"));
            QCOMPARE(q->fieldByName("Ort").asString(), i % 97 == 0 ? QString() : kOrte[i % kOrte.size()]);
            QCOMPARE(q->fieldByName("Plz").asString(), QString::number(10000 + i));
            QCOMPARE(q->fieldByName("GebDat").asDate(), gebDat(i));
            QCOMPARE(q->fieldByName("Umsatz").asFloat(), umsatz(i));
            QCOMPARE(q->fieldByName("Marke").asBoolean(), bool(i % 2));
            QCOMPARE(q->fieldByName("Strasse").asString(), "Hauptstraße " + zeile + "; Hinterhaus");
            nummern << q->fieldByName("Adr1Lfdnr").asLargeInt();
        }
        QCOMPARE(i, kZeilen);
        // Numbered after the file's own, each number once.
        QCOMPARE(nummern.size(), kZeilen);
        // 400 different numbers with 26 as the smallest and 425 as the largest leave no gap: the
        // import used exactly 26 to 425.
        QCOMPARE(*std::min_element(nummern.cbegin(), nummern.cend()), qint64(kVorhanden + 1));
        QCOMPARE(f.d5().scalar("SELECT MAX(Adr1Lfdnr) FROM Kunden").toLongLong(),
                 qint64(kVorhanden + kZeilen));
        QCOMPARE(f.dialoge.unhandled(), QStringList());
    }

    // A value that is no date: nothing is written, the message names the line and the column, and the
    // file's numbering is not started.
    void importMitFehlerSchreibtNichts() {
        Fixture f;
        QByteArray b = csvDatei();
        b += "Meier;Anna;Bonn;53111;31.02.2024;1,00;False;\r\n";
        const QString pfad = f.path("fehler.csv");
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(b);
        datei.close();
        // Switches the notice off, so the command goes straight to the host; the list of opened
        // dialogs below starts with EMSImport1 for that reason.
        f.setStamm2("ImpMsg", false);
        f.dialoge.on("EMSImport1", [](QDialog* d) { static_cast<TEMSImport1*>(d)->Button2->click(); });
        f.dialoge.on("ImportWizard", [&](QDialog* d) {
            auto* a = static_cast<exchange::ImportWizard*>(d);
            a->EditFile->setText(pfad);
            a->next();
            a->next();
            a->next();
            a->accept();
        });
        f.befehl("Datenimport1");
        QCOMPARE(f.dialoge.opened(), (QStringList{"EMSImport1", "ImportWizard"}));
        QCOMPARE(f.msgs.texts().size(), 1);
        const QString text = f.msgs.texts().first();
        QVERIFY2(text.contains("fehler.csv") && text.contains("Zeile 402, Spalte 5") &&
                     text.contains("31.02.2024") && text.endsWith("Es wurde nichts importiert."),
                 qPrintable(text));
        QCOMPARE(f.msgs.shown().first().type, ui::MsgType::Error);
        // Still 25: the 400 valid rows before the bad line must not stay in the file either.
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM Kunden").toInt(), kVorhanden);
    }

    // The file picked, the host, the dialog set to CSV: the whole main table lands in the file, with
    // its values in German forms.
    void exportUeberDasMenue() {
        Fixture f;
        // With a second address file beside Kunden the entry has to be picked by its name and not
        // by its position.
        CreateAdressDatei("Andere");
        f.d5().begin(true);
        for (int i = 0; i < kZeilen; ++i)
            f.d5().exec("INSERT INTO Kunden (Name, Ort, GebDat, Umsatz, Marke) VALUES (:n, :o, :g, :u, :m)",
                        {{":n", QString("Größe %1").arg(i)},
                         {":o", kOrte[i % kOrte.size()]},
                         {":g", gebDat(i)},
                         {":u", umsatz(i)},
                         {":m", bool(i % 2)}});
        f.d5().commit();
        const QString pfad = f.path("aus.csv");
        f.dialoge.on("THolExportFile1", [](QDialog* d) {
            auto* liste = d->findChild<QListWidget*>("ListBox1");
            // The exact match leaves out longer names that merely contain "Kunden"; exactly one
            // entry may remain.
            const auto treffer = liste->findItems("Kunden", Qt::MatchExactly);
            QCOMPARE(treffer.size(), 1);
            liste->setCurrentItem(treffer.first());
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        f.dialoge.on("EMSExport1", [](QDialog* d) {
            auto* h = static_cast<TEMSExport1*>(d);
            QCOMPARE(h->windowTitle(), QString("Export von Kunden"));
            QCOMPARE(h->Edit1->text(), QString("Kunden"));
            h->BitBtn1->click();
        });
        f.dialoge.on("ExportDialog", [&](QDialog* d) {
            auto* e = static_cast<exchange::ExportDialog*>(d);
            // Looks the entry up by its format value, so the test does not depend on the order of
            // the formats in the box.
            e->ComboFormat->setCurrentIndex(e->ComboFormat->findData(int(exchange::ExportFormat::Csv)));
            e->EditFile->setText(pfad);
            e->BtnExport->click();
        });
        f.befehl("Datenexport1");
        QCOMPARE(f.dialoge.opened(), (QStringList{"THolExportFile1", "EMSExport1", "ExportDialog"}));
        // 25 rows of the fixture and the 400 inserted here.
        QCOMPARE(f.msgs.texts(), QStringList{"425 Zeilen wurden in die Datei aus.csv exportiert."});

        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QByteArray inhalt = datei.readAll();
        QVERIFY(inhalt.startsWith("\xEF\xBB\xBF"));
        // The three BOM bytes are cut off first; otherwise they would stick to the first column
        // name and indexOf could miss it.
        const QStringList zeilen =
            QString::fromUtf8(inhalt.mid(3)).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), 1 + kVorhanden + kZeilen);
        const QStringList kopf = zeilen.first().split(';');
        // Columns are found by their header names, since their order is not fixed here. A missing
        // one gives -1, which the check below catches before it is used as an index.
        const int name = kopf.indexOf("Name"), ort = kopf.indexOf("Ort"), geb = kopf.indexOf("GebDat"),
                  ums = kopf.indexOf("Umsatz"), marke = kopf.indexOf("Marke");
        QVERIFY(name >= 0 && ort >= 0 && geb >= 0 && ums >= 0 && marke >= 0);
        const QLocale de(QLocale::German, QLocale::Germany);
        for (int i = 0; i < kZeilen; ++i) {
            // Skips the header and the 25 older rows, so zeilen[26] is "Größe 0". Splitting at
            // each semicolon works because none of the exported values contains one; the size
            // check would show a row that breaks this.
            const QStringList z = zeilen[1 + kVorhanden + i].split(';');
            QCOMPARE(z.size(), kopf.size());
            QCOMPARE(z[name], QString("Größe %1").arg(i));
            QCOMPARE(z[ort], kOrte[i % kOrte.size()]);
            QCOMPARE(z[geb], gebDat(i).toString("dd.MM.yyyy"));
            QCOMPARE(z[ums], de.toString(umsatz(i), 'f', 2));
            // The export writes the booleans in lower case, while the import file above has them
            // as "True" and "False".
            QCOMPARE(z[marke], QString(i % 2 ? "true" : "false"));
        }
        QCOMPARE(f.dialoge.unhandled(), QStringList());
    }

    // The secondary-address list of the current address, opened through its menu command, exports the
    // file's whole secondary-address table, the rows of other addresses included.
    void nebenadressenExport() {
        Fixture f;
        db::Database& d4 = f.w->datenbanken().TdbDatabase4;
        d4.begin(true);
        // The rows are dealt out to addresses 1 to 5 in turn, 80 to each. The placeholder :a is
        // bound once and fills both link columns.
        for (int i = 0; i < kZeilen; ++i)
            d4.exec(
                "INSERT INTO KundenNn (Firma1, Ort, Adr1Lfdnr, KdLfdnr) VALUES (:f, :o, :a, :a)",
                {{":f", QString("Filiale %1").arg(i)}, {":o", kOrte[i % kOrte.size()]}, {":a", 1 + i % 5}});
        d4.commit();
        // Makes address 1 current, so the list that opens can show only its 80 rows while the
        // table holds 400.
        QVERIFY(DM1->tblQAdresse1.locate("Name", "Bestand 1"));
        const QString pfad = f.path("neben.csv");
        // Starts at a value that zeilen() would not give for an empty list, so a handler that did
        // not run is noticed.
        int gelistet = -1;
        f.dialoge.on("AdrNebenAdr1", [&](QDialog* d) {
            auto* l = static_cast<TAdrNebenAdr1*>(d);
            gelistet = l->zeilen();
            l->SpBtnExport1->click();
        });
        f.dialoge.on("EMSExport1", [](QDialog* d) {
            auto* h = static_cast<TEMSExport1*>(d);
            QCOMPARE(h->windowTitle(), QString("Export von Nebenadresse"));
            QCOMPARE(h->Edit1->text(), QString("KundenNn"));
            h->BitBtn1->click();
        });
        f.dialoge.on("ExportDialog", [&](QDialog* d) {
            auto* e = static_cast<exchange::ExportDialog*>(d);
            e->EditFile->setText(pfad);
            e->BtnExport->click();
        });
        f.befehl("NebenadressefrdieaktuelleAdresse1");
        QCOMPARE(f.dialoge.opened(), (QStringList{"AdrNebenAdr1", "EMSExport1", "ExportDialog"}));
        // The list shows 400 / 5 = 80 rows, yet the message below counts 400: the export takes the
        // table and not the rows on display.
        QCOMPARE(gelistet, kZeilen / 5);
        QCOMPARE(f.msgs.texts(), QStringList{"400 Zeilen wurden in die Datei neben.csv exportiert."});
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QString inhalt = QString::fromUtf8(datei.readAll());
        // The semicolons on both sides keep "Filiale 1" from being found in "Filiale 10". Row 0
        // belongs to address 1, row 1 to address 2, rows 4 and 399 to address 5.
        for (const int i : {0, 1, 4, 399})
            QVERIFY2(inhalt.contains(QString(";Filiale %1;").arg(i)), qPrintable(QString::number(i)));
    }

    // Cancelling the file choice exports nothing.
    void exportAbgebrochen() {
        Fixture f;
        f.dialoge.on("THolExportFile1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        f.befehl("Datenexport1");
        // Neither the host nor the export dialog may follow the cancelled choice, and no message
        // either.
        QCOMPARE(f.dialoge.opened(), QStringList{"THolExportFile1"});
        QVERIFY(f.msgs.texts().isEmpty());
    }
};

QTEST_MAIN(TestAustauschBefehle)
#include "test_austausch_befehle.moc"
