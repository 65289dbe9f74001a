/*
 * Builds and runs the entry dialog for one contact person, spread over three pages. Two tables
 * drive it: felder() ties controls to columns for loading, storing and length limits, and
 * auswahlen() ties combo boxes to their pick lists, so control names in them must match the object
 * names set in the constructor. On activation the form is cleared, the combo boxes are filled and,
 * with Tag 1, the row is loaded and its key kept. Saving finds that key again, or inserts a row
 * otherwise, and closes the dialog after the post. Database failures in these steps are shown to
 * the user by geschuetzt().
 */
#include "records/NeuAnsprechPart1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/Plz.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/DataSet.h"
#include "platform/db/Table.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/UnsavedInput.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

TNeuAnsprechPart1* NeuAnsprechPart1 = nullptr;

namespace ansprechpartner {

// Each entry is control, column and width. A width of 0 means no length limit, as for the date and
// the note. The controls are looked up by name at run time, so a misspelt name is not noticed by
// the compiler.
const QList<Feld>& felder() {
    // The order of a save; widths are the table's.
    static const QList<Feld> f{
        {"AdvEdit1", "Vorname", 40},       {"AdvEdit2", "Name", 60},       {"AdvComboBox5", "Titel", 20},
        {"AdvComboBox1", "Anrede", 20},    {"AdvComboBox3", "Land", 40},   {"AdvEdit65", "Plz", 8},
        {"AdvEdit7", "Ort", 60},           {"AdvEdit8", "Strasse", 40},    {"AdvEdit66", "Postfach", 10},
        {"AdvComboBox2", "BAnrede", 60},   {"AdvEdit14", "Fon1", 20},      {"AdvEdit15", "Fon2", 20},
        {"AdvEdit16", "Fax1", 20},         {"AdvEdit17", "Fax2", 20},      {"AdvEdit18", "Mobil1", 20},
        {"AdvEdit19", "Mobil2", 20},       {"AdvEdit20", "eMail1", 40},    {"AdvEdit21", "eMail2", 40},
        {"AdvEdit22", "Internet1", 80},    {"AdvEdit23", "Internet2", 80}, {"DateTimePicker1", "GebDat", 0},
        {"AdvComboBox4", "Abteilung", 40}, {"Memo1", "Notiz", 0},
    };
    return f;
}

// Each entry is combo box, its "..." button, the table in ADRDAT and the name of the pick list
// window.
const QList<Auswahl>& auswahlen() {
    // In the order the combo boxes are filled.
    static const QList<Auswahl> a{
        {"AdvComboBox1", "Button18", "a1an", "TChangeAnrede1"},
        {"AdvComboBox2", "Button1", "a1ban", "TBAnrede1"},
        {"AdvComboBox3", "Button2", "a1lan", "TChangeLand1"},
        {"AdvComboBox4", "Button3", "AbtWahl", "TAbteilungWahl1"},
        {"AdvComboBox5", "Button5", "TitelVor", "TTitelVerwaltung1"},
    };
    return a;
}

} // namespace ansprechpartner

namespace {

// A handler's database failure goes to the user; the form stays as it was.
void geschuetzt(const std::function<void()>& f) {
    // Catches db::Error and nothing else; other exceptions pass through. Whatever follows the
    // failing call inside `f` is skipped, so a failed save does not reach accept().
    try {
        f();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
}

// The texts of a pick-list table, in German order with letter case ignored.
QStringList texte(const QString& tabelle) {
    // Uses a table object of its own, so filling a combo box does not move the cursor of a pick
    // list that works on the same table.
    db::Table t;
    t.setDatabaseName(QStringLiteral("ADRDAT"));
    t.setTableName(tabelle);
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next())
        l << t.fieldByName(QStringLiteral("Text")).asString();
    t.close();
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Entries that differ just in letter case compare as equal; the stable sort keeps them in
    // table order, so the list looks the same each time.
    std::stable_sort(l.begin(), l.end(), [&c](const QString& a, const QString& b) { return c(a, b); });
    return l;
}

// Refills the combo box; the text shown stays.
void fuelle(QComboBox* combo, const QString& tabelle) {
    // Read before the combo box is touched: if the table cannot be read, the exception leaves the
    // old entries in place.
    const QStringList l = texte(tabelle);
    const QString text = combo->currentText();
    // Clearing, filling and resetting would otherwise send change signals although the user
    // changed nothing.
    const QSignalBlocker still(combo);
    combo->clear();
    combo->addItems(l);
    // addItems on an empty combo box selects the first entry. Taking the selection away and
    // setting the text again keeps, for example, a typed title that is not in the list.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// qobject_cast answers null for a null pointer, so an unknown control reads as an empty text
// instead of crashing. The date field is handled by the callers, not here.
QString text(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    return QString();
}

// Counterpart of text(): the same three kinds of control, and anything else is ignored.
void setzeText(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(t);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(t);
}

} // namespace

// Builds the controls first, then what relies on finding them by name: length limits, tab order
// and the connections. No data is read here; that waits for FormActivate. The controls have
// parents, so Qt deletes them with the dialog.
TNeuAnsprechPart1::TNeuAnsprechPart1(const Bezug& bezug, QWidget* owner) : ui::Form(owner), m_bezug(bezug) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("NeuAnsprechPart1"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    BitBtnSpn1 = ui::button(QStringLiteral("&Speichern"), QStringLiteral("BitBtnSpn1"), this, false,
                            QStringLiteral("speichern der Eingabe"));
    BitBtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BitBtnAbr1"), this, false,
                            QStringLiteral("Abbruch der Eingabe"));
    auto* knopfleiste = new QHBoxLayout;
    knopfleiste->addWidget(BitBtnSpn1);
    knopfleiste->addWidget(BitBtnAbr1);
    knopfleiste->addStretch();

    TPageControl1 = new QTabWidget(this);
    TPageControl1->setObjectName(QStringLiteral("TPageControl1"));
    TPageControl1->setTabPosition(QTabWidget::East);
    // Pages get their index from the order of these calls; FormActivate relies on index 0 being
    // the first page.
    const auto seite = [this](const char* name, const QString& titel) {
        auto* s = new QWidget(TPageControl1);
        s->setObjectName(QLatin1String(name));
        TPageControl1->addTab(s, titel);
        return s;
    };
    TabSheet1 = seite("TabSheet1", QStringLiteral("Seite 1"));
    TabSheet2 = seite("TabSheet2", QStringLiteral("Seite 2"));
    TabSheet3 = seite("TabSheet3", QStringLiteral("Notiz"));

    // One field a row: label, control, the "..." button of a pick field.
    const auto neuesEdit = [](QWidget* p, const char* name) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Editable, so a text outside the list can be entered. NoInsert keeps Enter from adding that
    // text to the entries; lasting entries are made in the pick list.
    const auto neueCombo = [](QWidget* p, const char* name) {
        auto* c = new QComboBox(p);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        return c;
    };
    const auto auswahlKnopf = [](QWidget* p, const char* name, const char* hint) {
        auto* b = new QToolButton(p);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QString::fromUtf8(hint));
        ui::sideButton(b, b->toolTip());
        return b;
    };
    // Column 0 holds the label, 1 the control, 2 the optional button. The buddy link lets the
    // label name its control for accessibility.
    const auto zeile = [](QGridLayout* g, int r, const QString& label, QWidget* feld,
                          QWidget* knopf = nullptr) {
        auto* l = new QLabel(label, feld->parentWidget());
        l->setObjectName(QStringLiteral("Label_") + feld->objectName());
        l->setBuddy(feld);
        g->addWidget(l, r, 0);
        g->addWidget(feld, r, 1);
        if (knopf) g->addWidget(knopf, r, 2);
    };

    auto* g1 = new QGridLayout(TabSheet1);
    g1->setColumnStretch(1, 1);
    g1->setColumnMinimumWidth(1, 320);
    AdvEdit1 = neuesEdit(TabSheet1, "AdvEdit1");
    AdvEdit2 = neuesEdit(TabSheet1, "AdvEdit2");
    AdvComboBox1 = neueCombo(TabSheet1, "AdvComboBox1");
    AdvComboBox5 = neueCombo(TabSheet1, "AdvComboBox5");
    AdvComboBox2 = neueCombo(TabSheet1, "AdvComboBox2");
    AdvComboBox4 = neueCombo(TabSheet1, "AdvComboBox4");
    AdvComboBox3 = neueCombo(TabSheet1, "AdvComboBox3");
    AdvEdit65 = neuesEdit(TabSheet1, "AdvEdit65");
    AdvEdit7 = neuesEdit(TabSheet1, "AdvEdit7");
    AdvEdit8 = neuesEdit(TabSheet1, "AdvEdit8");
    AdvEdit66 = neuesEdit(TabSheet1, "AdvEdit66");
    CheckBox1 = new QCheckBox(QStringLiteral("Serienbrief"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Serien-eMail"), TabSheet1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    BitBtnNext1 = ui::button(QStringLiteral("&Weiter "), QStringLiteral("BitBtnNext1"), TabSheet1);
    // Running row number: each call uses the current value and moves on, so a field can be
    // inserted without renumbering the rest.
    int r = 0;
    zeile(g1, r++, QStringLiteral("Vorname"), AdvEdit1);
    zeile(g1, r++, QStringLiteral("Name"), AdvEdit2);
    zeile(g1, r++, QStringLiteral("Anrede"), AdvComboBox1,
          auswahlKnopf(TabSheet1, "Button18", "Anrede bearbeiten"));
    zeile(g1, r++, QStringLiteral("Titel"), AdvComboBox5,
          auswahlKnopf(TabSheet1, "Button5", "Titel bearbeiten"));
    zeile(g1, r++, QStringLiteral("Briefanrede"), AdvComboBox2,
          auswahlKnopf(TabSheet1, "Button1", "Briefanrede wählen"));
    zeile(g1, r++, QStringLiteral("Abteilung"), AdvComboBox4,
          auswahlKnopf(TabSheet1, "Button3", "Abteilung wählen"));
    zeile(g1, r++, QStringLiteral("Land"), AdvComboBox3,
          auswahlKnopf(TabSheet1, "Button2", "Land bearbeiten"));
    zeile(g1, r++, QStringLiteral("Plz"), AdvEdit65, auswahlKnopf(TabSheet1, "Button4", "Plz bearbeiten"));
    zeile(g1, r++, QStringLiteral("Ort"), AdvEdit7);
    zeile(g1, r++, QStringLiteral("Straße"), AdvEdit8);
    zeile(g1, r++, QStringLiteral("Postfach"), AdvEdit66);
    auto* haken = new QHBoxLayout;
    haken->addWidget(CheckBox1);
    haken->addSpacing(24);
    haken->addWidget(CheckBox2);
    haken->addStretch();
    g1->addLayout(haken, r++, 1);
    // The stretching row takes the spare height and pushes the button in the next row to the
    // bottom edge.
    g1->setRowStretch(r++, 1);
    g1->addWidget(BitBtnNext1, r, 1, 1, 2, Qt::AlignRight);

    auto* g2 = new QGridLayout(TabSheet2);
    g2->setColumnStretch(1, 1);
    // Both pages in one raster: labels as wide as the longest, room for the "..." buttons.
    const int labelBreite = fontMetrics().horizontalAdvance(QStringLiteral("Geburtsdatum")) + 8;
    g1->setColumnMinimumWidth(0, labelBreite);
    g2->setColumnMinimumWidth(0, labelBreite);
    // Page 2 has no "..." buttons, so its third column is reserved by hand. This needs Button4 of
    // page 1 to exist already, hence the order in which the pages are built.
    g2->setColumnMinimumWidth(2, findChild<QToolButton*>(QStringLiteral("Button4"))->sizeHint().width());
    const char* const beschriftung[] = {"Fon 1",   "Fon 2",   "Fax 1",   "Fax 2",      "Mobil 1",
                                        "Mobil 2", "eMail 1", "eMail 2", "Internet 1", "Internet 2"};
    // Page 2 has a grid of its own, so the row count starts again.
    r = 0;
    for (int i = 0; i < 10; ++i) {
        // The names run from AdvEdit14 (i = 0, "Fon 1") to AdvEdit23 (i = 9, "Internet 2"). Labels
        // and felder() must keep this order, or a number would be stored in another column than
        // its label says.
        QLineEdit* e = neuesEdit(TabSheet2, QStringLiteral("AdvEdit%1").arg(14 + i).toLatin1().constData());
        zeile(g2, r++, QString::fromUtf8(beschriftung[i]), e);
    }
    DateTimePicker1 = ui::newDateField(TabSheet2, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setAlignment(Qt::AlignCenter);
    // The stretch beside the date field keeps it at its own width instead of filling the column.
    auto* datum = new QHBoxLayout;
    datum->addWidget(DateTimePicker1);
    datum->addStretch();
    auto* gebLabel = new QLabel(QStringLiteral("Geburtsdatum"), TabSheet2);
    gebLabel->setObjectName(QStringLiteral("Label_DateTimePicker1"));
    gebLabel->setBuddy(DateTimePicker1);
    g2->addWidget(gebLabel, r, 0);
    g2->addLayout(datum, r++, 1);
    BitBtnNext2 = ui::button(QStringLiteral("&Weiter "), QStringLiteral("BitBtnNext2"), TabSheet2);
    g2->setRowStretch(r++, 1);
    g2->addWidget(BitBtnNext2, r, 1, 1, 2, Qt::AlignRight);

    Memo1 = new QPlainTextEdit(TabSheet3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Notiz"));
    auto* g3 = new QVBoxLayout(TabSheet3);
    g3->addWidget(Memo1);

    // Edits take no more than their column holds.
    for (const ansprechpartner::Feld& f : ansprechpartner::felder()) {
        // The date and the note have width 0 and take no limit.
        if (f.breite <= 0) continue;
        // A name fits either a line edit or a combo box. For Plz the limit is 8 characters; for a
        // combo box it is set on the line edit inside it.
        if (QLineEdit* e = edit(f.control)) e->setMaxLength(f.breite);
        if (auto* c = findChild<QComboBox*>(QLatin1String(f.control))) c->lineEdit()->setMaxLength(f.breite);
    }

    // Tab reads each page as it shows, each "..." right after its field.
    ui::tabOrderAsLaidOut(TabSheet1);
    ui::tabOrderAsLaidOut(TabSheet2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(knopfleiste);
    lay->addWidget(TPageControl1, 1);
    resize(sizeHint().expandedTo(QSize(560, 0)));

    // Enter moves from field to field and never saves; in the note it starts a new line.
    ui::enterAlwaysMovesNext(this);
    connect(BitBtnSpn1, &QPushButton::clicked, this, [this] { geschuetzt([this] { BitBtnSpn1Click(); }); });
    connect(BitBtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    // "Weiter" turns to the next page and puts the cursor into its first field; it neither checks
    // nor saves anything.
    connect(BitBtnNext1, &QPushButton::clicked, this, [this] {
        TPageControl1->setCurrentWidget(TabSheet2);
        edit("AdvEdit14")->setFocus();
    });
    connect(BitBtnNext2, &QPushButton::clicked, this, [this] {
        TPageControl1->setCurrentWidget(TabSheet3);
        Memo1->setFocus();
    });
    // Connects the pick buttons. The department has its own handler, the others share
    // zeigeAuswahl. `a` is captured by value, so the handler keeps its own copy of the entry.
    for (const ansprechpartner::Auswahl& a : ansprechpartner::auswahlen()) {
        auto* b = findChild<QToolButton*>(QLatin1String(a.knopf));
        if (QLatin1String(a.combo) == QLatin1String("AdvComboBox4"))
            connect(b, &QToolButton::clicked, this, [this] { geschuetzt([this] { abteilungWaehlen(); }); });
        else
            connect(b, &QToolButton::clicked, this,
                    [this, a] { geschuetzt([this, a] { zeigeAuswahl(a); }); });
    }
    // Button4 is not in auswahlen() because Plz is a plain edit without a list to fill, so it is
    // connected separately.
    connect(findChild<QToolButton*>(QStringLiteral("Button4")), &QToolButton::clicked, this,
            [this] { geschuetzt([this] { plzWaehlen(); }); });
}

// Answers null when no line edit has this name, as for the combo boxes in felder(). The "Weiter"
// handler uses the result unchecked and relies on AdvEdit14 existing.
QLineEdit* TNeuAnsprechPart1::edit(const char* name) const {
    return findChild<QLineEdit*>(QLatin1String(name));
}

// Centres the dialog on the free area of its screen, without task bars. Without a screen the
// position stays as it is.
void TNeuAnsprechPart1::FormShow() {
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Once: a pick list closing over the dialog must not reload the row over the user's input.
void TNeuAnsprechPart1::FormActivate() {
    TPageControl1->setCurrentIndex(0);
    m_gespeichert = false;
    db::DataSet* t = m_bezug.tabelle;
    // The key of the row to change, or -1 for a new record and for a change without a current row.
    // Loading and saving both refuse a change with -1.
    m_schluessel = Tag == 1 && t && t->active() && !t->isEmpty() && !t->eof() ? t->currentKey() : -1;
    // The order matters: clearing after loading would wipe the record. Filling the combo boxes
    // keeps their text, so they are filled while still empty.
    ClearFields();
    // Guarded apart from the loading, so a pick list that cannot be read does not keep the record
    // from being shown.
    geschuetzt([this] { fuelleCombos(); });
    if (Tag == 1) geschuetzt([this] { LoadAnsprechPartner(); });
    AdvEdit1->setFocus();
}

// Clears by kind of control instead of by felder(), so a control added later is covered too. Combo
// boxes keep their entries and lose just their text.
void TNeuAnsprechPart1::ClearFields() {
    for (auto* e : findChildren<QLineEdit*>())
        e->clear();
    for (auto* c : findChildren<QComboBox*>())
        c->setEditText(QString());
    Memo1->clear();
    DateTimePicker1->setValue(QDate(1900, 1, 1));
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
}

// The lookup by name is not checked for null, so each combo box named in auswahlen() must exist in
// the form.
void TNeuAnsprechPart1::fuelleCombos() {
    for (const ansprechpartner::Auswahl& a : ansprechpartner::auswahlen())
        fuelle(findChild<QComboBox*>(QLatin1String(a.combo)), QLatin1String(a.tabelle));
}

// Reads from the row the table stands on, the one whose key FormActivate has just noted. It must
// therefore run before anything moves that cursor.
void TNeuAnsprechPart1::LoadAnsprechPartner() {
    db::DataSet* t = m_bezug.tabelle;
    if (!t || !t->active() || m_schluessel < 0) return;
    for (const ansprechpartner::Feld& f : ansprechpartner::felder()) {
        db::Field* feld = t->findField(QLatin1String(f.spalte));
        // A column the table does not have is skipped and its control stays empty. Storing is
        // stricter: it uses fieldByName for the same columns.
        if (!feld) continue;
        // The date goes through its own type; setzeText has no branch for it.
        if (QLatin1String(f.control) == QLatin1String("DateTimePicker1"))
            DateTimePicker1->setValue(feld->asDate());
        else
            setzeText(findChild<QWidget*>(QLatin1String(f.control)), feld->asString());
    }
    CheckBox1->setChecked(t->fieldByName(QStringLiteral("SEBrief")).asBoolean());
    CheckBox2->setChecked(t->fieldByName(QStringLiteral("SEMail")).asBoolean());
}

// Writes the controls into the current row, which must already be in edit or insert mode. The post
// is left to the caller.
void TNeuAnsprechPart1::StoreAnsprechPartner(db::DataSet& zeile) {
    for (const ansprechpartner::Feld& f : ansprechpartner::felder()) {
        db::Field& feld = zeile.fieldByName(QLatin1String(f.spalte));
        if (QLatin1String(f.control) == QLatin1String("DateTimePicker1"))
            feld.setAsDate(DateTimePicker1->value()); // a cleared birthday stays empty
        else
            feld.setAsString(text(findChild<QWidget*>(QLatin1String(f.control))));
    }
    // Both columns get the link number of the address. nebendaten::bearbeiten accepts a contact
    // person just when Adr1Lfdnr matches the address and ALfdnr is at least 1.
    zeile.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(m_bezug.adr1Lfdnr);
    zeile.fieldByName(QStringLiteral("ALfdnr")).setAsInteger(m_bezug.adr1Lfdnr);
    zeile.fieldByName(QStringLiteral("SEBrief")).setAsBoolean(CheckBox1->isChecked());
    zeile.fieldByName(QStringLiteral("SEMail")).setAsBoolean(CheckBox2->isChecked());
    // Each tick is stored twice, as a boolean and as "ja" or "nein". Both come from the same check
    // box, so they agree after a save; loading reads the boolean.
    zeile.fieldByName(QStringLiteral("SEBriefA"))
        .setAsString(CheckBox1->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein"));
    zeile.fieldByName(QStringLiteral("SEMailA"))
        .setAsString(CheckBox2->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein"));
}

// Checks first, then writes: nothing in the table is changed until the typed date and, for a
// change, the row have been confirmed.
void TNeuAnsprechPart1::BitBtnSpn1Click() {
    db::DataSet* t = m_bezug.tabelle;
    if (!t || !t->active()) return;
    // A typed birthday that is no date keeps the dialog open for correction.
    if (DateTimePicker1->isTyping() && !DateTimePicker1->commitTyped()) return;
    if (Tag == 1) {
        // The row the dialog loaded, by its key: never another one.
        if (m_schluessel < 0 || !t->findKey(m_schluessel)) {
            ui::MessageDlg(QStringLiteral("...der Ansprechpartner ist nicht mehr vorhanden...\n\n"
                                          "Er wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                                          "Bitte die Eingabe abbrechen."),
                           ui::MsgType::Error, ui::mbOk);
            return;
        }
    }
    // Opens the row for change or insert. If storing or posting throws, geschuetzt reports it,
    // accept() is not reached and the input stays on screen.
    db::EditGuard b(*t, Tag == 1 ? db::EditGuard::Modify : db::EditGuard::Insert);
    StoreAnsprechPartner(*t);
    b.post();
    // Set after the post, so it is true just for a record that has been written.
    m_gespeichert = true;
    TPageControl1->setCurrentIndex(0);
    AdvEdit1->setFocus();
    accept();
}

// Opens the pick list window on its shared table, then refills the combo box. An unknown combo box
// or list name, or a table that does not open, ends the call without a change.
void TNeuAnsprechPart1::zeigeAuswahl(const ansprechpartner::Auswahl& a) {
    auto* combo = findChild<QComboBox*>(QLatin1String(a.combo));
    const stammlisten::Stammliste* art = stammlisten::liste(QLatin1String(a.liste));
    if (!combo || !art) return;
    db::Table& t = art->tabelle();
    const QString tabelle = QLatin1String(a.tabelle);
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), tabelle)) return;
    // Stays 0 unless the window sets its own Tag; it is kept here because the window is gone once
    // the try block ends.
    int tag = 0;
    try {
        // TitelVor is shown by way of this index; the other lists open without one being set here.
        if (tabelle == QLatin1String("TitelVor")) t.setIndexName(QStringLiteral("TitelVor-00"));
        t.first();
        TAuswahlliste1 liste(*art, this);
        ui::execModal(&liste);
        tag = liste.Tag;
    } catch (...) {
        // The table is shared, so it must be closed on failure too. The exception then goes on to
        // geschuetzt, which shows a database failure.
        CloseTabelle(t);
        throw;
    }
    CloseTabelle(t);
    fuelle(combo, tabelle); // entries added in the list appear
    // Tag 1 means that an entry was chosen, its text being in AuswahlText. Otherwise fuelle has
    // kept the text that was there before.
    if (tag == 1) combo->setEditText(AuswahlText);
    combo->setFocus();
}

// Like zeigeAuswahl, but with an index and a window title of its own, and with the choice
// recognised by its text instead of by Tag.
void TNeuAnsprechPart1::abteilungWaehlen() {
    const stammlisten::Stammliste* art = stammlisten::liste(QStringLiteral("TAbteilungWahl1"));
    if (!art) return;
    db::Table& t = art->tabelle();
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("AbtWahl"))) return;
    try {
        t.setIndexName(QStringLiteral("TGWahl-00"));
        t.first();
        // Emptied first, because the variable is shared and could still hold the choice from
        // another list, which would then land in the department field.
        AuswahlText.clear();
        TAuswahlliste1 liste(*art, this);
        liste.setWindowTitle(QStringLiteral("Abteilung"));
        ui::execModal(&liste);
    } catch (...) {
        CloseTabelle(t);
        throw;
    }
    CloseTabelle(t);
    // Still empty after the window closes means that nothing was chosen, and the department stays
    // as it was.
    if (!AuswahlText.isEmpty()) AdvComboBox4->setEditText(AuswahlText);
}

// Hands the dialog to the shared postcode selection; the second argument is true for a new record
// and false for a change.
void TNeuAnsprechPart1::plzWaehlen() {
    plzAusRegister(this, Tag == 0);
}
