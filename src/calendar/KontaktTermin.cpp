/*
 * Enters a new appointment from a contact and stores it. The helpers in kontakttermin read
 * defaults, resources and the logged-in name, each through a table cursor of its own that lives
 * for one call. oeffne() checks the database and shows the dialog modally; FormActivate() then
 * fills in lists, defaults and the caller's values, in an order where later steps overwrite
 * earlier ones. BtnOk1Click() checks the input, stores it and sets Tag to 1, while the cancel
 * button sets Tag to 0. Both ways out pass through done(), where FormClose() keeps the resource as
 * the next default.
 */
#include "calendar/KontaktTermin.h"
#include "calendar/Dialogteile.h"

#include "calendar/TerminSpeichern.h"
#include "calendar/Zeitregeln.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "core/StammDat1.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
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

namespace kontakttermin {

namespace {

// Turns a missing alias into a db::Error, so callers handle a closed database in the same catch
// block as a failed query and never see a null pointer.
db::Database& datenbank(const char* alias) {
    db::Database* d = db::Database::byAlias(QLatin1String(alias));
    if (!d) throw db::Error(QStringLiteral("Die Datenbank %1 ist nicht geöffnet.").arg(QLatin1String(alias)));
    return *d;
}

// Leaves the cursor on the first row; eof() straight afterwards therefore means the table is
// empty. Errors from opening pass on to the caller.
void ersteZeile(db::Table& t, const char* alias, const char* tabelle) {
    t.setDatabaseName(QLatin1String(alias));
    t.setTableName(QLatin1String(tabelle));
    t.open();
    t.first();
}

} // namespace

Vorgaben leseVorgaben() {
    db::Table t;
    ersteZeile(t, "A1DAT", "stammtermin");
    Vorgaben v;
    // With no settings row the caller gets Vorgaben as constructed, not an error.
    if (t.eof()) return v;
    v.art = t.fieldByName(QStringLiteral("TArt")).asInteger();
    v.prioritaet = t.fieldByName(QStringLiteral("TPrio")).asInteger();
    v.status = t.fieldByName(QStringLiteral("TSta")).asInteger();
    v.woZeigen = t.fieldByName(QStringLiteral("TWoz")).asInteger();
    v.erinnerung = t.fieldByName(QStringLiteral("AArt")).asInteger();
    v.startEinmal = t.fieldByName(QStringLiteral("TBel")).asBoolean();
    v.ressource = t.fieldByName(QStringLiteral("ResName")).asString();
    return v;
}

// Changes just ResName in the first row, or creates that row when the table is empty. A failure is
// thrown to the caller; FormClose() reports it.
void speichereRessource(const QString& ressource) {
    db::Table t;
    ersteZeile(t, "A1DAT", "stammtermin");
    db::EditGuard b(t, t.eof() ? db::EditGuard::Insert : db::EditGuard::Modify);
    t.fieldByName(QStringLiteral("ResName")).setAsString(ressource);
    b.post();
}

// Keeps table order, which decides the match in ressourcenFarbe() when a name occurs twice.
QList<Ressource> ressourcen() {
    db::Table t;
    ersteZeile(t, "A1DAT", "a1termorder");
    QList<Ressource> l;
    for (; !t.eof(); t.next())
        l.append({t.fieldByName(QStringLiteral("ResName")).asString(),
                  int(t.fieldByName(QStringLiteral("ResFarbe")).asInteger())});
    return l;
}

// Compares names with letter case folded, so 'raum a' finds 'Raum A'. The first match wins. On a
// miss *farbe keeps its old value and the result is false, so the caller must test the result
// before using the colour; farbe must not be null.
bool ressourcenFarbe(const QList<Ressource>& liste, const QString& name, int* farbe) {
    const QString gesucht = name.toCaseFolded();
    for (const Ressource& r : liste)
        if (r.name.toCaseFolded() == gesucht) {
            *farbe = r.farbe;
            return true;
        }
    return false;
}

// An empty string stands for nobody logged in, whether the table has no row or reading it fails.
// The callers here test for it and then leave the editor's name as it is.
QString angemeldet() {
    try {
        db::Table t;
        ersteZeile(t, "A1DAT", "a1pro");
        return t.eof() ? QString() : t.fieldByName(QStringLiteral("PName")).asString();
    } catch (const db::Error&) {
        // Without the log-in record nobody is logged in.
        return {};
    }
}

QString zeitText(const QDateTime& zeit) {
    return text::dateTime(zeit);
}

} // namespace kontakttermin

using namespace kontakttermin;
using termindialog::mitKnopf;
using termindialog::zeitFeld;

namespace {

// The order counts, because stored defaults are positions: a TPrio of 3 selects '3 - mittel'. The
// digit in each text equals its index.
const char* const kPrioritaeten[] = {"0 - ohne",   "1 - sehr niedrig", "2 - niedrig",
                                     "3 - mittel", "4 - hoch",         "5 - sehr hoch"};
// A TSta of 2 selects 'in Arbeit'. Reordering these texts, or inserting one, would change the
// meaning of settings already stored.
const char* const kStatus[] = {"abgebrochen", "fertig", "in Arbeit", "offen", "ohne", "verschoben"};
const char* const kEinheiten[] = {"Minute(n)", "Stunde(n)", "Tag(e)"};
const char* const kWoZeigen[] = {"egal", "nur aktueller Bearbeiter", "nur aktueller Rechner"};

QComboBox* liste(QWidget* parent, const char* name, bool editierbar) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editierbar);
    // Without NoInsert, pressing Enter on a typed text would append it to the list as a new item.
    if (editierbar) c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(16);
    return c;
}

// N comes from the array itself, so a longer array needs no count changed here.
template <size_t N> void fuelle(QComboBox* c, const char* const (&texte)[N]) {
    for (const char* t : texte)
        c->addItem(QString::fromUtf8(t));
}

QToolButton* punkteKnopf(QWidget* parent, const char* name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    ui::sideButton(b, b->toolTip());
    return b;
}

QCheckBox* haken(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// New items for a box whose text stays as it is.
void ersetzeEintraege(QComboBox* c, const QStringList& eintraege) {
    // clear() empties the edit line and adding to an empty box selects its first item, so the text
    // is saved first and put back last. This needs an editable box: setEditText() has no effect on
    // the others.
    const QString text = c->currentText();
    c->clear();
    c->addItems(eintraege);
    c->setEditText(text);
}

// The item at a stored position; a position outside the list selects none.
void stellePosition(QComboBox* c, int position) {
    // In a list of six, 0 to 5 select an item, while -1 and 6 select nothing; in an empty list no
    // position selects anything.
    c->setCurrentIndex(position >= 0 && position < c->count() ? position : -1);
}

// Drops the milliseconds: 14:05:09.730 becomes 14:05:09. Otherwise two times that look alike in
// the fields could differ by a hidden fraction.
QTime sekundengenau(const QTime& t) {
    return QTime(t.hour(), t.minute(), t.second());
}

// The messages of this dialog for a refused check, framed as its other messages are.
QString kontaktMeldung(terminspeichern::Pruefung p) {
    using P = terminspeichern::Pruefung;
    // Ok has no text and ends in the empty string, so BtnOk1Click() asks for a message just after
    // a refused check. Without a default label the compiler can point out a new Pruefung value
    // that is not handled.
    switch (p) {
    case P::GrundLeer:
        return QStringLiteral("...ein Grund muß eingetragen werden...");
    case P::AnfangsdatumUngueltig:
        return QStringLiteral("...Anfangsdatum ist ungültig...");
    case P::EnddatumUngueltig:
        return QStringLiteral("...Enddatum ist ungültig...");
    case P::Gleich:
        return QStringLiteral("...Terminanfang und Terminende sind gleich\n"
                              "und wird aus diesem Grund nicht gespeichert!...");
    case P::Ok:
        break;
    }
    return {};
}

} // namespace

TNewTgDaten1::TNewTgDaten1(const Fensterregister::Aufruf& a, QWidget* owner) : ui::Form(owner), m_aufruf(a) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("NewTgDaten1"));
    // The caller names the window; its own caption is a single blank.
    setWindowTitle(QStringLiteral(" "));

    auto* panel = new QWidget(this);
    cxComboBox1 = liste(panel, "cxComboBox1", true);
    cxComboBox1->lineEdit()->setMaxLength(40);
    cxComboBox2 = liste(panel, "cxComboBox2", true);
    cxComboBox2->lineEdit()->setMaxLength(60);
    SpeedButton1 = punkteKnopf(panel, "SpeedButton1", "Art bearbeiten");
    cxComboBox3 = liste(panel, "cxComboBox3", false);
    fuelle(cxComboBox3, kPrioritaeten);
    cxComboBox4 = liste(panel, "cxComboBox4", false);
    fuelle(cxComboBox4, kStatus);
    cxTextEdit1 = new QLineEdit(panel);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaxLength(20);
    SpeedButton2 = punkteKnopf(panel, "SpeedButton2", "Kunde auswählen");
    cxCheckBox1 = haken(panel, "cxCheckBox1", "letzter Besuch setzen");
    cxGrundCombo1 = liste(panel, "cxGrundCombo1", true);
    cxGrundCombo1->lineEdit()->setMaxLength(255);
    SpeedButton3 = punkteKnopf(panel, "SpeedButton3", "Termingrundvorgabe");
    cxColorComboBox1 = new TFarbBox(panel);
    cxColorComboBox1->setObjectName(QStringLiteral("cxColorComboBox1"));
    cxComboBox7 = liste(panel, "cxComboBox7", true);
    cxComboBox7->lineEdit()->setMaxLength(255);

    cxDateEdit1 = ui::newDateField(panel, QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 = zeitFeld(panel, "cxTimeEdit1");
    cxDateEdit2 = ui::newDateField(panel, QStringLiteral("cxDateEdit2"));
    cxTimeEdit2 = zeitFeld(panel, "cxTimeEdit2");

    auto* erinnerung = new QGroupBox(QStringLiteral("Erinnerung"), panel);
    erinnerung->setObjectName(QStringLiteral("GroupBox1"));
    cxRadioButton1 = new QRadioButton(QStringLiteral("Erinnerung mit Terminanzeige"), erinnerung);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2 = new QRadioButton(QStringLiteral("nur Erinnerung"), erinnerung);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("keine Erinnerung"), erinnerung);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    cxSpinEdit1 = new QSpinBox(erinnerung);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    cxSpinEdit1->setRange(0, 60);
    cxComboBox5 = liste(erinnerung, "cxComboBox5", false);
    fuelle(cxComboBox5, kEinheiten);
    cxComboBox6 = liste(erinnerung, "cxComboBox6", false);
    fuelle(cxComboBox6, kWoZeigen);
    cxCheckBox2 = haken(panel, "cxCheckBox2", "Terminanfang nur einmal belegen");
    cxCheckBox3 = haken(panel, "cxCheckBox3", "Termin ist erledigt");
    cxMemo1 = new QPlainTextEdit(panel);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    // Tab leaves the note for the OK button instead of writing a tab character.
    cxMemo1->setTabChangesFocus(true);

    auto label = [panel](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(buddy);
        return l;
    };

    // Left: who, what and for whom; right: when, the reminder and the checks.
    auto* links = new QGridLayout;
    links->addWidget(label("Bearbeiter", cxComboBox1), 0, 0);
    links->addWidget(cxComboBox1, 0, 1);
    links->addWidget(label("Art", cxComboBox2), 1, 0);
    links->addLayout(mitKnopf(cxComboBox2, SpeedButton1), 1, 1);
    links->addWidget(label("Priorität", cxComboBox3), 2, 0);
    links->addWidget(cxComboBox3, 2, 1);
    links->addWidget(label("Status", cxComboBox4), 3, 0);
    links->addWidget(cxComboBox4, 3, 1);
    links->addWidget(label("Kundennummer", cxTextEdit1), 4, 0);
    links->addLayout(mitKnopf(cxTextEdit1, SpeedButton2), 4, 1);
    links->addWidget(cxCheckBox1, 5, 1);
    links->addWidget(label("Grund", cxGrundCombo1), 6, 0);
    links->addLayout(mitKnopf(cxGrundCombo1, SpeedButton3), 6, 1);
    links->addWidget(label("Terminfarbe", cxColorComboBox1), 7, 0);
    links->addWidget(cxColorComboBox1, 7, 1);
    links->addWidget(label("Ressource", cxComboBox7), 8, 0);
    links->addWidget(cxComboBox7, 8, 1);
    links->setColumnStretch(1, 1);
    links->setRowStretch(9, 1);

    auto* zeiten = new QGridLayout;
    zeiten->addWidget(label("Anfangsdatum", cxDateEdit1), 0, 0);
    zeiten->addWidget(cxDateEdit1, 0, 1);
    zeiten->addWidget(label("Anfangszeit", cxTimeEdit1), 0, 2);
    zeiten->addWidget(cxTimeEdit1, 0, 3);
    zeiten->addWidget(label("Enddatum", cxDateEdit2), 1, 0);
    zeiten->addWidget(cxDateEdit2, 1, 1);
    zeiten->addWidget(label("Endzeit", cxTimeEdit2), 1, 2);
    zeiten->addWidget(cxTimeEdit2, 1, 3);
    zeiten->setColumnStretch(1, 1);
    zeiten->setColumnStretch(3, 1);

    auto* e = new QGridLayout(erinnerung);
    e->addWidget(cxRadioButton1, 0, 0, 1, 3);
    e->addWidget(cxRadioButton2, 1, 0, 1, 3);
    e->addWidget(cxRadioButton3, 2, 0, 1, 3);
    e->addWidget(cxSpinEdit1, 3, 0);
    e->addWidget(cxComboBox5, 3, 1);
    auto* vor = new QLabel(QStringLiteral("vor Terminbeginn"), erinnerung);
    vor->setBuddy(cxComboBox5);
    e->addWidget(vor, 3, 2);
    auto* wo = new QLabel(QStringLiteral("Erinnerung wo zeigen"), erinnerung);
    wo->setBuddy(cxComboBox6);
    e->addWidget(wo, 4, 0, 1, 3);
    e->addWidget(cxComboBox6, 5, 0, 1, 3);
    e->setColumnStretch(2, 1);

    auto* rechts = new QVBoxLayout;
    rechts->addLayout(zeiten);
    rechts->addWidget(erinnerung);
    rechts->addWidget(cxCheckBox2);
    rechts->addWidget(cxCheckBox3);
    rechts->addStretch();

    auto* oben = new QHBoxLayout;
    oben->addLayout(links, 1);
    oben->addSpacing(12);
    oben->addLayout(rechts, 1);

    auto* p = new QVBoxLayout(panel);
    p->setContentsMargins(0, 0, 0, 0);
    p->addLayout(oben);
    p->addWidget(label("Notiz", cxMemo1));
    p->addWidget(cxMemo1, 1);

    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(800, 560);

    // The order of the form as it is read: the left column (editor, kind, priority, status, customer,
    // reason, colour, resource), then the right one (times, reminder, checks), then the note.
    const QList<QWidget*> reihe{
        cxComboBox1,    cxComboBox2, SpeedButton1,  cxComboBox3,  cxComboBox4,      cxTextEdit1,
        SpeedButton2,   cxCheckBox1, cxGrundCombo1, SpeedButton3, cxColorComboBox1, cxComboBox7,
        cxDateEdit1,    cxTimeEdit1, cxDateEdit2,   cxTimeEdit2,  cxRadioButton1,   cxRadioButton2,
        cxRadioButton3, cxSpinEdit1, cxComboBox5,   cxComboBox6,  cxCheckBox2,      cxCheckBox3,
        cxMemo1,        BtnOk1,      BtnAbr1};
    // setTabOrder() works on pairs, so the chain is built link by link: 27 widgets give 26 calls.
    // The loop starts at 1 because each step looks back at its predecessor. A widget left out of
    // reihe also misses the Enter handling below.
    for (int i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);
    // Enter moves on everywhere but in the note (a new line) and the colour box.
    for (QWidget* w : reihe)
        if (w != cxMemo1 && w != cxColorComboBox1 && w != BtnOk1 && w != BtnAbr1) ui::enterAlwaysMovesNext(w);

    connect(BtnOk1, &QPushButton::clicked, this, &TNewTgDaten1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TNewTgDaten1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TNewTgDaten1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TNewTgDaten1::SpeedButton3Click);
    // Picking a resource, or a reason, brings the colour of the resource shown.
    connect(cxComboBox7, &QComboBox::activated, this, &TNewTgDaten1::ApplyResourceColour);
    connect(cxGrundCombo1, &QComboBox::activated, this, &TNewTgDaten1::ApplyResourceColour);
}

// Checks that the appointment table exists before a dialog is built, so the user does not fill in
// a form that cannot be stored. A missing table and a failed check both show a message and return
// 0; otherwise the result is that of zeigeModal().
int TNewTgDaten1::oeffne(const Fensterregister::Aufruf& a) {
    try {
        if (!datenbank("ADRDAT").tableExists(QStringLiteral("TerminMain"))) {
            ui::MessageDlg(QStringLiteral("Datei TerminMain nicht gefunden"), ui::MsgType::Information,
                           ui::mbOk);
            return 0;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Termine können nicht gelesen werden."));
        return 0;
    }
    return Fensterregister::zeigeModal(new TNewTgDaten1(a, a.owner), a);
}

// Once: a pick list closing over the dialog must not refill the user's input.
void TNewTgDaten1::FormActivate() {
    Tag = 0;
    cxCheckBox1->setChecked(false);
    // The order matters. InitFromContact() writes the stored resource over the first one selected
    // here, and clears the reason that FillReasonList() then sets to its first entry. The caller's
    // values come last, since the defaults would overwrite them.
    FillResourceList();
    InitFromContact();
    FillReasonList();
    // What the contact holds survives the defaults.
    const QVariantMap& v = m_aufruf.werte;
    // A reason made of blanks counts as none, and the first reason of the list stays selected.
    const QString grund = v.value(QStringLiteral("Grund")).toString();
    if (!grund.trimmed().isEmpty()) cxGrundCombo1->setEditText(grund);
    if (v.contains(QStringLiteral("Notiz")))
        cxMemo1->setPlainText(v.value(QStringLiteral("Notiz")).toString());
    // A missing or unreadable date gives an invalid QDate, so the current day from
    // InitFromContact() stays. A valid one sets both start and end; the time below works alike.
    const QDate datum = v.value(QStringLiteral("Datum")).toDate();
    if (datum.isValid()) {
        cxDateEdit1->setValue(datum);
        cxDateEdit2->setValue(datum);
    }
    const QTime zeit = v.value(QStringLiteral("Zeit")).toTime();
    if (zeit.isValid()) {
        cxTimeEdit1->setTime(sekundengenau(zeit));
        cxTimeEdit2->setTime(sekundengenau(zeit));
    }
    const QString name = angemeldet();
    // The logged-in name wins over the contact's Bearbeiter value, which InitFromContact() had
    // entered; that one remains when nobody is logged in.
    if (!name.isEmpty()) cxComboBox1->setEditText(name);
    cxComboBox1->setFocus();
}

// m_ressourcen keeps table order with the colours, while the box gets the names alone, sorted. The
// two orders can differ, so colours are looked up by name, not by index.
void TNewTgDaten1::FillResourceList() {
    try {
        m_ressourcen = ressourcen();
    } catch (const db::Error& e) {
        // Without the resources the list stays empty; the appointment can still be entered.
        m_ressourcen.clear();
        zeigeDbFehler(e, QStringLiteral("Die Ressourcen können nicht gelesen werden."));
    }
    QStringList namen;
    for (const Ressource& r : m_ressourcen)
        namen << r.name;
    sortiere(namen);
    cxComboBox7->clear();
    cxComboBox7->addItems(namen);
    cxComboBox7->setCurrentIndex(namen.isEmpty() ? -1 : 0);
    // Selecting by code does not send activated(), so the colour has to be applied explicitly.
    ApplyResourceColour();
}

void TNewTgDaten1::InitFromContact() {
    Tag = 0;
    Vorgaben v;
    try {
        v = leseVorgaben();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Termineinstellungen können nicht gelesen werden."));
    }
    FillEditorList();
    FillKindList();
    // Comes after FillEditorList(), which may enter the logged-in name; this line replaces it with
    // the contact's.
    cxComboBox1->setEditText(m_aufruf.werte.value(QStringLiteral("Bearbeiter")).toString());
    cxGrundCombo1->setEditText(QString());
    cxTextEdit1->clear();
    // A checked button in an exclusive group cannot be unchecked by itself, and checking one
    // alters its neighbours. With the exclusion lifted each button takes its own value, and
    // exactly one of the three conditions is true: an AArt of 1 checks the second button, 7 the
    // third.
    cxRadioButton1->setAutoExclusive(false);
    cxRadioButton2->setAutoExclusive(false);
    cxRadioButton3->setAutoExclusive(false);
    cxRadioButton1->setChecked(v.erinnerung == 0);
    cxRadioButton2->setChecked(v.erinnerung == 1);
    cxRadioButton3->setChecked(v.erinnerung != 0 && v.erinnerung != 1);
    cxRadioButton1->setAutoExclusive(true);
    cxRadioButton2->setAutoExclusive(true);
    cxRadioButton3->setAutoExclusive(true);
    cxCheckBox2->setChecked(v.startEinmal);
    cxCheckBox3->setChecked(false);
    cxSpinEdit1->setValue(30);
    cxComboBox5->setCurrentIndex(0);
    // v.art counts in the sorted list of kinds, so FillKindList() must have run. In an empty list
    // nothing is selected.
    stellePosition(cxComboBox2, v.art);
    stellePosition(cxComboBox3, v.prioritaet);
    stellePosition(cxComboBox4, v.status);
    stellePosition(cxComboBox6, v.woZeigen);
    // The box shows the stored resource; the colour stays the first resource's until one is picked.
    cxComboBox7->setEditText(v.ressource);
    // One reading of the clock serves all four fields. Separate readings around midnight could
    // pair the old day with the new time.
    const scheduler::ClockTime jetzt = zeitregeln::jetztUhrzeit();
    cxDateEdit1->setValue(jetzt.date());
    cxDateEdit2->setValue(jetzt.date());
    cxTimeEdit1->setTime(sekundengenau(jetzt.time()));
    cxTimeEdit2->setTime(sekundengenau(jetzt.time()));
    cxMemo1->clear();
}

// Offers the names from a1bea plus 'Alle'. A failed read yields an empty list, and 'Alle' is then
// the single entry. The text in the box stays unless somebody is logged in.
void TNewTgDaten1::FillEditorList() {
    QStringList namen =
        termindialog::leseTexte(QStringLiteral("ADRDAT"), QStringLiteral("a1bea"), QStringLiteral("BName"),
                                QStringLiteral("Die Bearbeiter können nicht gelesen werden."));
    // Added before the sort, so it takes its place among the names: with Abel and Meier the list
    // is Abel, Alle, Meier.
    namen.prepend(QStringLiteral("Alle"));
    sortiere(namen);
    ersetzeEintraege(cxComboBox1, namen);
    const QString name = angemeldet();
    if (!name.isEmpty()) cxComboBox1->setEditText(name);
}

// Runs on opening and again after the window behind SpeedButton1 closes, so the text in the box
// has to survive. A failed read empties the list but not the text.
void TNewTgDaten1::FillKindList() {
    QStringList arten =
        termindialog::leseTexte(QStringLiteral("ADRDAT"), QStringLiteral("a1kat"), QStringLiteral("Text"),
                                QStringLiteral("Die Kontaktarten können nicht gelesen werden."));
    sortiere(arten);
    ersetzeEintraege(cxComboBox2, arten);
}

// Unlike FillKindList() this selects the first entry and so overwrites the text. Callers that need
// another text must set it afterwards, as FormActivate() and SpeedButton3Click() do.
void TNewTgDaten1::FillReasonList() {
    bool ok = false;
    QStringList gruende =
        termindialog::leseTexte(QStringLiteral("ADRDAT"), QStringLiteral("TGWahl"), QStringLiteral("Text"),
                                QStringLiteral("Die Termingründe können nicht gelesen werden."), &ok);
    // On a failure the list stays as it was.
    if (!ok) return;
    sortiere(gruende);
    cxGrundCombo1->clear();
    cxGrundCombo1->addItems(gruende);
    cxGrundCombo1->setCurrentIndex(gruende.isEmpty() ? -1 : 0);
}

// Looks up the colour for the text in the resource box. An empty or unknown name leaves the colour
// as it is, so one picked by hand survives when the typed name is not in the list.
void TNewTgDaten1::ApplyResourceColour() {
    const QString name = cxComboBox7->currentText();
    if (name.isEmpty()) return;
    int farbe = 0;
    if (ressourcenFarbe(m_ressourcen, name, &farbe)) cxColorComboBox1->setFarbe(farbe);
}

// Checks that need no database come first: reason, typed dates, time span. The customer lookup and
// the store follow. A refusal returns with the dialog open and the input kept, apart from an
// unknown customer number, which is cleared.
void TNewTgDaten1::BtnOk1Click() {
    using terminspeichern::Pruefung;
    const QString grund = cxGrundCombo1->currentText();
    if (grund.isEmpty()) {
        ui::MessageDlg(kontaktMeldung(Pruefung::GrundLeer), ui::MsgType::Information, ui::mbOk);
        cxGrundCombo1->setFocus();
        return;
    }
    // A typed date that is no date says so itself and keeps the focus.
    for (ui::DateField* f : {cxDateEdit1, cxDateEdit2})
        if (f->isTyping() && !f->commitTyped()) return;

    terminspeichern::Zeiten eingabe{cxDateEdit1->value(), cxDateEdit2->value(), cxTimeEdit1->time(),
                                    cxTimeEdit2->time()};
    terminspeichern::Zeitraum z;
    const Pruefung p = terminspeichern::pruefe(grund, eingabe, &z);
    if (p != Pruefung::Ok) {
        ui::MessageDlg(kontaktMeldung(p),
                       p == Pruefung::GrundLeer ? ui::MsgType::Information : ui::MsgType::Error, ui::mbOk);
        if (p == Pruefung::GrundLeer)
            cxGrundCombo1->setFocus();
        else if (p != Pruefung::Gleich)
            cxTextEdit1->setFocus();
        return;
    }

    terminspeichern::LetzterBesuch besuch;
    const QString kdNr = cxTextEdit1->text();
    try {
        // The customer number is optional. When it is empty the lookup is skipped and besuch stays
        // as constructed, so no customer is named for the stamp even if cxCheckBox1 is ticked.
        if (!kdNr.isEmpty()) {
            db::Database& adressen = datenbank("ADRESSE");
            const qint64 kunde = terminspeichern::kunde(adressen, m_aufruf.datei, kdNr);
            if (!kunde) {
                ui::MessageDlg(QStringLiteral("Kundennummer %1 ist nicht vorhanden").arg(kdNr),
                               ui::MsgType::Information, ui::mbOk);
                cxTextEdit1->clear();
                cxTextEdit1->setFocus();
                return;
            }
            // Stamped only once the appointment is stored.
            if (cxCheckBox1->isChecked()) besuch = {&adressen, m_aufruf.datei, kunde};
        }
        terminspeichern::Kontakttermin t{z.start.resolved(), z.endeErsterTag.resolved(), grund,
                                         cxMemo1->toPlainText()};
        // A result of 0 means the start is already taken, the case cxCheckBox2 asks to be refused.
        // The dialog then stays open so that another time can be entered.
        const qint64 lfdnr =
            terminspeichern::speichereKontakttermin(datenbank("ADRDAT"), t, cxCheckBox2->isChecked(), besuch);
        if (!lfdnr) {
            ui::MessageDlg(terminspeichern::belegtMeldung(t.start), ui::MsgType::Information, ui::mbOk);
            return;
        }
    } catch (const db::Error& e) {
        // Nothing was stored; the entry stays for another try.
        zeigeDbFehler(e, QStringLiteral("Der Termin konnte nicht gespeichert werden."));
        return;
    }
    // Reached only after a successful store. accept() runs done() and ends the dialog, so Tag has
    // to be set first.
    Tag = 1;
    accept();
}

void TNewTgDaten1::SpeedButton1Click() {
    // A result of 1 means a kind was chosen, with its text in AuswahlText. The text is copied
    // before anything else can change that shared variable.
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("TKoArt1"), this);
    const QString gewaehlt = AuswahlText;
    FillKindList();
    if (tag == 1) cxComboBox2->setEditText(gewaehlt);
    cxComboBox2->setFocus();
}

void TNewTgDaten1::SpeedButton2Click() {
    const QString& datei = m_aufruf.datei;
    qint64 schluessel = 0;
    try {
        db::Database& adressen = datenbank("ADRESSE");
        // Tests for at least one row without counting them. An empty table name is caught first,
        // since no query can be built from it.
        const bool da =
            !datei.isEmpty() &&
            adressen.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteName(datei))).isValid();
        if (!da) {
            ui::MessageDlg(QStringLiteral("...nichts gefunden..."), ui::MsgType::Information, ui::mbOk);
            return;
        }
        Fensterregister::Aufruf a;
        a.owner = this;
        a.datei = datei;
        schluessel = Fensterregister::instanz().zeige(QStringLiteral("TKdAuswahl1"), a);
        if (schluessel <= 0) return;
        // A table name cannot be a bound parameter, so it goes through db::quoteName(); the key is
        // bound as :k.
        const QVariant kdNr =
            adressen.scalar(QStringLiteral("SELECT KdNr FROM %1 WHERE Lfdnr = :k").arg(db::quoteName(datei)),
                            {{QStringLiteral(":k"), schluessel}});
        if (!kdNr.isValid()) return; // deleted meanwhile
        cxTextEdit1->setText(kdNr.toString());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...nichts gefunden..."));
        return;
    }
    cxTextEdit1->setFocus();
}

void TNewTgDaten1::SpeedButton3Click() {
    try {
        if (!datenbank("ADRDAT").tableExists(QStringLiteral("TGWahl"))) {
            ui::MessageDlg(QStringLiteral("...TGWahl kann nicht geöffnet werden..."),
                           ui::MsgType::Information, ui::mbOk);
            return;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...TGWahl kann nicht geöffnet werden..."));
        return;
    }
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Termingrundauswahl");
    a.tabelle = QStringLiteral("TGWahl");
    // Emptied before the window opens, so that text left from an earlier pick is not taken for a
    // new one. The return value is not needed: an empty AuswahlText afterwards means no pick.
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("TGrundWahl2"), a);
    const QString gewaehlt = AuswahlText;
    const QString vorher = cxGrundCombo1->currentText();
    FillReasonList();
    // The refilled list must not put its first reason over the one typed: it stays unless one was picked.
    cxGrundCombo1->setEditText(gewaehlt.isEmpty() ? vorher : gewaehlt);
    cxGrundCombo1->setFocus();
}

// accept() and reject() both end here in QDialog, so the resource is kept after a cancel as well
// as after OK. FormClose() runs before the base class ends the dialog.
void TNewTgDaten1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TNewTgDaten1::FormClose() {
    if (m_geschlossen) return;
    // Set before the write, so a second done() neither writes again nor repeats a failure message.
    m_geschlossen = true;
    // A dialog closed before its opening steps ran has no resource of the user's to keep.
    if (!activated()) return;
    try {
        speichereRessource(cxComboBox7->currentText());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Ressource konnte nicht als Vorgabe gespeichert werden."));
    }
}
