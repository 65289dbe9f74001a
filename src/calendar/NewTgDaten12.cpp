/*
 * Dialog for a new appointment whose first values come from the opener. The constructor builds the
 * controls and enters those values; FormActivate then loads the pick lists and the defaults of
 * stammtermin. BtnSpeichernClick checks reason, dates and customer number in turn, collects
 * everything in a Termin and hands it to terminspeichern, with Tag 1 as the sign of success.
 * Whichever way the dialog closes, FormClose writes the current choices back as defaults, unless
 * the dialog was never activated or the appointment table could not be read.
 */
#include "calendar/NewTgDaten12.h"
#include "calendar/Dialogteile.h"

#include "calendar/TerminSpeichern.h"
#include "calendar/Zeitregeln.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/StammDat1.h"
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

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace termindialog;

namespace {

const QString kA1Dat = QStringLiteral("A1DAT");
const QString kAdrDat = QStringLiteral("ADRDAT");

// A resource of a1termorder by its name, letter case aside.
struct GefundeneRessource {
    bool gefunden = false;
    int nr = 0;
    QString name;
    int farbe = 0;
};

// Walks through the table and stops at the first match; an empty text is answered as not found
// without opening it. The name returned is the table's spelling, so typing "raum a" for a record
// "Raum A" yields "Raum A". Database errors go to the caller.
GefundeneRessource sucheRessource(const QString& text) {
    GefundeneRessource r;
    if (text.isEmpty()) return r;
    db::Table t;
    t.setDatabaseName(kA1Dat);
    t.setTableName(QStringLiteral("a1termorder"));
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(QStringLiteral("ResName")).asString().compare(text, Qt::CaseInsensitive) != 0)
            continue;
        r.gefunden = true;
        r.nr = t.fieldByName(QStringLiteral("ResNr")).asInteger();
        r.name = t.fieldByName(QStringLiteral("ResName")).asString();
        r.farbe = t.fieldByName(QStringLiteral("ResFarbe")).asInteger();
        break;
    }
    return r;
}

} // namespace

TNewTgDaten12::TNewTgDaten12(const Fensterregister::Aufruf& a, QWidget* owner)
    : ui::Form(owner), m_aufruf(a), m_datei(a.datei) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("NewTgDaten12"));
    setWindowTitle(QStringLiteral("neue Tagesdaten"));

    auto* kopf = new QWidget(this);
    CBBearbeiter1 = kombo(kopf, "CBBearbeiter1", true);
    CBArt1 = kombo(kopf, "CBArt1", true);
    Button18 = punkte(kopf, "Button18", "Art bearbeiten");
    // This box and the status box are saved and restored by position, so their entries must keep
    // their order: position 3 means "3 - mittel" here and "fertig" in the status box.
    AdvComboBox1 =
        kombo(kopf, "AdvComboBox1", true,
              {QStringLiteral("0 - ohne"), QStringLiteral("1 - sehr niedrig"), QStringLiteral("2 - niedrig"),
               QStringLiteral("3 - mittel"), QStringLiteral("4 - hoch"), QStringLiteral("5 - sehr hoch")});
    AdvComboBox2 =
        kombo(kopf, "AdvComboBox2", true,
              {QStringLiteral("ohne"), QStringLiteral("offen"), QStringLiteral("in Arbeit"),
               QStringLiteral("fertig"), QStringLiteral("verschoben"), QStringLiteral("abgebrochen")});
    cxGrundCombo1 = kombo(kopf, "cxGrundCombo1", true);
    cxGrundCombo1->lineEdit()->setMaxLength(255);
    Button1 = punkte(kopf, "Button1", "Termingrundvorgabe");
    AdvEdit2 = new QLineEdit(kopf);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMaxLength(20); // the width of KdNr: a longer number is never stored
    Button2 = punkte(kopf, "Button2", "Kunde auswählen");
    AdvORBLBesuch1 = new QCheckBox(QStringLiteral("letzter Besuch setzen"), kopf);
    AdvORBLBesuch1->setObjectName(QStringLiteral("AdvORBLBesuch1"));
    cxComboBox7 = kombo(kopf, "cxComboBox7", true);
    cxColorComboBox1 = new TFarbBox(kopf);
    cxColorComboBox1->setObjectName(QStringLiteral("cxColorComboBox1"));
    cxDateEdit1 = ui::newDateField(kopf, QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 = zeitFeld(kopf, "cxTimeEdit1");
    cxDateEdit2 = ui::newDateField(kopf, QStringLiteral("cxDateEdit2"));
    cxTimeEdit2 = zeitFeld(kopf, "cxTimeEdit2");

    // The label takes the parent of its control, so one helper serves the whole upper form. The
    // captions are read as UTF-8 because of the umlaut in "Priorität".
    auto label = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), buddy->parentWidget());
        l->setBuddy(buddy);
        return l;
    };
    auto* g = new QGridLayout(kopf);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(label("Bearbeiter", CBBearbeiter1), 0, 0);
    g->addWidget(CBBearbeiter1, 0, 1);
    g->addWidget(label("Art", CBArt1), 0, 2);
    g->addLayout(mitKnopf(CBArt1, Button18), 0, 3);
    g->addWidget(label("Priorität", AdvComboBox1), 1, 0);
    g->addWidget(AdvComboBox1, 1, 1);
    g->addWidget(label("Status", AdvComboBox2), 1, 2);
    g->addWidget(AdvComboBox2, 1, 3);
    g->addWidget(label("Kundennummer", AdvEdit2), 2, 0);
    g->addLayout(mitKnopf(AdvEdit2, Button2), 2, 1);
    g->addWidget(AdvORBLBesuch1, 2, 3);
    g->addWidget(label("Grund", cxGrundCombo1), 3, 0);
    g->addLayout(mitKnopf(cxGrundCombo1, Button1), 3, 1, 1, 3);
    g->addWidget(label("Ressource", cxComboBox7), 4, 0);
    g->addWidget(cxComboBox7, 4, 1);
    g->addWidget(label("Terminfarbe", cxColorComboBox1), 4, 2);
    g->addWidget(cxColorComboBox1, 4, 3);
    g->addWidget(label("Anfangsdatum", cxDateEdit1), 5, 0);
    g->addWidget(cxDateEdit1, 5, 1);
    g->addWidget(label("Anfangszeit", cxTimeEdit1), 5, 2);
    g->addWidget(cxTimeEdit1, 5, 3);
    g->addWidget(label("Enddatum", cxDateEdit2), 6, 0);
    g->addWidget(cxDateEdit2, 6, 1);
    g->addWidget(label("Endzeit", cxTimeEdit2), 6, 2);
    g->addWidget(cxTimeEdit2, 6, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnMinimumWidth(1, 200);
    g->setColumnMinimumWidth(3, 200);
    // Tab reads the form row by row, each "..." right after its box.
    ui::tabOrderAsLaidOut(kopf);

    auto* erinnerung = new QGroupBox(QStringLiteral("Erinnerung"), this);
    erinnerung->setObjectName(QStringLiteral("GroupBox1"));
    cxRadioButton1 = new QRadioButton(QStringLiteral("Erinnerung mit Terminanzeige"), erinnerung);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2 = new QRadioButton(QStringLiteral("nur Erinnerung"), erinnerung);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("keine Erinnerung"), erinnerung);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    cxSpinEdit1 = new QSpinBox(erinnerung);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    // The limit holds for whichever unit is chosen, so the longest lead times are 60 minutes, 60
    // hours or 60 days.
    cxSpinEdit1->setRange(0, 60);
    // The position is handed on as the unit when saving: 0 minutes, 1 hours, 2 days.
    ComboBox1 = kombo(erinnerung, "ComboBox1", false,
                      {QStringLiteral("Minute(n)"), QStringLiteral("Stunde(n)"), QStringLiteral("Tag(e)")});
    AdvComboBox3 = kombo(erinnerung, "AdvComboBox3", false,
                         {QStringLiteral("egal"), QStringLiteral("nur aktueller Bearbeiter"),
                          QStringLiteral("nur aktueller Rechner")});
    auto* e = new QGridLayout(erinnerung);
    e->addWidget(cxRadioButton1, 0, 0);
    e->addWidget(cxRadioButton2, 1, 0);
    e->addWidget(cxRadioButton3, 2, 0);
    auto* vorlauf = new QHBoxLayout;
    vorlauf->addWidget(cxSpinEdit1);
    vorlauf->addWidget(ComboBox1);
    auto* vorLabel = new QLabel(QStringLiteral("vor Terminbeginn"), erinnerung);
    vorLabel->setObjectName(QStringLiteral("Label14"));
    // The count is named by the box ("Erinnerung"), its unit by the words after it.
    vorLabel->setBuddy(ComboBox1);
    vorlauf->addWidget(vorLabel);
    vorlauf->addStretch(1);
    e->addLayout(vorlauf, 0, 1);
    auto* wo = new QLabel(QStringLiteral("Erinnerung wo zeigen"), erinnerung);
    wo->setBuddy(AdvComboBox3);
    e->addWidget(wo, 1, 1);
    e->addWidget(AdvComboBox3, 2, 1);
    e->setColumnStretch(1, 1);

    cxCheckBox1 = new QCheckBox(QStringLiteral("Terminanfang nur einmal belegen"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox2 = new QCheckBox(QStringLiteral("Termin ist erledigt"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    auto* haken = new QHBoxLayout;
    haken->addWidget(cxCheckBox1);
    haken->addSpacing(24);
    haken->addWidget(cxCheckBox2);
    haken->addStretch(1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Text"));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(false); // the notes take tabs
    Memo1->setMinimumHeight(90);
    // In a QPlainTextEdit mouse events arrive at the viewport, not at the widget itself, so a
    // filter on Memo1 alone would not see the double click.
    Memo1->viewport()->installEventFilter(this);

    BtnSpeichern = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSpeichern"), this);
    BtnAbbruch1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbbruch1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(kopf);
    lay->addWidget(erinnerung);
    lay->addLayout(haken);
    lay->addWidget(Memo1, 1);
    lay->addLayout(ui::buttonRow({BtnSpeichern, BtnAbbruch1}));
    resize(640, 560);

    // Enter moves on in every control but the notes, where it starts a new line.
    ui::enterAlwaysMovesNext(this);

    connect(BtnSpeichern, &QPushButton::clicked, this, &TNewTgDaten12::BtnSpeichernClick);
    connect(BtnAbbruch1, &QPushButton::clicked, this, [this] {
        // Tag tells the opener whether an appointment was stored; 1 is set only after a successful
        // save.
        Tag = 0;
        reject();
    });
    connect(Button18, &QToolButton::clicked, this, &TNewTgDaten12::Button18Click);
    connect(Button1, &QToolButton::clicked, this, &TNewTgDaten12::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &TNewTgDaten12::Button2Click);
    // The colour follows the resource chosen or typed.
    connect(cxComboBox7, &QComboBox::activated, this, &TNewTgDaten12::ApplyResourceColour);
    // Both signals come from the user's own actions: activated from a choice in the list,
    // editingFinished from typing. Text set by code raises neither, so InitFromResubmission has to
    // call ApplyResourceColour itself.
    connect(cxComboBox7->lineEdit(), &QLineEdit::editingFinished, this, &TNewTgDaten12::ApplyResourceColour);

    // What the opener hands in: the resubmission's reason, notes, date and time, and the customer.
    const QVariantMap& w = a.werte;
    cxGrundCombo1->setEditText(w.value(QStringLiteral("Grund")).toString());
    Memo1->setPlainText(w.value(QStringLiteral("Notiz")).toString());
    const QDate datum = w.value(QStringLiteral("Datum")).toDate();
    // Start and end receive the same date, and below the same time, so the proposed appointment
    // has no length until the user changes one of them.
    cxDateEdit1->setValue(datum);
    cxDateEdit2->setValue(datum);
    const QTime zeit = w.value(QStringLiteral("Zeit")).toTime();
    // A missing or invalid time becomes 00:00 in both fields.
    cxTimeEdit1->setTime(zeit.isValid() ? zeit : QTime(0, 0));
    cxTimeEdit2->setTime(zeit.isValid() ? zeit : QTime(0, 0));
    AdvEdit2->setText(w.value(QStringLiteral("KdNr")).toString());
    if (!a.caption.isEmpty()) setWindowTitle(a.caption);
}

bool TNewTgDaten12::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        ShowHinweis(QStringLiteral("wenn Sie den Text ändern möchten, dann wählen Sie die Tagesansicht.\n"
                                   "Führen Sie einen Doppelklick auf den gewählten Termin aus\n"
                                   "und ändern Sie den Text Ihren Wünschen entsprechend ab."));
        return false; // the notes stay editable
    }
    return ui::Form::eventFilter(o, e);
}

// Once: a pick list closing over the dialog must not fill it anew.
void TNewTgDaten12::FormActivate() {
    Tag = 0;
    m_auswahlKdDatei.clear();
    AdvORBLBesuch1->setChecked(false);
    // Has to run before InitFromResubmission. It selects the first resource, and the stored
    // ResName is then written over it; the other way round the stored resource would be lost from
    // view.
    FillResourceList();
    FillReasonList();
    // On false the dialog is already about to close, so no editor is proposed and no focus is set.
    if (!InitFromResubmission()) return;
    try {
        db::Table pro;
        pro.setDatabaseName(kA1Dat);
        pro.setTableName(QStringLiteral("a1pro"));
        pro.open();
        pro.first();
        const QString name = pro.eof() ? QString() : pro.fieldByName(QStringLiteral("PName")).asString();
        // Comes after InitFromResubmission because that selects the first entry, "Alle". The first
        // row of a1pro replaces it when it holds a name.
        if (!name.isEmpty()) CBBearbeiter1->setEditText(name);
    } catch (const db::Error&) {
        // Without the log-in record no editor is proposed: "Alle" stays.
    }
    CBBearbeiter1->setFocus();
}

void TNewTgDaten12::FillResourceList() {
    // On a failure the list stays empty; a typed resource is then stored without number and name.
    QStringList namen = leseTexte(kA1Dat, QStringLiteral("a1termorder"), QStringLiteral("ResName"),
                                  QStringLiteral("Die Ressourcen können nicht gelesen werden."));
    sortiere(namen);
    // Keeps the box silent while it is emptied and refilled; the colour is then set by one direct
    // call.
    const QSignalBlocker block(cxComboBox7);
    cxComboBox7->clear();
    cxComboBox7->addItems(namen);
    if (!namen.isEmpty()) {
        cxComboBox7->setCurrentIndex(0);
        ApplyResourceColour();
    }
}

void TNewTgDaten12::FillReasonList() {
    db::Table t;
    // When the table cannot be opened the list is left as it is, and a reason can still be typed.
    if (!OpenTabelle(t, kAdrDat, QStringLiteral("TGWahl"))) return;
    QStringList texte;
    for (t.first(); !t.eof(); t.next())
        texte << t.fieldByName(QStringLiteral("Text")).asString();
    CloseTabelle(t);
    sortiere(texte);
    setzeEintraege(cxGrundCombo1, texte);
}

void TNewTgDaten12::FillEditorList() {
    // "Alle" has to come first, because InitFromResubmission selects position 0 and that choice
    // remains when no log-in name is found.
    QStringList namen{QStringLiteral("Alle")};
    namen += leseTexte(kAdrDat, QStringLiteral("a1bea"), QStringLiteral("BName"),
                       QStringLiteral("Die Bearbeiter können nicht gelesen werden."));
    setzeEintraege(CBBearbeiter1, namen);
}

void TNewTgDaten12::FillKindList() {
    // Not sorted here, unlike the reasons and resources. TArt holds a position in this list, so
    // another order would make the stored default point to a different kind.
    const QStringList arten = leseTexte(kAdrDat, QStringLiteral("a1tart"), QStringLiteral("Text"),
                                        QStringLiteral("Die Terminarten können nicht gelesen werden."));
    setzeEintraege(CBArt1, arten);
}

bool TNewTgDaten12::InitFromResubmission() {
    // Without the appointment table nothing can be saved: the dialog closes itself, and its controls,
    // which never got the stored choices, store none.
    try {
        db::Database* d = db::Database::byAlias(kAdrDat);
        if (!d || !d->isOpen() || !d->tableExists(QStringLiteral("a1term")))
            throw db::Error(QStringLiteral("Datei a1term nicht gefunden"));
        // The value read does not matter. The query shows that the table can really be read, and
        // an error lands in the same handler as a missing table.
        d->scalar(QStringLiteral("SELECT 1 FROM \"a1term\" LIMIT 1"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Termine können nicht geöffnet werden."));
        m_ohneVorgaben = true;
        // Queued because the dialog is still being activated at this point; the rejection runs
        // once control is back in the event loop.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    FillEditorList();
    FillKindList();
    // A common starting point before the stored positions are applied: the first entry, or no
    // selection in an empty list.
    for (QComboBox* c : {CBBearbeiter1, CBArt1, AdvComboBox1, AdvComboBox2, AdvComboBox3})
        c->setCurrentIndex(c->count() ? 0 : -1);
    m_auswahlKdNr.clear();
    m_auswahlKdDatei.clear();

    // These values hold when stammtermin has no row or cannot be read: reminder with display,
    // first entries, no resource, start not limited to one appointment. If reading fails partway,
    // the fields read before the error keep their stored values.
    int er = 0, art = 0, prio = 0, sta = 0, woz = 0;
    bool bel = false;
    QString resName;
    try {
        db::Table t;
        if (stammtermin(t)) {
            er = t.fieldByName(QStringLiteral("TEr")).asInteger();
            art = t.fieldByName(QStringLiteral("TArt")).asInteger();
            prio = t.fieldByName(QStringLiteral("TPrio")).asInteger();
            sta = t.fieldByName(QStringLiteral("TSta")).asInteger();
            woz = t.fieldByName(QStringLiteral("TWoz")).asInteger();
            bel = t.fieldByName(QStringLiteral("TBel")).asBoolean();
            resName = t.fieldByName(QStringLiteral("ResName")).asString();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Vorgaben der Termine können nicht gelesen werden."));
    }
    // One of the three is always selected: the stored choice, any other value "keine Erinnerung".
    (er == 0 ? cxRadioButton1 : er == 1 ? cxRadioButton2 : cxRadioButton3)->setChecked(true);
    cxCheckBox1->setChecked(bel);
    cxCheckBox2->setChecked(false);
    // Lead time and unit are not among the choices FormClose keeps, so each activation begins with
    // 30 minutes.
    cxSpinEdit1->setValue(30);
    ComboBox1->setCurrentIndex(0);
    waehlePosition(CBArt1, art);
    waehlePosition(AdvComboBox1, prio);
    waehlePosition(AdvComboBox2, sta);
    waehlePosition(AdvComboBox3, woz);
    cxComboBox7->setEditText(resName);
    // The colour of the resource shown, not of the first in the list.
    ApplyResourceColour();
    return true;
}

// Gives the colour box the colour of the resource named in the box. An empty box or an unknown
// name changes nothing, so a colour chosen before stays.
void TNewTgDaten12::ApplyResourceColour() {
    const QString text = cxComboBox7->currentText();
    if (text.isEmpty()) return;
    try {
        const GefundeneRessource r = sucheRessource(text);
        if (r.gefunden) cxColorComboBox1->setFarbe(r.farbe);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Ressourcen können nicht gelesen werden."));
    }
}

void TNewTgDaten12::Button18Click() {
    Fensterregister::Aufruf a;
    a.owner = this;
    a.tabelle = QStringLiteral("a1tart");
    // AuswahlText is shared with the pick list, which leaves its choice there. Emptying it first
    // keeps an earlier choice from being taken for a new one, and it is copied as soon as the
    // window has closed.
    AuswahlText.clear();
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("TTerminArt1"), a);
    const QString gewaehlt = AuswahlText;
    const int vorher = CBArt1->currentIndex();
    // The pick list may have added, changed or deleted kinds.
    FillKindList();
    // Only the answer 1 counts as a choice, and the whole text has to match including letter case.
    // Otherwise i is -1 and the position held before the list was refilled is selected again.
    const int i = tag == 1 ? CBArt1->findText(gewaehlt, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1;
    waehlePosition(CBArt1, i >= 0 ? i : vorher);
    CBArt1->setFocus();
}

void TNewTgDaten12::Button1Click() {
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Termingrundauswahl");
    a.tabelle = QStringLiteral("TGWahl");
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("TGrundWahl2"), a);
    const QString gewaehlt = AuswahlText;
    FillReasonList();
    // The answer of this window is not looked at: a text in AuswahlText is the only sign of a
    // choice. It is entered after the list has been refilled, so that the new choice is what the
    // box shows.
    if (!gewaehlt.isEmpty()) cxGrundCombo1->setEditText(gewaehlt);
    cxGrundCombo1->setFocus();
}

void TNewTgDaten12::Button2Click() {
    bool leer = true;
    try {
        db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
        // The picker is opened only when there is something to pick from. A missing file name, a
        // missing connection, a table without rows and a failed query all lead to the same
        // message.
        leer = m_datei.isEmpty() || !d ||
               !d->scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteName(m_datei))).isValid();
    } catch (const db::Error&) {
        leer = true;
    }
    if (leer) {
        ui::MessageDlg(QStringLiteral("...nichts gefunden..."), ui::MsgType::Information, ui::mbOk);
        return;
    }
    Fensterregister::Aufruf a;
    a.owner = this;
    a.datei = m_datei;
    // The picker answers the key of the address taken over, 0 for none.
    const int schluessel = Fensterregister::instanz().zeige(QStringLiteral("TKdAuswahl1"), a);
    if (schluessel <= 0) return;
    try {
        // The picker answers with Lfdnr, but the appointment holds KdNr, so the number is looked
        // up here. A table name cannot be a bound parameter and is therefore quoted into the
        // statement, while the key is bound.
        const QVariant nr = db::Database::byAlias(QStringLiteral("ADRESSE"))
                                ->scalar(QStringLiteral("SELECT \"KdNr\" FROM %1 WHERE \"Lfdnr\" = :k")
                                             .arg(db::quoteName(m_datei)),
                                         {{QStringLiteral(":k"), schluessel}});
        // If no address has this key any more, the number already in the field stays.
        if (!nr.isValid()) return;
        m_auswahlKdNr = nr.toString();
        // Remembered together with the number, because BtnSpeichernClick stores the file along
        // with it.
        m_auswahlKdDatei = m_datei;
        AdvEdit2->setText(m_auswahlKdNr);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
}

// Turns the three buttons into the number kept in TEr: 0 with display, 1 reminder only, 2 none.
// InitFromResubmission reads the same numbers back, so both have to change together. -1 means that
// no button is selected.
int TNewTgDaten12::reminderChoice() const {
    if (cxRadioButton1->isChecked()) return 0;
    if (cxRadioButton2->isChecked()) return 1;
    if (cxRadioButton3->isChecked()) return 2;
    return -1;
}

// Checks and stores the appointment. Every failed check returns with the dialog open and the other
// entries kept; Tag becomes 1 only at the very end.
void TNewTgDaten12::BtnSpeichernClick() {
    using namespace terminspeichern;
    GefundeneRessource ressource;
    try {
        ressource = sucheRessource(cxComboBox7->currentText());
    } catch (const db::Error& e) {
        // Not found: the appointment is stored without resource, as for a typed name.
        zeigeDbFehler(e, QStringLiteral("Die Ressourcen können nicht gelesen werden."));
    }
    Termin t;
    t.erinnerung = erinnerungFuer(reminderChoice());

    const QString grund = cxGrundCombo1->currentText();
    if (grund.isEmpty()) {
        ui::MessageDlg(meldung(Pruefung::GrundLeer), ui::MsgType::Information, ui::mbOk);
        cxGrundCombo1->setFocus();
        return;
    }
    // A date still being typed is not yet the field's value. Without committing it first, the
    // check below would work with the previous date; text that cannot be taken over ends the save.
    for (ui::DateField* f : {cxDateEdit1, cxDateEdit2})
        if (f->isTyping() && !f->commitTyped()) {
            cxDateEdit1->setFocus();
            return;
        }
    Zeitraum z;
    // z receives the period checked here and is used further down only after the result was Ok.
    // The empty reason has already been dealt with above, with a plain notice instead of an error
    // message.
    const Pruefung p = pruefe(
        grund, {cxDateEdit1->value(), cxDateEdit2->value(), cxTimeEdit1->time(), cxTimeEdit2->time()}, &z);
    if (p != Pruefung::Ok) {
        ui::MessageDlg(meldung(p), ui::MsgType::Error, ui::mbOk);
        if (p == Pruefung::AnfangsdatumUngueltig) cxDateEdit1->setFocus();
        if (p == Pruefung::EnddatumUngueltig) cxDateEdit2->setFocus();
        return;
    }

    t.benutzer = benutzerWert(CBBearbeiter1->currentText());
    // Stays empty unless the box for the last visit is ticked and the customer number has been
    // found.
    LetzterBesuch besuch;
    QString kdDat = m_auswahlKdDatei;
    const QString kdNr = AdvEdit2->text();
    // The customer is optional. With an empty field the lookup is skipped, and no last visit is
    // set even if its box is ticked.
    if (!kdNr.isEmpty()) {
        qint64 lfdnr = 0;
        db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
        try {
            // Without an address connection or file lfdnr stays 0, and the number is then reported
            // as not existing. A failed query is treated differently: it ends the save but leaves
            // the number in the field.
            if (adressen && !m_datei.isEmpty()) lfdnr = kunde(*adressen, m_datei, kdNr);
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die Kundennummer kann nicht geprüft werden."));
            return;
        }
        if (!lfdnr) {
            ui::MessageDlg(QStringLiteral("Kundennummer ") + kdNr + QStringLiteral(" ist nicht vorhanden"),
                           ui::MsgType::Information, ui::mbOk);
            AdvEdit2->clear();
            AdvEdit2->setFocus();
            return;
        }
        // A number typed by hand has no file from the picker, so it is assigned to the address
        // file the dialog was opened with.
        if (kdDat.isEmpty()) kdDat = m_datei;
        // Stamped only once the appointment is stored.
        if (AdvORBLBesuch1->isChecked()) besuch = {adressen, m_datei, lfdnr};
    }

    t.grund = grund;
    t.notizen = Memo1->toPlainText();
    // The colour comes from the box, not from the resource record, so one changed by hand after
    // choosing the resource is what gets stored.
    t.farbe = cxColorComboBox1->farbe();
    t.art = CBArt1->currentText();
    t.prioritaet = position(AdvComboBox1);
    t.status = position(AdvComboBox2);
    t.woZeigen = AdvComboBox3->currentIndex();
    // Amount and unit are passed separately: the initial 30 with position 0 stands for 30 minutes,
    // 2 with position 1 for two hours.
    t.vorlaufBetrag = cxSpinEdit1->value();
    t.vorlaufEinheit = ComboBox1->currentIndex();
    t.erledigt = cxCheckBox2->isChecked();
    t.herkunft = m_herkunft;
    t.kdNr = kdNr;
    t.kdDat = kdDat;
    // For a name not found in a1termorder these are false, 0 and an empty text, so the typed name
    // does not reach the appointment, although FormClose keeps it as the default.
    t.ressourceGefunden = ressource.gefunden;
    t.resNr = ressource.nr;
    t.resName = ressource.name;

    try {
        db::Database* d = db::Database::byAlias(kAdrDat);
        if (!d) throw db::Error(QStringLiteral("Die Datenbank ADRDAT ist nicht geöffnet."));
        // The tick for "Terminanfang nur einmal belegen" goes along with the appointment, so
        // whether the start is taken is decided inside speichere. If it is, the dialog stays open
        // and another time can be entered.
        const Ergebnis e = speichere(*d, t, z, cxCheckBox1->isChecked(), besuch);
        if (e.belegt) {
            ui::MessageDlg(belegtMeldung(z.start), ui::MsgType::Information, ui::mbOk);
            return;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Termin konnte nicht gespeichert werden."));
        return;
    }
    // Set before accept, because accept closes the dialog and the opener reads Tag afterwards.
    Tag = 1;
    accept();
}

void TNewTgDaten12::done(int r) {
    // accept and reject both pass through done, so the choices become the new defaults after
    // Abbruch as well as after a save.
    FormClose();
    ui::Form::done(r);
}

void TNewTgDaten12::FormClose() {
    // done can be called more than once; the flag lets the defaults be written a single time.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // In a dialog that was never activated the controls still hold their state from the
    // constructor, and writing that would replace the stored defaults.
    if (m_ohneVorgaben || !activated()) return;
    try {
        db::Table t;
        if (!stammtermin(t)) return;
        db::EditGuard b(t);
        // Without a selected button reminderChoice answers -1, which is kept as 0, the reminder
        // with display.
        t.fieldByName(QStringLiteral("TEr")).setAsInteger(qMax(0, reminderChoice()));
        t.fieldByName(QStringLiteral("TArt")).setAsInteger(position(CBArt1));
        t.fieldByName(QStringLiteral("TPrio")).setAsInteger(position(AdvComboBox1));
        t.fieldByName(QStringLiteral("TSta")).setAsInteger(position(AdvComboBox2));
        t.fieldByName(QStringLiteral("TWoz")).setAsInteger(AdvComboBox3->currentIndex());
        t.fieldByName(QStringLiteral("TBel")).setAsBoolean(cxCheckBox1->isChecked());
        // The text is kept as it stands in the box, even if no resource has that name, and appears
        // again the next time the dialog opens.
        t.fieldByName(QStringLiteral("ResName")).setAsString(cxComboBox7->currentText());
        // Comes after all assignments, so an error in one of them skips it and is reported below.
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Vorgaben der Termine konnten nicht gespeichert werden."));
    }
}
