/*
 * Builds, fills, checks and saves the form for one task, either a new one or an existing one, as
 * m_neu decides. Activation first makes sure that the task table is there, then proposes values
 * for a new task or loads the stored one. OK gathers the controls into an aufgaben::Aufgabe,
 * checks text, dates and customer in turn and hands it to aufgaben::speichere; the saved key is
 * left in Tag. Closing runs through done(), which writes the current choices to stammtermin as
 * defaults for the next new task, unless the dialog gave up during activation.
 */
#include "calendar/AufgabeDialog.h"

#include "calendar/Aufgaben.h"
#include "calendar/Dialogteile.h"
#include "calendar/TerminSpeichern.h"
#include "calendar/Zeitregeln.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace termindialog;

namespace {

const QString kA1Dat = QStringLiteral("A1DAT");
const QString kAdrDat = QStringLiteral("ADRDAT");

using ui::info;

// A stored text: its item when the list holds it, else the text as typed.
void waehleText(QComboBox* c, const QString& text) {
    // The match covers the whole text and its case. Index -1 empties the edit line, so a text
    // outside the list has to be written after the index is set, not before.
    const int i = c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    c->setCurrentIndex(i);
    if (i < 0) c->setEditText(text);
}

QLineEdit* zeile(QWidget* parent, const char* name, int laenge) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(laenge);
    return e;
}

// Throws instead of returning null, so callers may dereference the result at once but must call it
// inside a try block for db::Error.
db::Database* adrdat() {
    db::Database* d = db::Database::byAlias(kAdrDat);
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Die Datenbank ADRDAT ist nicht geöffnet."));
    return d;
}

} // namespace

AufgabeDialog::AufgabeDialog(bool neu, const Fensterregister::Aufruf& a, QWidget* owner)
    : ui::Form(owner), m_neu(neu), m_aufruf(a), m_datei(a.datei) {
    ui::askBeforeDroppingInput(this);
    setObjectName(neu ? QStringLiteral("NewAufgabe1") : QStringLiteral("AenderAufgabe1"));
    setWindowTitle(a.caption.isEmpty()
                       ? (neu ? QStringLiteral("neue Aufgabe") : QStringLiteral("Aufgabe ändern"))
                       : a.caption);

    auto* kopf = new QWidget(this);
    CBBearbeiter1 = kombo(kopf, "CBBearbeiter1", true);
    CBBearbeiter1->lineEdit()->setMaxLength(40);
    QWidget* text = nullptr;
    // Only one of the two text controls is created and the other pointer stays null. Code that
    // serves both modes should go through aufgabenText(), setzeAufgabenText() and textFeld().
    if (neu) {
        cxGrundCombo1 = kombo(kopf, "cxGrundCombo1", true);
        cxGrundCombo1->lineEdit()->setMaxLength(60);
        text = cxGrundCombo1;
    } else {
        AdvEdit1 = zeile(kopf, "AdvEdit1", 60);
        text = AdvEdit1;
    }
    Button1 = punkte(kopf, "Button1", "Termingrundvorgabe");
    // The width of KdNr: a longer number is never stored.
    AdvEdit2 = zeile(kopf, "AdvEdit2", 20);
    Button2 = punkte(kopf, "Button2", "Kunde auswählen");
    AdvComboBox1 = kombo(kopf, "AdvComboBox1", true, aufgaben::prioritaeten());
    AdvComboBox1->lineEdit()->setMaxLength(30);
    AdvComboBox2 = kombo(kopf, "AdvComboBox2", true, aufgaben::stati());
    AdvComboBox2->lineEdit()->setMaxLength(30);
    AdvEdit3 = zeile(kopf, "AdvEdit3", 3);
    // Limits the entry to at most three digits, not to a percentage: an empty field and 999 both
    // pass here. The text is turned into a number by aufgaben::fortschritt when the task is saved.
    AdvEdit3->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), AdvEdit3));
    AdvEdit3->setText(QStringLiteral("0"));
    AdvEdit3->setAlignment(Qt::AlignRight);
    cxDateEdit1 = ui::newDateField(kopf, QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 = zeitFeld(kopf, "cxTimeEdit1");
    cxDateEdit2 = ui::newDateField(kopf, QStringLiteral("cxDateEdit2"));
    cxTimeEdit2 = zeitFeld(kopf, "cxTimeEdit2");

    auto label = [](const char* t, QWidget* buddy) {
        // The captions contain umlauts, so the char literals are decoded as UTF-8.
        auto* l = new QLabel(QString::fromUtf8(t), buddy->parentWidget());
        l->setBuddy(buddy);
        return l;
    };
    auto* g = new QGridLayout(kopf);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(label("Bearbeiter", CBBearbeiter1), 0, 0);
    g->addWidget(CBBearbeiter1, 0, 1);
    g->addWidget(label("Kundennummer", AdvEdit2), 0, 2);
    g->addLayout(mitKnopf(AdvEdit2, Button2), 0, 3);
    g->addWidget(label(neu ? "Grund" : "Aufgabe", text), 1, 0);
    g->addLayout(mitKnopf(text, Button1), 1, 1, 1, 3);
    g->addWidget(label("Priorität", AdvComboBox1), 2, 0);
    g->addWidget(AdvComboBox1, 2, 1);
    g->addWidget(label("Status", AdvComboBox2), 2, 2);
    g->addWidget(AdvComboBox2, 2, 3);
    g->addWidget(label("Fortschritt in %", AdvEdit3), 3, 0);
    g->addWidget(AdvEdit3, 3, 1, Qt::AlignLeft);
    AdvEdit3->setFixedWidth(60);
    g->addWidget(label("Anfangsdatum", cxDateEdit1), 4, 0);
    g->addWidget(cxDateEdit1, 4, 1);
    g->addWidget(label("Anfangszeit", cxTimeEdit1), 4, 2);
    g->addWidget(cxTimeEdit1, 4, 3);
    g->addWidget(label("Enddatum", cxDateEdit2), 5, 0);
    g->addWidget(cxDateEdit2, 5, 1);
    g->addWidget(label("Endzeit", cxTimeEdit2), 5, 2);
    g->addWidget(cxTimeEdit2, 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnMinimumWidth(1, 200);
    g->setColumnMinimumWidth(3, 180);
    ui::tabOrderAsLaidOut(kopf);

    // The reminder settings: kept, never shown.
    auto* erinnerung = new QWidget(this);
    erinnerung->setObjectName(QStringLiteral("Erinnerung"));
    AdvOfficeRadioButton1 = new QRadioButton(QStringLiteral("mit Erinnerung"), erinnerung);
    AdvOfficeRadioButton1->setObjectName(QStringLiteral("AdvOfficeRadioButton1"));
    AdvOfficeRadioButton2 = new QRadioButton(QStringLiteral("ohne Erinnerung"), erinnerung);
    AdvOfficeRadioButton2->setObjectName(QStringLiteral("AdvOfficeRadioButton2"));
    cxSpinEdit1 = new QSpinBox(erinnerung);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    cxSpinEdit1->setRange(0, 60);
    // The positions are the stored values: LoadTask uses AZEt as an index into this list, and
    // saving passes currentIndex() on. Reordering the entries would change the meaning of stored
    // tasks, for example 1 from hours to something else.
    ComboBox1 = kombo(erinnerung, "ComboBox1", false,
                      {QStringLiteral("Minute(n)"), QStringLiteral("Stunde(n)"), QStringLiteral("Tag(e)")});
    // The order counts here as well, since the index is read from TAwoz and AWoz and written back
    // to AWoz by FormClose.
    AdvComboBox3 = kombo(erinnerung, "AdvComboBox3", false,
                         {QStringLiteral("egal"), QStringLiteral("nur aktueller Bearbeiter"),
                          QStringLiteral("nur aktueller Rechner")});
    erinnerung->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Text"));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key writes a tab into the text instead of leaving the field.
    Memo1->setTabChangesFocus(false);
    Memo1->setMinimumHeight(120);

    BtnSpeichern1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSpeichern1"), this);
    BtnAbbruch1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbbruch1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(kopf);
    lay->addWidget(Memo1, 1);
    lay->addLayout(ui::buttonRow({BtnSpeichern1, BtnAbbruch1}));
    resize(620, 420);

    ui::enterAlwaysMovesNext(this);

    connect(BtnSpeichern1, &QPushButton::clicked, this, &AufgabeDialog::BtnSpeichern1Click);
    connect(BtnAbbruch1, &QPushButton::clicked, this, [this] {
        // Tag is the caller's answer after the dialog has closed, so a cancel has to leave 0 in
        // it.
        Tag = 0;
        reject();
    });
    connect(Button1, &QToolButton::clicked, this, &AufgabeDialog::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &AufgabeDialog::Button2Click);
}

QString AufgabeDialog::aufgabenText() const {
    return m_neu ? cxGrundCombo1->currentText() : AdvEdit1->text();
}

void AufgabeDialog::setzeAufgabenText(const QString& t) {
    // In the combo box only the edit line is written, so a text that is not among the entries is
    // taken too.
    if (m_neu)
        cxGrundCombo1->setEditText(t);
    else
        AdvEdit1->setText(t);
}

QWidget* AufgabeDialog::textFeld() const {
    // The two branches have different pointer types; the cast gives the conditional expression the
    // common type QWidget*.
    return m_neu ? static_cast<QWidget*>(cxGrundCombo1) : AdvEdit1;
}

void AufgabeDialog::schliesseSelbst() {
    // Must be set before the dialog closes: FormClose would otherwise store control values that
    // were never loaded as the new defaults. The reject is queued, so it runs from the event loop
    // after FormActivate has returned, not in the middle of the activation.
    m_ohneVorgaben = true;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Once: a pick list closing over the dialog must not fill it anew.
void AufgabeDialog::FormActivate() {
    Tag = 0;
    // Empty means that no customer was taken with the picker, which is what the save tests.
    m_auswahlKdDatei.clear();
    // Without the task table nothing can be saved: the dialog closes itself.
    try {
        db::Database* d = adrdat();
        if (!d->tableExists(aufgaben::kTabelle))
            throw db::Error(QStringLiteral("Datei Aufgabe1 nicht gefunden"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Aufgaben können nicht geöffnet werden."));
        schliesseSelbst();
        return;
    }
    if (m_neu) {
        // The texts come first, because filling the list selects its first entry and InitNew then
        // empties the edit line.
        FillAufgabenTexte();
        InitNew();
    } else if (!LoadTask()) {
        schliesseSelbst();
        return;
    }
    CBBearbeiter1->setFocus();
}

void AufgabeDialog::FillBearbeiterListe() {
    // The fixed entry "Alle" stands ahead of the names from a1bea. Both callers set the edit text
    // after this call.
    QStringList namen{QStringLiteral("Alle")};
    namen += leseTexte(kAdrDat, QStringLiteral("a1bea"), QStringLiteral("BName"),
                       QStringLiteral("Die Bearbeiter können nicht gelesen werden."));
    setzeEintraege(CBBearbeiter1, namen);
}

void AufgabeDialog::FillAufgabenTexte() {
    bool ok = false;
    QStringList texte = leseTexte(kAdrDat, QStringLiteral("AWahl"), QStringLiteral("Text"),
                                  QStringLiteral("Die Aufgabentexte können nicht gelesen werden."), &ok);
    // On a failure the list keeps its items and a typed text is taken.
    if (!ok) return;
    sortiere(texte);
    // Keeps the combo box from sending change signals while its list is emptied and refilled.
    const QSignalBlocker block(cxGrundCombo1);
    cxGrundCombo1->clear();
    cxGrundCombo1->addItems(texte);
    // Selecting an entry also puts it into the edit line. A caller that wants another text sets it
    // afterwards, as InitNew and Button1Click do.
    cxGrundCombo1->setCurrentIndex(texte.isEmpty() ? -1 : 0);
}

void AufgabeDialog::InitNew() {
    FillBearbeiterListe();
    CBBearbeiter1->setEditText(QStringLiteral("Alle"));
    cxGrundCombo1->setEditText(QString());
    AdvEdit2->clear();
    Memo1->clear();

    // A missing or unusable "Datum" gives an invalid date, and today takes its place.
    QDate tag = m_aufruf.werte.value(QStringLiteral("Datum")).toDate();
    if (!tag.isValid()) tag = zeitregeln::heute();
    const aufgaben::Vorschlag v = aufgaben::vorschlag(tag, zeitregeln::jetztUhrzeit().time());
    cxDateEdit1->setValue(v.anfangsdatum);
    cxTimeEdit1->setTime(v.anfangszeit);
    cxDateEdit2->setValue(v.enddatum);
    cxTimeEdit2->setTime(v.endzeit);

    // These zeros stand when stammtermin() returns false or the read fails: no reminder and list
    // position 0 for the rest.
    int er = 0, prio = 0, stat = 0, woz = 0;
    QString angemeldet;
    try {
        db::Table t;
        if (stammtermin(t)) {
            er = t.fieldByName(QStringLiteral("AEr")).asInteger();
            prio = t.fieldByName(QStringLiteral("APrio")).asInteger();
            stat = t.fieldByName(QStringLiteral("AStat")).asInteger();
            woz = t.fieldByName(QStringLiteral("AWoz")).asInteger();
            // A negative position is corrected in the row at once, not only for this dialog: a
            // stored -1 becomes 0, the entry "egal".
            if (woz < 0) {
                woz = 0;
                db::EditGuard b(t);
                t.fieldByName(QStringLiteral("AWoz")).setAsInteger(0);
                b.post();
            }
        }
        db::Table pro;
        pro.setDatabaseName(kA1Dat);
        pro.setTableName(QStringLiteral("a1pro"));
        pro.open();
        // The first row of a1pro supplies the name proposed as Bearbeiter. With an empty table the
        // name stays empty and "Alle" remains in the field.
        pro.first();
        if (!pro.eof()) angemeldet = pro.fieldByName(QStringLiteral("PName")).asString();
    } catch (const db::Error& e) {
        // A failure here costs only defaults: values read before it are still used below, and the
        // dialog stays open.
        zeigeDbFehler(e, QStringLiteral("Die Vorgaben der Aufgaben können nicht gelesen werden."));
    }
    (er == 1 ? AdvOfficeRadioButton1 : AdvOfficeRadioButton2)->setChecked(true);
    // Together with unit position 0 this gives a lead of 30 minutes; it is fixed and not taken
    // from stammtermin.
    cxSpinEdit1->setValue(30);
    ComboBox1->setCurrentIndex(0);
    waehlePosition(AdvComboBox1, prio);
    waehlePosition(AdvComboBox2, stat);
    waehlePosition(AdvComboBox3, woz);
    AdvEdit3->setText(QStringLiteral("0"));
    if (!angemeldet.isEmpty()) CBBearbeiter1->setEditText(angemeldet);
}

// Returns false when the table cannot be opened or the task is not found; FormActivate then closes
// the dialog. The controls are filled only after the row has been found.
bool AufgabeDialog::LoadTask() {
    db::Table t;
    try {
        t.setDatabaseName(kAdrDat);
        t.setTableName(aufgaben::kTabelle);
        t.open();
    } catch (const db::Error&) {
        return false;
    }
    // Keys below 1 are refused without a lookup, because 0 is what the save passes for a new task.
    if (m_aufruf.schluessel < 1 || !t.findKey(m_aufruf.schluessel)) {
        // Another workstation deleted it: the dialog never saves over another task.
        info(QStringLiteral("Aufgabe ") + QString::number(m_aufruf.schluessel) +
             QStringLiteral(" kann nicht zugeordnet werden."));
        return false;
    }
    FillBearbeiterListe();
    // The explicit reference return type matters: without it the lambda would return a copy
    // instead of the table's own field.
    auto f = [&t](const char* n) -> db::Field& { return t.fieldByName(QLatin1String(n)); };
    CBBearbeiter1->setEditText(f("Bearbeiter").asString());
    AdvEdit1->setText(f("Aufgabe").asString());
    // The number and its address file are remembered as a pair, so that the save can recognise an
    // untouched customer and keep the file it came from.
    m_geladenKdNr = f("KdNr").asString();
    m_geladenKdDat = f("KdDat").asString();
    AdvEdit2->setText(m_geladenKdNr);
    AdvEdit3->setText(QString::number(f("Fortschritt").asInteger()));
    waehleText(AdvComboBox1, f("Prio").asString());
    waehleText(AdvComboBox2, f("Status").asString());
    // Only 0 to 2 are positions in the list; any other stored value, such as -1 or 3, falls back
    // to "egal".
    AdvComboBox3->setCurrentIndex(
        f("TAwoz").asInteger() >= 0 && f("TAwoz").asInteger() < 3 ? f("TAwoz").asInteger() : 0);
    const QDateTime start = f("Startzeit").asDateTime();
    const QDateTime ende = f("Endzeit").asDateTime();
    cxDateEdit1->setValue(start.date());
    // QTimeEdit ignores an invalid time, so a task without a start gets 00:00 set explicitly.
    cxTimeEdit1->setTime(start.isValid() ? start.time() : QTime(0, 0));
    cxDateEdit2->setValue(ende.date());
    cxTimeEdit2->setTime(ende.isValid() ? ende.time() : QTime(0, 0));
    // Same rule as for the place of the reminder: a unit outside 0 to 2 becomes minutes.
    const int einheit = f("AZEt").asInteger();
    ComboBox1->setCurrentIndex(einheit >= 0 && einheit < 3 ? einheit : 0);
    cxSpinEdit1->setValue(f("AZeit").asInteger());
    Memo1->setPlainText(f("TextM").asString());
    (f("Alarm").asBoolean() ? AdvOfficeRadioButton1 : AdvOfficeRadioButton2)->setChecked(true);
    return true;
}

void AufgabeDialog::Button1Click() {
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Aufgabenauswahl");
    a.tabelle = QStringLiteral("AWahl");
    // The pick list answers through AuswahlText. It is emptied first, so that closing the list
    // without a choice does not bring back an earlier one.
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("TAufgabenauswahl1"), a);
    const QString gewaehlt = AuswahlText;
    // The pick list may have added, changed or deleted texts.
    if (m_neu) FillAufgabenTexte();
    // Has to follow the refill above, which puts the first entry of the list into the edit line.
    if (!gewaehlt.isEmpty()) setzeAufgabenText(gewaehlt);
    textFeld()->setFocus();
}

void AufgabeDialog::Button2Click() {
    // Stays true unless a row is really found, so a read error is answered like an empty file and
    // the picker is not opened.
    bool leer = true;
    try {
        db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
        // The order of the tests matters: the database pointer is checked before it is used, and
        // the table before it is queried. A single row is enough to show that there is something
        // to pick.
        leer = m_datei.isEmpty() || !d || !d->tableExists(m_datei) ||
               !d->scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteName(m_datei))).isValid();
    } catch (const db::Error&) {
        leer = true;
    }
    if (leer) {
        info(QStringLiteral("...nichts gefunden..."));
        return;
    }
    Fensterregister::Aufruf a;
    a.owner = this;
    a.datei = m_datei;
    // The picker answers the key of the address taken over, 0 for none.
    const int schluessel = Fensterregister::instanz().zeige(QStringLiteral("TKdAuswahl2"), a);
    if (schluessel <= 0) return;
    try {
        // The picker answers with a key, while the task stores the customer number, so the number
        // is looked up. The table name cannot be bound as a parameter and is quoted instead; the
        // key is bound.
        const QVariant nr = db::Database::byAlias(QStringLiteral("ADRESSE"))
                                ->scalar(QStringLiteral("SELECT \"KdNr\" FROM %1 WHERE \"Lfdnr\" = :k")
                                             .arg(db::quoteName(m_datei)),
                                         {{QStringLiteral(":k"), schluessel}});
        // The address is no longer there under this key; the number in the field stays as it was.
        if (!nr.isValid()) return;
        // Marks the customer as picked even if the number equals the loaded one. If a task holds
        // 1001 from another file and 1001 is picked here, the save then takes this file and not
        // the old one.
        m_auswahlKdDatei = m_datei;
        AdvEdit2->setText(nr.toString());
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
}

void AufgabeDialog::BtnSpeichern1Click() {
    using aufgaben::Pruefung;
    aufgaben::Aufgabe a;
    a.alarm = AdvOfficeRadioButton1->isChecked();
    a.text = aufgabenText();
    // Checks run from the text through the dates to the customer, and each failure returns before
    // anything is written, with the dialog still open.
    if (a.text.isEmpty()) {
        info(aufgaben::meldung(Pruefung::TextLeer, m_neu));
        textFeld()->setFocus();
        return;
    }
    for (ui::DateField* f : {cxDateEdit1, cxDateEdit2})
        if (f->isTyping() && !f->commitTyped()) {
            f->setFocus();
            return;
        }
    // The status takes part in the result: position 3 in its list is passed as a flag beside the
    // typed progress.
    a.fortschritt = aufgaben::fortschritt(AdvEdit3->text(), position(AdvComboBox2) == 3);
    // Besides its verdict the check fills a.start and a.ende from the four date and time fields;
    // nothing else in this method sets them.
    const Pruefung p = aufgaben::pruefe(
        a.text, {cxDateEdit1->value(), cxDateEdit2->value(), cxTimeEdit1->time(), cxTimeEdit2->time()},
        &a.start, &a.ende);
    if (p != Pruefung::Ok) {
        ui::MessageDlg(aufgaben::meldung(p, m_neu), ui::MsgType::Error, ui::mbOk);
        if (p == Pruefung::AnfangsdatumUngueltig) cxDateEdit1->setFocus();
        if (p == Pruefung::EnddatumUngueltig) cxDateEdit2->setFocus();
        return;
    }
    a.bearbeiter = terminspeichern::benutzerWert(CBBearbeiter1->currentText());

    a.kdNr = AdvEdit2->text();
    // With 1001 loaded and left alone, the stored file is kept. Typing 1002 leads to a lookup in
    // the open address file, and so does using the picker. Clearing the field skips both branches,
    // so no lookup takes place and no file is assigned.
    if (!m_neu && m_auswahlKdDatei.isEmpty() && a.kdNr == m_geladenKdNr) {
        // The task's own customer, wherever it lives: kept without a check.
        a.kdDat = a.kdNr.isEmpty() ? QString() : m_geladenKdDat;
    } else if (!a.kdNr.isEmpty()) {
        // Stays 0 when the number is unknown, and also when no address file is open or its table
        // is missing; all of these end in the same message below.
        qint64 lfdnr = 0;
        try {
            db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
            if (adressen && !m_datei.isEmpty() && adressen->tableExists(m_datei))
                lfdnr = terminspeichern::kunde(*adressen, m_datei, a.kdNr);
        } catch (const db::Error& e) {
            // A failed lookup says nothing about the number, so the entry is kept and the user can
            // try again.
            zeigeDbFehler(e, QStringLiteral("Die Kundennummer kann nicht geprüft werden."));
            return;
        }
        if (!lfdnr) {
            info(QStringLiteral("Kundennummer ") + a.kdNr + QStringLiteral(" ist nicht vorhanden"));
            // The unknown number is removed, so pressing OK again without a new entry saves the
            // task without a customer.
            AdvEdit2->clear();
            AdvEdit2->setFocus();
            return;
        }
        a.kdDat = m_auswahlKdDatei.isEmpty() ? m_datei : m_auswahlKdDatei;
    }
    a.notiz = Memo1->toPlainText();
    a.prio = AdvComboBox1->currentText();
    a.status = AdvComboBox2->currentText();
    a.woZeigen = AdvComboBox3->currentIndex();
    a.vorlaufBetrag = cxSpinEdit1->value();
    a.vorlaufEinheit = ComboBox1->currentIndex();

    qint64 lfdnr = 0;
    try {
        // Key 0 appends a new task, any other key names the task to change. The result is the key
        // of the saved task, and 0 means that there was no such task to change.
        lfdnr = aufgaben::speichere(*adrdat(), a, m_neu ? 0 : m_aufruf.schluessel);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Aufgabe konnte nicht gespeichert werden."));
        // Nothing is closed after an error, so the input remains for another try.
        return;
    }
    if (lfdnr == 0) {
        info(QStringLiteral("Aufgabe ") + QString::number(m_aufruf.schluessel) +
             QStringLiteral(" kann nicht zugeordnet werden."));
        // Trying again could not help, so the dialog closes; Tag still holds the 0 set on
        // activation, which tells the caller that nothing was saved.
        reject();
        return;
    }
    // Set before accept(), because the caller reads it once the dialog has closed.
    Tag = int(lfdnr);
    accept();
}

void AufgabeDialog::done(int r) {
    // QDialog leads both accept() and reject() through done(), so this one place covers OK, cancel
    // and the Escape key. The defaults are stored while the controls still hold their final state.
    FormClose();
    ui::Form::done(r);
}

void AufgabeDialog::FormClose() {
    // Makes a repeated done() harmless: the defaults are written at most once for each dialog
    // object.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // Without activation the controls hold only their construction state, and after
    // schliesseSelbst() no task was shown; neither may replace the stored defaults.
    if (m_ohneVorgaben || !activated()) return;
    int prio = position(AdvComboBox1), stat = position(AdvComboBox2);
    // The change dialog never stores "none selected"; the new one stores what its boxes show.
    if (!m_neu) {
        // A priority or status typed freely may have no position in its list; -1 then becomes 0.
        prio = qMax(0, prio);
        stat = qMax(0, stat);
    }
    try {
        db::Table t;
        // Without a row to edit the defaults are dropped silently; no row is created here.
        if (!stammtermin(t)) return;
        db::EditGuard b(t);
        // These are the fields InitNew reads, so the choices made here become the proposal of the
        // next new task, even after a cancel.
        t.fieldByName(QStringLiteral("AEr")).setAsInteger(AdvOfficeRadioButton1->isChecked() ? 1 : 0);
        t.fieldByName(QStringLiteral("APrio")).setAsInteger(prio);
        t.fieldByName(QStringLiteral("AStat")).setAsInteger(stat);
        t.fieldByName(QStringLiteral("AWoz")).setAsInteger(AdvComboBox3->currentIndex());
        b.post();
    } catch (const db::Error& e) {
        // The error is only reported: done() goes on to close the dialog, and a task that was
        // already saved stays saved.
        zeigeDbFehler(e, QStringLiteral("Die Vorgaben der Aufgaben konnten nicht gespeichert werden."));
    }
}
