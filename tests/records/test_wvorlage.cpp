// The resubmission dialog on a real address file: what it shows, what OK, Abbruch and Esc store, the pick
// list, and the supplement row found by the address's link number.
#include "WvlFixture.h"

#include "Feldwege.h"
#include "Screenshots.h"
#include "addresses/Lfdnr.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/WVorlage1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

using ui::testing::DialogScript;

namespace {

// Address A (Lfdnr 1, link number 1001) and address B whose link number is A's Lfdnr.
struct Paar {
    qint64 a = 0, b = 0;
};

Paar paar() {
    Paar p;
    p.a = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
    p.b = WvlFixture::adresse({{"Name", "Brandt"}, {"Adr1Lfdnr", p.a}});
    WvlFixture::zusatz(p.a, {{"WVlGrund", "Text von B"}, {"Notiz", "Notiz B"}});
    DM1->tblQAdresse1.refresh();
    return p;
}

// Opens the dialog for `lfdnr` (its key in the Aufruf, the link number the row's own), lets `tun` work
// on it and answers whether it closed with OK.
bool imDialog(qint64 lfdnr, const std::function<void(TWVorlage1*)>& tun) {
    // One command hands in the Lfdnr: the dialog must not take it for the link number.
    LetzteLfdnr = lfdnr;
    DialogScript s;
    bool ok = false;
    s.on("WVorlage1", [&](QDialog* d) {
        tun(static_cast<TWVorlage1*>(d));
        ok = !d->isVisible() && d->result() == QDialog::Accepted;
    });
    WvlFixture::zeige("TWVorlage1", lfdnr);
    return ok;
}

struct Gezeigt {
    QDate datum;
    QTime zeit;
    QString grund, text;
    bool erledigt = false;
};

Gezeigt gezeigt(TWVorlage1* w) {
    return {w->cxDateEdit1->value(), w->DateTimePicker1->time(), w->AdvEdit1->text(), w->Memo1->toPlainText(),
            w->cxCheckBox1->isChecked()};
}

} // namespace

class TestWVorlage : public QObject {
    Q_OBJECT
private slots:
    // Through the window register with the key and link number of one address among several hundred
    // while the list stands on another: the dialog shows and stores that address's resubmission.
    void ausDemRegister() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(300);
        const qint64 k = WvlFixture::datenbank("ADRESSE")
                             .scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1250")
                             .toLongLong();
        DM1->tblQAdresse1.first();
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Name").asString(), QString("Name00001"));
        DialogScript s;
        Gezeigt g;
        s.on("WVorlage1", [&](QDialog* d) {
            auto* w = static_cast<TWVorlage1*>(d);
            g = gezeigt(w);
            w->AdvEdit1->setText("Neuer Grund");
            w->BtnSp1->click();
        });
        WvlFixture::zeige("TWVorlage1", k, 1250);
        QCOMPARE(g.grund, QString("Grund 250"));
        QCOMPARE(g.text, QString("Text 250"));
        QCOMPARE(g.datum, QDate(2026, 3, 1).addDays(250));
        QCOMPARE(WvlFixture::adressZeile(k)->fieldByName("WVLGrund").asString(), QString("Neuer Grund"));
        QCOMPARE(WvlFixture::datenbank("ADRESSE")
                     .scalar("SELECT WVLGrund FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1001")
                     .toString(),
                 QString("Grund 1"));
    }

    // What the dialog shows, by supplement row and stored reason.
    void opening_data() {
        QTest::addColumn<bool>("zusatz");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<bool>("heute");   // the date is today
        QTest::addColumn<QString>("zeit"); // "jetzt": the current time
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("erledigt");
        QTest::newRow("supplement row, reason") << true << "Anruf" << false << "14:15:16"
                                                << "Zusatztext" << true;
        QTest::newRow("supplement row, no reason") << true << "" << true << "jetzt"
                                                   << "Zusatztext" << true;
        QTest::newRow("no supplement row, reason") << false << "Anruf" << true << "10:00:00"
                                                   << "" << false;
        QTest::newRow("no supplement row, no reason") << false << "" << true << "10:00:00"
                                                      << "" << false;
    }
    void opening() {
        QFETCH(bool, zusatz);
        QFETCH(QString, grund);
        QFETCH(bool, heute);
        QFETCH(QString, zeit);
        QFETCH(QString, text);
        QFETCH(bool, erledigt);
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"},
                                              {"Adr1Lfdnr", 1001},
                                              {"WVLGrund", grund},
                                              {"ADKontakt", QDate(2026, 4, 7)},
                                              {"WVLZeit", QTime(14, 15, 16)},
                                              {"Erledigt", true}});
        if (zusatz) WvlFixture::zusatz(1001, {{"WVlGrund", "Zusatztext"}});
        DM1->tblQAdresse1.refresh();
        Gezeigt g;
        imDialog(k, [&](TWVorlage1* w) {
            g = gezeigt(w);
            QCOMPARE(QApplication::focusWidget(), w->cxDateEdit1);
        });
        QCOMPARE(g.datum, heute ? QDate::currentDate() : QDate(2026, 4, 7));
        if (zeit == "jetzt")
            QVERIFY(qAbs(g.zeit.secsTo(QTime::currentTime())) < 120);
        else
            QCOMPARE(g.zeit, QTime::fromString(zeit));
        QCOMPARE(g.grund, grund);
        QCOMPARE(g.text, text);
        QCOMPARE(g.erledigt, erledigt);
    }

    // What OK and the ways of closing store, by the reason typed.
    void closing_data() {
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("wie"); // OK, Abbruch, Esc
        QTest::addColumn<bool>("offen");  // OK left the dialog open
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<bool>("wvlDa");
        QTest::newRow("reason, OK") << "Rueckruf"
                                    << "OK" << false << "Rueckruf" << true;
        QTest::newRow("one blank, OK") << " "
                                       << "OK" << false << " " << true;
        QTest::newRow("empty reason, OK") << ""
                                          << "OK" << true << "alt" << true;
        QTest::newRow("reason, Abbruch") << "Rueckruf"
                                         << "Abbruch" << false << "alt" << true;
        QTest::newRow("reason, Esc in the memo") << "Rueckruf"
                                                 << "Esc" << false << "alt" << true;
    }
    void closing() {
        QFETCH(QString, grund);
        QFETCH(QString, wie);
        QFETCH(bool, offen);
        QFETCH(QString, gespeichert);
        QFETCH(bool, wvlDa);
        WvlFixture f;
        // WVLDa out of step with the stored reason: every close sets it from the reason.
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"},
                                              {"Adr1Lfdnr", 1001},
                                              {"WVLGrund", "alt"},
                                              {"WVLDa", false},
                                              {"ADKontakt", QDate(2026, 1, 2)}});
        WvlFixture::zusatz(1001, {{"WVlGrund", "alter Text"},
                                  {"Notiz", "N"},
                                  {"Notiz2", "N2"},
                                  {"Bild", QByteArray("PNG")},
                                  {"AdrBild", "a.png"}});
        DM1->tblQAdresse1.refresh();
        bool nochOffen = false;
        // Closing without a save asks before it drops what was typed.
        ui::testing::MessageScript fragen;
        if (wie != "OK") fragen.answer(ui::mrYes);
        imDialog(k, [&](TWVorlage1* w) {
            w->AdvEdit1->clear();
            QTest::keyClicks(w->AdvEdit1, grund);
            w->cxDateEdit1->setValue(QDate(2026, 5, 6));
            w->DateTimePicker1->setTime(QTime(8, 9, 10, 500));
            const QString memo = w->Memo1->toPlainText();
            w->Memo1->setFocus();
            QTest::keyClick(w->Memo1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(w->Memo1, " neu");
            w->cxCheckBox1->setChecked(true);
            if (wie == "OK") {
                w->BtnSp1->click();
                nochOffen = w->isVisible();
                if (nochOffen) QCOMPARE(QApplication::focusWidget(), w->AdvEdit1);
            } else if (wie == "Abbruch") {
                w->BtnAbr1->click();
            } else {
                // The first Esc puts the text from before back in the memo, the next one closes.
                QTest::keyClick(w->Memo1, Qt::Key_Escape);
                QVERIFY(w->isVisible());
                QCOMPARE(w->Memo1->toPlainText(), memo);
                QTest::keyClick(w->Memo1, Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            }
        });
        if (wie != "OK") QCOMPARE(fragen.texts(), QStringList{"Eingaben verwerfen?"});
        QCOMPARE(nochOffen, offen);
        const auto a = WvlFixture::adressZeile(k);
        QCOMPARE(a->fieldByName("WVLGrund").asString(), gespeichert);
        QCOMPARE(a->fieldByName("WVLDa").asBoolean(), wvlDa);
        QCOMPARE(a->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(1001));
        const auto z = WvlFixture::zusatzZeilen(1001);
        QCOMPARE(WvlFixture::zusatzAnzahl(1001), 1);
        QCOMPARE(z->fieldByName("Notiz").asString(), QString("N"));
        QCOMPARE(z->fieldByName("Notiz2").asString(), QString("N2"));
        QCOMPARE(z->fieldByName("Bild").value().toByteArray(), QByteArray("PNG"));
        QCOMPARE(z->fieldByName("AdrBild").asString(), QString("a.png"));
        const bool gesichert = wie == "OK" && !offen;
        QCOMPARE(a->fieldByName("ADKontakt").asDate(), gesichert ? QDate(2026, 5, 6) : QDate(2026, 1, 2));
        QCOMPARE(a->fieldByName("WVLZeit").asTime(), gesichert ? QTime(8, 9, 10) : QTime());
        QCOMPARE(a->fieldByName("WVLNotiz").asString(), gesichert ? QString("alter Text neu") : QString());
        QCOMPARE(a->fieldByName("Erledigt").asBoolean(), gesichert);
        QCOMPARE(z->fieldByName("WVlGrund").asString(),
                 gesichert ? QString("alter Text neu") : QString("alter Text"));
        QCOMPARE(z->fieldByName("Zeit").asTime(), gesichert ? QTime(8, 9, 10) : QTime());
    }

    // The time typed over the field is the time stored, whichever way the field was entered; the keys
    // stay in the field and Tab goes on to the reason.
    void getippteZeit_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("zeit");
        for (const char* weg : {"Tab", "Shift+Tab", "Klick", "Strg+A"}) {
            QTest::addRow("%s, 14:45:00", weg) << weg << "14:45:00" << QTime(14, 45);
            QTest::addRow("%s, 1445", weg) << weg << "1445" << QTime(14, 45);
            QTest::addRow("%s, 9.5", weg) << weg << "9.5" << QTime(9, 5);
        }
    }
    void getippteZeit() {
        QFETCH(QString, weg);
        QFETCH(QString, text);
        QFETCH(QTime, zeit);
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
        DM1->tblQAdresse1.refresh();
        QVERIFY(imDialog(k, [&](TWVorlage1* w) {
            w->cxDateEdit1->setValue(QDate(2026, 7, 8));
            w->DateTimePicker1->setTime(QTime(9, 30, 20));
            const QDate datum = w->cxDateEdit1->value();
            betreteFeld(w->DateTimePicker1, weg);
            QVERIFY(w->DateTimePicker1->hasFocus());
            tippeDorthin(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(w->AdvEdit1->hasFocus());
            QCOMPARE(w->DateTimePicker1->time(), zeit);
            QCOMPARE(w->cxDateEdit1->value(), datum); // no key went into the date
            QVERIFY(!w->cxDateEdit1->isTyping());
            tippeDorthin("Rueckruf");
            w->BtnSp1->click();
        }));
        QCOMPARE(WvlFixture::zusatzZeilen(1001)->fieldByName("Zeit").asTime(), zeit);
    }

    // OK pressed by a press action (a screen reader's, click()) while the time field still holds the
    // typing stores the typed time; a refused text keeps the dialog open with its message and stores
    // nothing.
    void okPerDruckMitGetippterZeit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("zeit"); // invalid: refused
        QTest::newRow("7.5") << "7.5" << QTime(7, 5);
        QTest::newRow("23:60") << "23:60" << QTime();
    }
    void okPerDruckMitGetippterZeit() {
        QFETCH(QString, text);
        QFETCH(QTime, zeit);
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
        DM1->tblQAdresse1.refresh();
        ui::testing::MessageScript meldungen;
        const bool ok = imDialog(k, [&](TWVorlage1* w) {
            QTest::keyClicks(w->AdvEdit1, "Rueckruf");
            w->cxDateEdit1->setValue(QDate(2026, 7, 8));
            w->DateTimePicker1->setFocus();
            QTest::keyClicks(w->DateTimePicker1, text);
            w->BtnSp1->click();
            if (zeit.isValid()) return;
            QCoreApplication::processEvents(); // a refusal shows once the press has returned
            QVERIFY(w->isVisible());
            QCOMPARE(meldungen.texts().size(), 1);
            QVERIFY(meldungen.texts().first().startsWith("\"23:60\" ist keine gültige Uhrzeit"));
        });
        QCOMPARE(ok, zeit.isValid());
        if (zeit.isValid())
            QCOMPARE(WvlFixture::zusatzZeilen(1001)->fieldByName("Zeit").asTime(), zeit);
        else
            QCOMPARE(WvlFixture::zusatzAnzahl(1001), 0);
    }

    // OK on an address without a supplement row creates it under the link number; reopening shows what
    // was stored.
    void storedAndShownAgain() {
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
        DM1->tblQAdresse1.refresh();
        QVERIFY(imDialog(k, [](TWVorlage1* w) {
            w->cxDateEdit1->setValue(QDate(2026, 7, 8));
            w->DateTimePicker1->setTime(QTime(16, 30, 5));
            w->AdvEdit1->setText("Angebot");
            w->Memo1->setPlainText("Zeile 1\nZeile 2");
            w->cxCheckBox1->setChecked(true);
            w->BtnSp1->click();
        }));
        QCOMPARE(WvlFixture::zusatzAnzahl(1001), 1);
        const auto z = WvlFixture::zusatzZeilen(1001);
        QCOMPARE(z->fieldByName("ALfdnr").asLargeInt(), qint64(1001));
        Gezeigt g;
        imDialog(k, [&](TWVorlage1* w) { g = gezeigt(w); });
        QCOMPARE(g.datum, QDate(2026, 7, 8));
        QCOMPARE(g.zeit, QTime(16, 30, 5));
        QCOMPARE(g.grund, QString("Angebot"));
        QCOMPARE(g.text, QString("Zeile 1\nZeile 2"));
        QVERIFY(g.erledigt);
    }

    // Address A's Lfdnr is address B's link number: A's dialog neither shows nor writes B's row.
    void linkNumberNotLfdnr() {
        WvlFixture f;
        const Paar p = paar();
        Gezeigt g;
        QVERIFY(imDialog(p.a, [&](TWVorlage1* w) {
            g = gezeigt(w);
            w->AdvEdit1->setText("A");
            w->Memo1->setPlainText("Text von A");
            w->BtnSp1->click();
        }));
        QCOMPARE(g.text, QString());
        QCOMPARE(WvlFixture::zusatzZeilen(p.a)->fieldByName("WVlGrund").asString(), QString("Text von B"));
        QCOMPARE(WvlFixture::zusatzAnzahl(p.a), 1);
        QCOMPARE(WvlFixture::zusatzZeilen(1001)->fieldByName("WVlGrund").asString(), QString("Text von A"));
        QCOMPARE(WvlFixture::adressZeile(p.b)->fieldByName("WVLGrund").asString(), QString());
        // B's dialog finds its own row.
        imDialog(p.b, [&](TWVorlage1* w) { g = gezeigt(w); });
        QCOMPARE(g.text, QString("Text von B"));
    }

    // A reason from the pick list replaces the reason and keeps the rest of the input; a cancelled pick
    // list changes nothing.
    void pickList() {
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}});
        DM1->tblQAdresse1.refresh();
        QStringList gewaehlt{"Rückruf vereinbart", ""};
        QStringList tabellen, titel;
        Ersatzfenster liste("TGrundWahl2", [&](const Fensterregister::Aufruf& a) {
            tabellen << a.tabelle;
            titel << a.caption;
            AuswahlText = gewaehlt.takeFirst();
            return AuswahlText.isEmpty() ? 0 : 1;
        });
        Gezeigt g;
        imDialog(k, [&](TWVorlage1* w) {
            w->cxDateEdit1->setValue(QDate(2026, 9, 1));
            w->Memo1->setPlainText("mein Text");
            w->AdvEdit1->setText("getippt");
            w->Button1->click();
            QCOMPARE(w->AdvEdit1->text(), QString("Rückruf vereinbart"));
            w->Button1->click();
            g = gezeigt(w);
            QCOMPARE(QApplication::focusWidget(), w->AdvEdit1);
        });
        QCOMPARE(tabellen, QStringList({"WVLWahl", "WVLWahl"}));
        QCOMPARE(titel.first(), QString("Wiedervorlagegrundauswahl"));
        QVERIFY(!DM1->tblTGWahl1.active());
        QCOMPARE(g.grund, QString("Rückruf vereinbart"));
        QCOMPARE(g.datum, QDate(2026, 9, 1));
        QCOMPARE(g.text, QString("mein Text"));
    }

    // "&Terminplaner" hands the appointment dialog the resubmission as it stands in the dialog and the
    // address's customer number; without that dialog the button is inactive.
    void terminplaner() {
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"}, {"Adr1Lfdnr", 1001}, {"KdNr", "K-42"}});
        DM1->tblQAdresse1.refresh();
        bool ohne = true;
        imDialog(k, [&](TWVorlage1* w) { ohne = w->BtnTermin1->isEnabled(); });
        QVERIFY(!ohne);
        Fensterregister::Aufruf erhalten;
        Ersatzfenster termin("TNewTgDaten12", [&](const Fensterregister::Aufruf& a) {
            erhalten = a;
            return 1;
        });
        imDialog(k, [&](TWVorlage1* w) {
            w->cxDateEdit1->setValue(QDate(2026, 9, 1));
            w->DateTimePicker1->setTime(QTime(14, 30, 15, 300));
            w->AdvEdit1->setText("Rückruf");
            w->Memo1->setPlainText("noch nicht gespeichert");
            QVERIFY(w->BtnTermin1->isEnabled());
            w->BtnTermin1->click();
            QVERIFY(w->isVisible());
        });
        QCOMPARE(erhalten.datei, kDatei);
        QCOMPARE(erhalten.caption, QString("neuer Wiedervorlagetermin"));
        QCOMPARE(erhalten.werte.value("Grund").toString(), QString("Rückruf"));
        QCOMPARE(erhalten.werte.value("Notiz").toString(), QString("noch nicht gespeichert"));
        QCOMPARE(erhalten.werte.value("Datum").toDate(), QDate(2026, 9, 1));
        QCOMPARE(erhalten.werte.value("Zeit").toTime(), QTime(14, 30, 15));
        QCOMPARE(erhalten.werte.value("KdNr").toString(), QString("K-42"));
    }

    void screenshot() {
        WvlFixture f;
        const qint64 k = WvlFixture::adresse({{"Name", "Albers"},
                                              {"Adr1Lfdnr", 1001},
                                              {"WVLGrund", "Angebot nachfassen"},
                                              {"ADKontakt", QDate(2026, 3, 12)},
                                              {"WVLZeit", QTime(10, 30)}});
        WvlFixture::zusatz(1001, {{"WVlGrund", "Herr Albers wünscht einen Rückruf\nzum neuen Angebot."}});
        DM1->tblQAdresse1.refresh();
        imDialog(k, [](TWVorlage1* w) { SCREENSHOT_CHECK(w, "wiedervorlage-dialog"); });
    }
};

QTEST_MAIN(TestWVorlage)
#include "test_wvorlage.moc"
