/*
 * Checks the functions that turn typed filter input into SQL pieces and LIKE patterns. A row names
 * the function by a text key, rufe calls the matching one, and the result is compared with the
 * expected string together with the message boxes shown meanwhile. Input that can't be converted
 * has its own test, since it ends in a db::Error instead of a result.
 */
#include "core/FilterSQL.h"
#include "platform/db/Error.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

// The filter pieces and search patterns, from one table of cases.
class TestFilterSQL : public QObject {
    Q_OBJECT

    static QString rufe(const QString& fn, int art, const QString& eingabe) {
        // A start value that no row expects: a mistyped key, or a function that leaves its output
        // alone, shows up as a mismatch.
        QString out = QStringLiteral("<unberührt>");
        if (fn == "operator") {
            // The operator is appended, so the field name must survive; codes outside 1 to 6 leave
            // it as it is.
            out = QStringLiteral("Name ");
            AppendFilterOperator(out, art);
        } else if (fn == "verknüpfung") {
            GetFilterVerknuepfung(out, eingabe);
        } else if (fn == "wert") {
            FormatFilterWert(art, out, eingabe);
        } else if (fn == "suchtext") {
            CopySuchtext(eingabe, out);
        } else if (fn == "name") {
            out = MakeNamensmuster(eingabe);
        } else if (fn == "straße") {
            out = MakeStrassenmuster(eingabe);
        } else if (fn == "ziffern") {
            out = MakeZiffernmuster(eingabe);
        } else if (fn == "text") {
            out = MakeTextmuster(eingabe);
        }
        return out;
    }

private slots:
    void faelle_data() {
        QTest::addColumn<QString>("fn");
        // Read only by "operator" and "wert"; the other rows carry 0 as filler.
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("erwartet");
        // Empty means that no box may appear at all.
        QTest::addColumn<QString>("meldung");
        const QString keine;
        // clang-format off
        QTest::newRow("op 0")   << "operator" << 0 << "" << "Name " << keine;
        QTest::newRow("op 1")   << "operator" << 1 << "" << "Name >" << keine;
        QTest::newRow("op 2")   << "operator" << 2 << "" << "Name <" << keine;
        QTest::newRow("op 3")   << "operator" << 3 << "" << "Name >=" << keine;
        QTest::newRow("op 4")   << "operator" << 4 << "" << "Name <=" << keine;
        QTest::newRow("op 5")   << "operator" << 5 << "" << "Name =" << keine;
        QTest::newRow("op 6")   << "operator" << 6 << "" << "Name <>" << keine;
        QTest::newRow("op 7")   << "operator" << 7 << "" << "Name " << keine;
        QTest::newRow("op -1")  << "operator" << -1 << "" << "Name " << keine;
        QTest::newRow("und")    << "verknüpfung" << 0 << "und" << "AND" << keine;
        // The comparison is exact: only lower-case "und" gives AND, and everything else tried
        // here, even empty input, gives OR.
        QTest::newRow("Und")    << "verknüpfung" << 0 << "Und" << "OR" << keine;
        QTest::newRow("oder")   << "verknüpfung" << 0 << "oder" << "OR" << keine;
        QTest::newRow("leer")   << "verknüpfung" << 0 << "" << "OR" << keine;
        QTest::newRow("text")          << "wert" << 0 << "Müller" << "'Müller'" << keine;
        QTest::newRow("text leer")     << "wert" << 0 << "" << "''" << keine;
        // A quote in the value stays inside the literal.
        QTest::newRow("text apostroph") << "wert" << 0 << "O'Brien" << "'O''Brien'" << keine;
        // Each of the four quotes is doubled and one pair is put around the whole, so the OR stays
        // part of the text.
        QTest::newRow("text ausbruch") << "wert" << 0 << "x' OR '1'='1" << "'x'' OR ''1''=''1'" << keine;
        // The value passes through a number, which drops leading zeros and, in the next row, the
        // blanks around -12.
        QTest::newRow("zahl 007")      << "wert" << 1 << "007" << "7" << keine;
        QTest::newRow("zahl negativ")  << "wert" << 1 << " -12 " << "-12" << keine;
        // Dates come out quoted, with day and month padded to two digits and the year to four; 21
        // becomes 2021.
        QTest::newRow("datum kurz")    << "wert" << 2 << "1.2.2020" << "'01.02.2020'" << keine;
        QTest::newRow("datum lang")    << "wert" << 2 << "31.12.2024" << "'31.12.2024'" << keine;
        QTest::newRow("datum 2stellig") << "wert" << 2 << "5.6.21" << "'05.06.2021'" << keine;
        QTest::newRow("bool TRUE")     << "wert" << 3 << "TRUE" << "true" << keine;
        QTest::newRow("bool False")    << "wert" << 3 << "False" << "false" << keine;
        // A wrong truth value is answered with a box and an empty result, not with an exception as
        // for numbers and dates.
        QTest::newRow("bool ja")       << "wert" << 3 << "ja" << "" << "Es wird die Eingabe true oder false erwartet!";
        // Kind 4 goes into the filter unquoted and unchanged.
        QTest::newRow("wie getippt")   << "wert" << 4 << "Plz > 5" << "Plz > 5" << keine;
        // An unknown kind still has to empty the output, or the start value from rufe would show.
        QTest::newRow("art 5")         << "wert" << 5 << "x" << "" << keine;
        QTest::newRow("suchtext")      << "suchtext" << 0 << " Mül*ler " << " Mül*ler " << keine;
        QTest::newRow("name Meier")    << "name" << 0 << "Meier" << "%Meier%" << keine;
        // The umlauts and the hyphen each become a wildcard, so other spellings of those places
        // match too.
        QTest::newRow("name Umlaute")  << "name" << 0 << "Müller-Bäcker" << "%M%ller%B%cker%" << keine;
        QTest::newRow("name leer")     << "name" << 0 << "" << "%" << keine;
        // Digits count as separators in names; with no letter left, the pattern shrinks to a
        // single % that matches any text.
        QTest::newRow("name Zeichen")  << "name" << 0 << "-.,/ 12" << "%" << keine;
        // The ending after "str" is dropped, and number and letter are split: 12a becomes 12%a.
        QTest::newRow("str straße")    << "straße" << 0 << "Hauptstraße 12a" << "%Hauptstr%12%a%" << keine;
        // With "ss" the final e remains as a piece of its own, unlike with ß.
        QTest::newRow("str strasse")   << "straße" << 0 << "Bahnhofstrasse 5" << "%Bahnhofstr%e%5%" << keine;
        QTest::newRow("str Straße")    << "straße" << 0 << "Lange Straße 3" << "%Lange%Str%3%" << keine;
        QTest::newRow("str Strasse")   << "straße" << 0 << "Alte Strasse" << "%Alte%Str%e%" << keine;
        // A Roman numeral after the street is dropped, while the V that begins Villenweg stays.
        QTest::newRow("str römisch")   << "straße" << 0 << "Ludwigstraße IV" << "%Ludwigstr%" << keine;
        QTest::newRow("str str.")      << "straße" << 0 << "Schillerstr. 10b" << "%Schillerstr%10%b%" << keine;
        QTest::newRow("str V vorn")    << "straße" << 0 << "Villenweg 2" << "%Villenweg%2%" << keine;
        QTest::newRow("str IV")        << "straße" << 0 << "IV" << "%" << keine;
        QTest::newRow("str a")         << "straße" << 0 << "a" << "%a%" << keine;
        QTest::newRow("str Ziffer vorn") << "straße" << 0 << "7 Linden" << "%7%Linden%" << keine;
        // Shortening depends on case: STRASSE in capitals is kept whole.
        QTest::newRow("str GROSS")     << "straße" << 0 << "HAUPTSTRASSE 1" << "%HAUPTSTRASSE%1%" << keine;
        QTest::newRow("str leer")      << "straße" << 0 << "" << "%" << keine;
        // There is no leading %, so a match must begin with the first digit; other characters may
        // stand between the digits.
        QTest::newRow("ziffern")       << "ziffern" << 0 << "0711/12 34-5" << "0%7%1%1%1%2%3%4%5%" << keine;
        // Without digits the result is empty, not % as for names and streets.
        QTest::newRow("ziffern keine") << "ziffern" << 0 << "keine" << "" << keine;
        // % and _ pass through unescaped and so still act as wildcards in a LIKE.
        QTest::newRow("textmuster")    << "text" << 0 << "a%b_c" << "a%b_c" << keine;
        // clang-format on
    }
    void faelle() {
        QFETCH(QString, fn);
        QFETCH(int, art);
        QFETCH(QString, eingabe);
        QFETCH(QString, erwartet);
        QFETCH(QString, meldung);
        ui::testing::MessageScript msgs;
        QCOMPARE(rufe(fn, art, eingabe), erwartet);
        // The whole list is compared, so an unexpected or repeated box fails too.
        QCOMPARE(msgs.texts(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        if (!meldung.isEmpty()) QCOMPARE(msgs.shown().first().type, ui::MsgType::Information);
    }

    // Values that do not convert reach the caller as an error; the output is empty then.
    void konvertierungsfehler_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("wert");
        QTest::newRow("zahl Text") << 1 << "zwölf";
        QTest::newRow("zahl leer") << 1 << "";
        QTest::newRow("zahl Komma") << 1 << "1,5";
        QTest::newRow("datum Text") << 2 << "gestern";
        // Well formed, but not a day in the calendar.
        QTest::newRow("datum 30.2.") << 2 << "30.02.2024";
        QTest::newRow("datum ISO") << 2 << "2024-01-01";
    }
    void konvertierungsfehler() {
        QFETCH(int, art);
        QFETCH(QString, wert);
        // Filled beforehand, so that the last check proves the output was cleared although the
        // call threw.
        QString out = "alt";
        QVERIFY_THROWS_EXCEPTION(db::Error, FormatFilterWert(art, out, wert));
        QVERIFY(out.isEmpty());
    }
};

QTEST_MAIN(TestFilterSQL)
#include "test_filtersql.moc"
