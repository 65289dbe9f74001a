/*
 * Edits the program-wide settings in a tabbed dialog whose pages mirror the first rows of four
 * tables on DM1. StammdatenBearbeiten opens the tables and runs the dialog; the constructor only
 * builds widgets, and Laden, called from FormShow, copies the rows into them. Speichern checks the
 * customer number, then writes the widgets back and leaves the dialog open. haken() pairs check
 * boxes with fields for both directions, and m_radio and m_kbox keep loaded values for the case
 * that no choice is selected. done puts the two tables that stay open back on their first rows.
 */
#include "StammDat1.h"
#include "DM1.h"
#include "DbFehler.h"
#include "Fensterregister.h"
#include "Globfunk1.h"
#include "Shared.h"
#include "basis/Installation.h"
#include "platform/db/Secret.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include "platform/ui/TimeField.h"
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Colour list

namespace {
// One entry of the fixed colour list: the name shown and the number that is stored in the settings
// and compared by setFarbe.
struct BenannteFarbe {
    const char* name;
    int wert; // Windows colour
};
// The numbers hold red in the lowest byte, then green, then blue, the reverse of the usual web
// notation: 0x000080 is a dark red (Kastanienbraun) and 0xFF0000 is blue.
const BenannteFarbe kFarben[] = {
    {"Schwarz", 0x000000},  {"Kastanienbraun", 0x000080}, {"Grün", 0x008000},
    {"Oliv", 0x008080},     {"Marineblau", 0x800000},     {"Purpur", 0x800080},
    {"Blaugrün", 0x808000}, {"Grau", 0x808080},           {"Silber", 0xC0C0C0},
    {"Rot", 0x0000FF},      {"Hellgrün", 0x00FF00},       {"Gelb", 0x00FFFF},
    {"Blau", 0xFF0000},     {"Fuchsia", 0xFF00FF},        {"Türkis", 0xFFFF00},
    {"Weiß", 0xFFFFFF},     {"Geldgrün", 0xC0DCC0},       {"Himmelblau", 0xF0CAA6},
    {"Creme", 0xF0FBFF},    {"Mittelgrau", 0xA4A0A0},
};
// gewaehlt recognises the closing entry by this text together with its missing item data, so the
// entry must be added with this same constant.
const QString kWeitere = QStringLiteral("Weitere Farben...");

QIcon farbSymbol(const QColor& c) {
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    // drawRect paints its outline one pixel beyond the given width and height, hence the -1: on
    // the 16 x 12 pixmap it ends at pixel 15, 11. The frame keeps a white swatch visible on a
    // white list.
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}
} // namespace

TFarbBox::TFarbBox(QWidget* parent) : QComboBox(parent) {
    for (const BenannteFarbe& f : kFarben)
        addItem(farbSymbol(toQColor(f.wert)), QString::fromUtf8(f.name), f.wert);
    // Added without a colour value: the invalid item data is what tells this entry from the
    // colours in farbe and gewaehlt. It must stay last, because eigeneEinfuegen inserts right
    // before the last entry.
    addItem(kWeitere);
    setMinimumWidth(150);
    // activated is sent for a pick by the user only, not for setCurrentIndex. So setFarbe can run
    // while loading, or from within gewaehlt, without opening the colour dialog again.
    connect(this, &QComboBox::activated, this, &TFarbBox::gewaehlt);
}

// A top byte of 0xFF marks a system colour whose low byte is an index, not a red share: 0xFF000005
// gives white through case 5. Such numbers are negative as int, so the test is made on the
// unsigned value.
QColor TFarbBox::toQColor(int w) {
    const quint32 v = quint32(w);
    if ((v & 0xFF000000u) == 0xFF000000u) { // a system colour of the classic programs
        switch (v & 0xFF) {
        case 5:
        case 14:
            return Qt::white; // window, highlighted text
        case 8:
        case 7:
        case 9:
            return Qt::black; // texts
        case 13:
            return QColor(0x00, 0x78, 0xD7); // highlight
        default:
            return QColor(0xF0, 0xF0, 0xF0); // faces and frames
        }
    }
    // For 0xF0CAA6 this gives red 0xA6, green 0xCA and blue 0xF0, the sky blue of the list.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse of the plain branch of toQColor. The top byte stays 0, so a colour from the colour
// dialog is never taken for a system colour; transparency is dropped.
int TFarbBox::fromQColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// With no entry selected, or with the closing entry, there is no item data; the last real colour
// is returned then, so a caller gets a storable number in either case.
int TFarbBox::farbe() const {
    const QVariant v = currentData();
    return v.isValid() ? v.toInt() : m_vorher;
}

// The new entry takes the place of the closing one, which moves down by one: in a fresh box with
// 20 named colours and the closing entry, count() is 21 and the new colour lands at index 20. The
// caller gets that index to select it.
int TFarbBox::eigeneEinfuegen(int w) {
    const int pos = count() - 1; // before "Weitere Farben..."
    // A colour outside the named list shows as its swatch with a word, never as a hex code.
    const QString name = (quint32(w) & 0xFF000000u) == 0xFF000000u ? QStringLiteral("Systemfarbe")
                                                                   : QStringLiteral("eigene Farbe");
    insertItem(pos, farbSymbol(toQColor(w)), name, w);
    return pos;
}

// Selects the entry with this number and adds one if there is none. A second call with the same
// number finds the added entry, so a colour of one's own is not listed twice. A system colour
// keeps its original number as item data and is saved back as it was loaded.
void TFarbBox::setFarbe(int w) {
    int i = findData(w);
    if (i < 0) i = eigeneEinfuegen(w);
    setCurrentIndex(i);
    m_vorher = w;
}

// A pick that carries a colour just becomes the new fallback in m_vorher. The closing entry opens
// the colour dialog on that fallback instead. A confirmed colour goes through setFarbe; a
// cancelled dialog selects the previous colour again, so that "Weitere Farben..." does not stay in
// the box as if it were a colour.
void TFarbBox::gewaehlt(int index) {
    if (itemText(index) != kWeitere || itemData(index).isValid()) {
        m_vorher = itemData(index).toInt();
        return;
    }
    QColorDialog dlg(toQColor(m_vorher), this);
    dlg.setWindowTitle(QStringLiteral("Farbe wählen"));
    if (ui::execModal(&dlg) == QDialog::Accepted && dlg.selectedColor().isValid())
        setFarbe(fromQColor(dlg.selectedColor()));
    else
        setFarbe(m_vorher);
}

// ---------------------------------------------------------------------------------------------
// Radio group

TRadioGruppe::TRadioGruppe(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_gruppe(new QButtonGroup(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], this);
        // Several groups offer the same choices ("alle offene"): the name says whose.
        r->setAccessibleName(items[i].trimmed() + QStringLiteral(" (") + caption.trimmed() +
                             QLatin1Char(')'));
        // The id of each button is its position in items. itemIndex and setItemIndex work with
        // these ids, and the same numbers are stored in the settings, so reordering the items
        // changes what stored values mean.
        m_gruppe->addButton(r, i);
        l->addWidget(r);
    }
}

// Gives -1 while no button is checked; Speichern relies on that to keep the loaded value.
int TRadioGruppe::itemIndex() const {
    return m_gruppe->checkedId();
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is switched off
// for the clearing and on again afterwards. Any number without a button leads there, such as 5 in
// a group of two.
void TRadioGruppe::setItemIndex(int i) {
    if (QAbstractButton* b = m_gruppe->button(i)) {
        b->setChecked(true);
        return;
    }
    // None of the items: no button stays checked.
    m_gruppe->setExclusive(false);
    for (QAbstractButton* b : m_gruppe->buttons())
        b->setChecked(false);
    m_gruppe->setExclusive(true);
}

// ---------------------------------------------------------------------------------------------
// The band with the product caption

namespace {
// Paints a vertical gradient strip with the product name running upwards. The text is a plain
// member, so whoever changes it has to call update() to have it painted, as FormShow does.
class TitelBand : public QWidget {
public:
    explicit TitelBand(QWidget* parent) : QWidget(parent) { setFixedWidth(46); }
    QString text;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x1F, 0x3A, 0x68));
        g.setColorAt(1, QColor(0x3C, 0x64, 0xA0));
        p.fillRect(rect(), g);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The origin moves to the lower left corner and the axes turn by 90 degrees, so x now runs
        // up the band and y across it. That is why the text rectangle takes its width from
        // height(): at a height of 400 it is 376 long and starts 12 from the bottom, leaving 12 at
        // the top.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(12, 0, height() - 24, width()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

QCheckBox* neuerHaken(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLabel* beschriftung(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QString feldText(db::Table& t, const char* f) {
    return t.fieldByName(QString::fromLatin1(f)).asString();
}
int feldZahl(db::Table& t, const char* f) {
    return t.fieldByName(QString::fromLatin1(f)).asInteger();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The dialog

const QStringList& TStammDat1::suchwertFelder() {
    // These texts are shown in ComboBox1 and ComboBox2 and are also the values stored in SWA and
    // SWB. Changing the spelling of one would make Laden miss settings already stored and fall
    // back to the first entry.
    static const QStringList l{
        QStringLiteral("Abteilung"), QStringLiteral("Branche"),          QStringLiteral("Firma1"),
        QStringLiteral("Firma2"),    QStringLiteral("Gruppe"),           QStringLiteral("Nachname"),
        QStringLiteral("Vorname"),   QStringLiteral("Vorname+Nachname"), QStringLiteral("Nachname+Vorname")};
    return l;
}

TStammDat1::TStammDat1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TStammDat1"));
    setWindowTitle(QStringLiteral("Stammdaten"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of these calls fixes the page numbers; the calls below that hide the eMail page
    // address it as index 2.
    PageControl1->addTab(seite1(), QStringLiteral("globale Einstellungen 1"));
    PageControl1->addTab(seite2(), QStringLiteral("globale Einstellungen 2"));
    PageControl1->addTab(seite3(), QStringLiteral("eMail-Einstellungen"));
    PageControl1->addTab(seite4(), QStringLiteral(" Stundenverwaltung "));
    // Hidden and out of reach: the arrow keys of the tabs pass over it too (only its tab is disabled;
    // its fields keep their values and state).
    PageControl1->setTabVisible(2, false);
    PageControl1->tabBar()->setTabEnabled(2, false);

    BitBtn1 = new QPushButton(QStringLiteral("&Speichern"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("speichern der Eingabe"));
    BitBtn3 = new QPushButton(QStringLiteral("&Zurück"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Abbruch der Eingabe"));
    // In a dialog, Enter in a field would press an auto-default button. Switching that off leaves
    // the key free for moving on to the next field.
    for (QPushButton* b : {BitBtn1, BitBtn3}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
    // The result of Speichern is not used: the dialog stays open after a successful save as well
    // as after a refused one, and is left with BitBtn3 or the window's close button.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Speichern(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TStammDat1::reject);
    BtnKalender1 = new QPushButton(QStringLiteral("&Kalendereigenschaft"), this);
    BtnKalender1->setObjectName(QStringLiteral("BtnKalender1"));
    BtnKalender1->setToolTip(QStringLiteral("Eigenschaften des Monatskalenders"));
    BtnKalender1->setAutoDefault(false);
    // Stays off until Laden has read the workstation's setting.
    BtnKalender1->setEnabled(false);
    connect(BtnKalender1, &QPushButton::clicked, this, &TStammDat1::BtnKalender1Click);

    auto* knoepfe = ui::buttonRow({BitBtn1, BitBtn3});
    knoepfe->insertWidget(0, BtnKalender1);
    setTabOrder(BtnKalender1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn3);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(PageControl1);
    haupt->addLayout(knoepfe);

    // Enter moves on in the entries of the visible pages.
    const QList<QWidget*> felder = findChildren<QWidget*>();
    for (QWidget* w : felder)
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QRadioButton*>(w))
            ui::enterAlwaysMovesNext(w);

    PageControl1->setCurrentIndex(0);
    adjustSize();
}

QWidget* TStammDat1::seite1() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    QWidget* s = TabSheet1;

    auto* band = new TitelBand(s);
    // The band class is local to this file, so the dialog keeps it in BandTitel1 as a general
    // widget. FormShow casts it back, which holds only while a TitelBand is stored here.
    band->setObjectName(QStringLiteral("BandTitel1"));
    BandTitel1 = band;

    CheckBox1 = neuerHaken(s, "CheckBox1", QStringLiteral("Adressneueingabe mit Vorgabe"));
    CheckBox2 = neuerHaken(s, "CheckBox2", QStringLiteral("Suchwert A automatisch vorgeben"));
    CheckBox3 = neuerHaken(s, "CheckBox3", QStringLiteral("Suchwert B automatisch vorgeben"));
    CheckBox4 = neuerHaken(s, "CheckBox4", QStringLiteral("Plz-Daten bei Adressneueingabe übernehmen"));
    CheckBox5 = neuerHaken(s, "CheckBox5", QStringLiteral("Terminerinnerung anzeigen"));
    CheckBox6 = neuerHaken(s, "CheckBox6", QStringLiteral("mit Returntaste zum nächsten Feld"));
    CheckBox8 = neuerHaken(s, "CheckBox8", QStringLiteral("Feld <aktiver Bearbeiter> anzeigen"));
    CheckBox9 = neuerHaken(s, "CheckBox9", QStringLiteral("Datensicherungsdialog bei Programmende zeigen"));
    CheckBox12 = neuerHaken(s, "CheckBox12", QStringLiteral("Programm beenden nachfragen"));
    CheckBox13 = neuerHaken(s, "CheckBox13", QStringLiteral("sortiert nach merken"));
    CheckBox14 = neuerHaken(s, "CheckBox14", QStringLiteral("Passwort bei Programmstart"));
    CheckBox23 =
        neuerHaken(s, "CheckBox23", QStringLiteral("globale Vorbelegung bei Neu/Ändern mit Strg+V zeigen"));
    // Hidden, not removed: haken() still lists these four boxes, so their stored values are loaded
    // and written back unchanged on each save.
    for (QCheckBox* c : {CheckBox5, CheckBox6, CheckBox9, CheckBox13})
        c->setVisible(false);

    auto* links = new QVBoxLayout;
    links->setSpacing(6);
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox8,
                         CheckBox9, CheckBox12, CheckBox13, CheckBox14, CheckBox23})
        links->addWidget(c);
    links->addStretch();

    ComboBox1 = new QComboBox(s);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(s);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (QComboBox* c : {ComboBox1, ComboBox2})
        c->addItems(suchwertFelder()); // a list, no free text
    CBKBox1 = new QComboBox(s);
    CBKBox1->setObjectName(QStringLiteral("CBKBox1"));
    CBKBox1->addItems({QStringLiteral("Notiz"), QStringLiteral("Dokument"), QStringLiteral("Kontakte")});
    cxSpinEdit1 = new QSpinBox(s);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    // A spin box forces values into its range. A stored 25000 would show as 10000, and Speichern
    // would then store 10000, so narrowing a range also changes existing settings at the next
    // save. The same holds for the 1 to 10 below.
    cxSpinEdit1->setRange(0, 10000);
    cxSpinEdit1->setSingleStep(100);
    cxSpinEdit2 = new QSpinBox(s);
    cxSpinEdit2->setObjectName(QStringLiteral("cxSpinEdit2"));
    cxSpinEdit2->setRange(1, 10);
    cxTextEdit1 = new QLineEdit(s);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaxLength(255);

    auto* rechts = new QGridLayout;
    rechts->setVerticalSpacing(2);
    int r = 0;
    // Each call uses three grid rows: label, field and a gap of 6 pixels. The first call takes
    // rows 0 to 2, the second rows 3 to 5. After the six calls r is 18, which is where the
    // customer number box goes.
    auto zeile = [&](const QString& text, QWidget* w) {
        rechts->addWidget(beschriftung(s, text, w), r++, 0);
        rechts->addWidget(w, r++, 0);
        rechts->setRowMinimumHeight(r++, 6);
    };
    zeile(QStringLiteral("Vorgabefeld für Suchwert A"), ComboBox1);
    zeile(QStringLiteral("Vorgabefeld für Suchwert B"), ComboBox2);
    zeile(QStringLiteral("was soll in den Vordergrund"), CBKBox1);
    zeile(QStringLiteral("Anz. Adressen einlesen"), cxSpinEdit1);
    zeile(QStringLiteral("Druckerpuffer - Stufe"), cxSpinEdit2);
    zeile(QStringLiteral("Telefonwahlhilfe"), cxTextEdit1);

    auto* kd = new QGroupBox(QStringLiteral(" Kundennummer "), s);
    kd->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox10 = neuerHaken(kd, "CheckBox10", QStringLiteral("automatisch vorgeben"));
    // Has no validator, so any text can be typed; Speichern does the number check before it
    // touches a table.
    Edit1 = new QLineEdit(kd);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* kdl = new QVBoxLayout(kd);
    kdl->setSpacing(2);
    kdl->addWidget(CheckBox10);
    kdl->addSpacing(4);
    kdl->addWidget(beschriftung(kd, QStringLiteral("nächste freie Kundennummer"), Edit1));
    kdl->addWidget(Edit1);
    rechts->addWidget(kd, r++, 0);
    // r now points at the empty row below the last widget, which takes up the spare height and
    // keeps the fields together at the top.
    rechts->setRowStretch(r, 1);

    auto* l = new QHBoxLayout(s);
    l->setContentsMargins(0, 0, 9, 9);
    l->addWidget(band);
    l->addSpacing(10);
    auto* linksWrap = new QVBoxLayout;
    linksWrap->setContentsMargins(0, 9, 0, 0);
    linksWrap->addLayout(links);
    l->addLayout(linksWrap, 3);
    l->addSpacing(16);
    auto* rechtsWrap = new QVBoxLayout;
    rechtsWrap->setContentsMargins(0, 9, 0, 0);
    rechtsWrap->addLayout(rechts);
    l->addLayout(rechtsWrap, 2);
    return s;
}

QWidget* TStammDat1::seite2() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    QWidget* s = TabSheet2;

    auto* zeilen = new QGroupBox(QStringLiteral(" Zeilenfarbe für Listendarstellung "), s);
    cxCheckBox1 = neuerHaken(zeilen, "cxCheckBox1", QStringLiteral("Farben verwenden"));
    cxColorComboBox16 = new TFarbBox(zeilen);
    cxColorComboBox16->setObjectName(QStringLiteral("cxColorComboBox16"));
    cxColorComboBox17 = new TFarbBox(zeilen);
    cxColorComboBox17->setObjectName(QStringLiteral("cxColorComboBox17"));
    auto* zl = new QFormLayout(zeilen);
    zl->addRow(cxCheckBox1);
    zl->addRow(QStringLiteral("Farbe für erste Zeile"), cxColorComboBox16);
    zl->addRow(QStringLiteral("Farbe für zweite Zeile"), cxColorComboBox17);

    auto* logo = new QGroupBox(QStringLiteral(" eigenes Logo "), s);
    CheckBox7 = neuerHaken(logo, "CheckBox7", QStringLiteral("Logo anzeigen"));
    AdvEdit40 = new QLineEdit(logo);
    AdvEdit40->setObjectName(QStringLiteral("AdvEdit40"));
    AdvEdit40->setMaxLength(255);
    Button4 = new QPushButton(QStringLiteral("&Durchsuchen"), logo);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setToolTip(QStringLiteral("eigenes Logo suchen"));
    ui::sideButton(Button4, QString());
    Button4->setAutoDefault(false);
    connect(Button4, &QPushButton::clicked, this, &TStammDat1::Button4Click);
    auto* ll = new QGridLayout(logo);
    ll->setVerticalSpacing(2);
    ll->addWidget(CheckBox7, 0, 0, 1, 2);
    ll->setRowMinimumHeight(1, 6);
    ll->addWidget(beschriftung(logo, QStringLiteral("Pfad zum eigenen Logo"), AdvEdit40), 2, 0, 1, 2);
    ll->addWidget(AdvEdit40, 3, 0);
    ll->addWidget(Button4, 3, 1);

    auto* tag = new QGroupBox(QStringLiteral(" Tagesübersicht "), s);
    cxRadioGroup1 = new TRadioGruppe(QStringLiteral(" Terminanzeige"),
                                     {QStringLiteral("alle offene"), QStringLiteral("nur für heute")}, tag);
    cxRadioGroup2 =
        new TRadioGruppe(QStringLiteral(" Aufgabenanzeige "),
                         {QStringLiteral("alle offene "), QStringLiteral("nur offene für heute")}, tag);
    cxRadioGroup3 =
        new TRadioGruppe(QStringLiteral("Wiedervorlagenanzeige "),
                         {QStringLiteral("alle offene"), QStringLiteral("nur offene für heute")}, tag);
    cxRadioGroup4 = new TRadioGruppe(QStringLiteral(" Geburtstag "),
                                     {QStringLiteral("Tag"), QStringLiteral("Monat")}, tag);
    cxColorComboBox1 = new TFarbBox(tag);
    cxColorComboBox2 = new TFarbBox(tag);
    cxColorComboBox3 = new TFarbBox(tag);
    cxColorComboBox4 = new TFarbBox(tag);
    CheckBox24 = neuerHaken(tag, "CheckBox24", QStringLiteral("nach Programmstart automatisch zeigen"));
    CheckBox26 = neuerHaken(tag, "CheckBox26", QStringLiteral("alle Adressdateien berücksichtigen"));
    auto* tl = new QGridLayout(tag);
    // The three arrays run in parallel: position i joins a group, its line colour and the name
    // read out for it. The object names count from 1, so i = 0 gives cxRadioGroup1 and
    // cxColorComboBox1. Laden and Speichern list their groups and field names in this same order.
    const TRadioGruppe* gruppen[] = {cxRadioGroup1, cxRadioGroup2, cxRadioGroup3, cxRadioGroup4};
    TFarbBox* farben[] = {cxColorComboBox1, cxColorComboBox2, cxColorComboBox3, cxColorComboBox4};
    const char* const farbNamen[] = {"Termine", "Aufgaben", "Wiedervorlagen", "Geburtstage"};
    for (int i = 0; i < 4; ++i) {
        const_cast<TRadioGruppe*>(gruppen[i])->setObjectName(QStringLiteral("cxRadioGroup%1").arg(i + 1));
        farben[i]->setObjectName(QStringLiteral("cxColorComboBox%1").arg(i + 1));
        farben[i]->setToolTip(QStringLiteral("Zeilenfarbe in der Tagesübersicht"));
        farben[i]->setAccessibleName(QStringLiteral("Zeilenfarbe der ") + QString::fromUtf8(farbNamen[i]));
        tl->addWidget(const_cast<TRadioGruppe*>(gruppen[i]), 0, i);
        tl->addWidget(farben[i], 1, i);
    }
    tl->setRowMinimumHeight(2, 6);
    tl->addWidget(CheckBox24, 3, 0, 1, 2);
    tl->addWidget(CheckBox26, 3, 2, 1, 2);

    auto* such = new QGroupBox(QStringLiteral("Suchleiste"), s);
    cxCheckBox3 = neuerHaken(such, "cxCheckBox3", QStringLiteral("zeigen"));
    cxCheckBox4 = neuerHaken(such, "cxCheckBox4", QStringLiteral("oben zeigen"));
    cxCheckBox5 = neuerHaken(such, "cxCheckBox5", QStringLiteral("automatische Suche"));
    cxCheckBox6 = neuerHaken(such, "cxCheckBox6", QStringLiteral("Schalter zeigen"));
    auto* sl = new QVBoxLayout(such);
    for (QCheckBox* c : {cxCheckBox3, cxCheckBox4, cxCheckBox5, cxCheckBox6})
        sl->addWidget(c);
    sl->addStretch();

    auto* g = new QGridLayout(s);
    g->addWidget(zeilen, 0, 0);
    g->addWidget(logo, 0, 1, 1, 2);
    g->addWidget(tag, 1, 0, 1, 2);
    g->addWidget(such, 1, 2);
    g->setRowStretch(2, 1);
    g->setColumnStretch(1, 1);
    return s;
}

QWidget* TStammDat1::seite3() {
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    QWidget* s = TabSheet3;
    auto* f = new QFormLayout(s);
    // Creates one labelled entry and returns it for the member variable. The limit of 100
    // characters is a default that Edit5 replaces with 5 further down.
    auto feld = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(s);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(100);
        f->addRow(label, e);
        return e;
    };
    Edit2 = feld("Edit2", QStringLiteral("Serveradresse"));
    Edit3 = feld("Edit3", QStringLiteral("Benutzername"));
    Edit4 = feld("Edit4", QStringLiteral("Absender"));
    Edit5 = feld("Edit5", QStringLiteral("Serverport"));
    Edit5->setMaxLength(5);
    // The pattern also matches the empty text, so the port can be cleared; Speichern then puts 25
    // in its place.
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit5));
    Edit6 = feld("Edit6", QStringLiteral("Passwort"));
    // The stored password is never shown; a new one typed here replaces it.
    Edit6->setEchoMode(QLineEdit::Password);
    Edit6->setPlaceholderText(QStringLiteral("(unverändert)"));
    // textEdited reports typing by the user but not clear() or setText(). The clearing in Laden
    // and Speichern therefore does not set the flag, and a password counts as new only when
    // someone has typed in the field.
    connect(Edit6, &QLineEdit::textEdited, this, [this] { m_passwortNeu = true; });
    Edit7 = feld("Edit7", QStringLiteral("Absendername"));
    CheckBox11 = neuerHaken(s, "CheckBox11", QStringLiteral("mit Briefanrede"));
    CheckBox11->setVisible(false);
    f->addRow(CheckBox11);
    return s;
}

QWidget* TStammDat1::seite4() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    QWidget* s = TabSheet4;
    // No default time is a blank field: emptied, the setting is stored empty.
    cxTimeEdit1 = ui::newTimeField(s, "cxTimeEdit1", QStringLiteral("HH:mm"));
    cxTimeEdit2 = ui::newTimeField(s, "cxTimeEdit2", QStringLiteral("HH:mm"));
    auto* f = new QFormLayout(s);
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    f->setContentsMargins(16, 16, 16, 16);
    // Without permission to be empty, a field could not show a setting that was never made; Laden
    // and Speichern both use the empty state for a null value.
    for (ui::TimeField* t : {cxTimeEdit1, cxTimeEdit2}) {
        t->setEmptyAllowed(true);
        t->setMinimumWidth(90);
    }
    f->addRow(QStringLiteral("Vorgabe für Anfangszeit"), cxTimeEdit1);
    f->addRow(QStringLiteral("Vorgabe für Endzeit"), cxTimeEdit2);
    return s;
}

// The one place that ties a check box to its field. Laden and Speichern both walk this list, so a
// new box for a yes/no setting needs a single entry here and is then read and written. CheckBox11
// is absent because its field lies in the mail table, which may be closed or without a row.
QList<TStammDat1::Haken> TStammDat1::haken() const {
    db::Table* s2 = &DM1->tblStamm2;
    return {{CheckBox1, s2, "NKdVor"},     {CheckBox2, s2, "BSWA"},           {CheckBox3, s2, "BSWB"},
            {CheckBox4, s2, "BPlz"},       {CheckBox5, s2, "CAlarm"},         {CheckBox6, s2, "RTaste"},
            {CheckBox8, s2, "BZB"},        {CheckBox9, s2, "BAutoBackup"},    {CheckBox12, s2, "CBPEnde"},
            {CheckBox13, s2, "CBSortIdx"}, {CheckBox14, s2, "PwStart"},       {CheckBox23, s2, "GVor"},
            {CheckBox10, s2, "AutoKd"},    {CheckBox7, s2, "ELogo"},          {CheckBox24, s2, "StartTg"},
            {CheckBox26, s2, "STgMD"},     {cxCheckBox1, s2, "BGFa"},         {cxCheckBox3, s2, "SLeiste"},
            {cxCheckBox4, s2, "FPPos"},    {cxCheckBox5, s2, "FPAutoSearch"}, {cxCheckBox6, s2, "FPButton"}};
}

// The product name is fetched at show time, not in the constructor, so the band shows the value
// ProduktTitel has now. A database error ends the loading at the point it reached and is reported
// here instead of leaving the function.
void TStammDat1::FormShow() {
    PageControl1->setCurrentIndex(0);
    static_cast<TitelBand*>(BandTitel1)->text = ProduktTitel;
    BandTitel1->update();
    try {
        Laden();
    } catch (const db::Error& err) {
        zeigeDbFehler(err);
    }
}

// Copies the first row of each settings table into the widgets. tblStamm1, tblStamm2 and
// tblStammT1 must be open; tbleMail1 may be closed, and its fields are then left alone. The
// numbers kept in m_radio and m_kbox are needed again by Speichern.
void TStammDat1::Laden() {
    db::Table& s1 = DM1->tblStamm1;
    db::Table& s2 = DM1->tblStamm2;
    db::Table& st = DM1->tblStammT1;
    s1.first();
    s2.first();
    st.first();

    for (const Haken& h : haken())
        h.box->setChecked(h.tabelle->fieldByName(QString::fromLatin1(h.feld)).asBoolean());

    // The stored number is kept next to the button state. If the field holds 5 and the group has
    // two items, no button is checked, itemIndex() later gives -1, and Speichern writes the 5 back
    // as long as the user picks nothing.
    TRadioGruppe* gruppen[] = {cxRadioGroup1, cxRadioGroup2, cxRadioGroup3, cxRadioGroup4};
    const char* radioFelder[] = {"TAZAOT", "AAZAOT", "WAZAOT", "TGebA"};
    for (int i = 0; i < 4; ++i) {
        m_radio[i] = feldZahl(st, radioFelder[i]);
        gruppen[i]->setItemIndex(m_radio[i]);
    }
    // The page at close may be a card view the list does not offer; it stays until another is chosen.
    m_kbox = feldZahl(s2, "KBox");
    // The list has the positions 0 to 2. A stored 1 selects "Dokument"; a stored 3 selects
    // nothing, so that Speichern finds -1 and writes the 3 again; any other number, say 7, shows
    // as the first entry and is saved as 0.
    CBKBox1->setCurrentIndex(m_kbox >= 0 && m_kbox < CBKBox1->count() ? m_kbox : (m_kbox == 3 ? -1 : 0));
    cxSpinEdit1->setValue(feldZahl(s2, "GMBC"));
    cxSpinEdit2->setValue(feldZahl(s1, "PBuffer"));

    ui::TimeField* zeiten[] = {cxTimeEdit1, cxTimeEdit2};
    const char* zeitFelder[] = {"VorAnfT", "VorEndT"};
    for (int i = 0; i < 2; ++i) {
        db::Field& f = st.fieldByName(QString::fromLatin1(zeitFelder[i]));
        // An invalid QTime stands for "no default time", which keeps a null field apart from a
        // stored midnight.
        zeiten[i]->setValue(f.isNull() ? QTime() : f.asTime());
    }

    cxColorComboBox1->setFarbe(feldZahl(st, "TeC"));
    cxColorComboBox2->setFarbe(feldZahl(st, "AuC"));
    cxColorComboBox3->setFarbe(feldZahl(st, "WiC"));
    cxColorComboBox4->setFarbe(feldZahl(st, "GC"));
    cxColorComboBox16->setFarbe(feldZahl(s2, "GFa1"));
    cxColorComboBox17->setFarbe(feldZahl(s2, "GFa2"));

    AdvEdit40->setText(feldText(s2, "ELPfad"));
    cxTextEdit1->setText(feldText(s1, "WHilfe"));
    db::Field& kdnr = s1.fieldByName(QStringLiteral("IKdNr"));
    // A null number shows as empty text and not as 0; Speichern turns an empty entry into 1.
    Edit1->setText(kdnr.isNull() ? QString() : QString::number(kdnr.asLargeInt()));

    db::Table& m = DM1->tbleMail1;
    if (m.active()) {
        m.first();
        // At the end right after first() means that the table has no row. The fields are then
        // emptied without reading from it, and Speichern appends the row at the first save.
        const bool leer = m.eof();
        auto text = [&](const char* f) { return leer ? QString() : feldText(m, f); };
        Edit2->setText(text("ServerAdr"));
        Edit3->setText(text("Benutzername"));
        Edit4->setText(text("Absender"));
        db::Field* port = leer ? nullptr : &m.fieldByName(QStringLiteral("ServerPort"));
        Edit5->setText(!port || port->isNull() ? QString() : QString::number(port->asInteger()));
        Edit7->setText(text("Absendername"));
        CheckBox11->setChecked(!leer && m.fieldByName(QStringLiteral("BAnrede")).asBoolean());
    }
    // Done whether or not the mail table is open, so that no password typed before a new loading
    // is left over and taken as a change.
    Edit6->clear();
    m_passwortNeu = false;

    // The calendar display settings open while the workstation allows them and their window is there.
    db::Field* kalender = s2.findField(QStringLiteral("Kalender"));
    BtnKalender1->setEnabled(kalender && kalender->asBoolean() &&
                             Fensterregister::instanz().contains(QStringLiteral("TKalenderEigenschaft1")));

    // Exactly one of the nine, else the first.
    for (auto [box, feld] : {std::pair{ComboBox1, "SWA"}, std::pair{ComboBox2, "SWB"}}) {
        // The comparison is exact, including upper and lower case: "Firma1" gives index 2, while
        // "firma1" or an empty field gives -1 and so selects "Abteilung".
        const int i = suchwertFelder().indexOf(feldText(s2, feld));
        box->setCurrentIndex(i < 0 ? 0 : i);
    }
}

// Returns true once everything is stored. The order matters: defaults and the number check come
// first, so a refused entry leaves every table untouched; then the three main rows are posted
// together, and the mail row last. On a database error the rows still being edited are cancelled,
// the error is shown, and the entries stay in the dialog for another try.
bool TStammDat1::Speichern() {
    if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral("1"));
    if (Edit5->text().isEmpty()) Edit5->setText(QStringLiteral("25"));
    bool ok = false;
    // Blanks around the number are tolerated, so " 12 " is read as 12, while "12a" fails and the
    // cursor goes back to the field.
    const int kdnr = Edit1->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::MessageDlg(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(Edit1->text()),
                       ui::MsgType::Error, ui::mbOk);
        Edit1->setFocus();
        return false;
    }

    db::Table& s1 = DM1->tblStamm1;
    db::Table& s2 = DM1->tblStamm2;
    db::Table& st = DM1->tblStammT1;
    db::Table& m = DM1->tbleMail1;
    // Holds the tables that are being edited and not yet posted. A table joins after edit() has
    // succeeded and leaves after post(), so the error branch knows which ones to cancel and does
    // not touch a row already stored.
    QList<db::Table*> offen;
    try {
        for (db::Table* t : {&s1, &s2, &st}) {
            t->first();
            t->edit();
            offen << t;
        }
        auto setze = [](db::Table& t, const char* f, const QVariant& v) {
            t.fieldByName(QString::fromLatin1(f)).setValue(v);
        };

        const int radio[] = {cxRadioGroup1->itemIndex(), cxRadioGroup2->itemIndex(),
                             cxRadioGroup3->itemIndex(), cxRadioGroup4->itemIndex()};
        const char* radioFelder[] = {"TAZAOT", "AAZAOT", "WAZAOT", "TGebA"};
        // -1 means that no button is checked; the number read by Laden is written back instead of
        // a -1.
        for (int i = 0; i < 4; ++i)
            setze(st, radioFelder[i], radio[i] < 0 ? m_radio[i] : radio[i]);
        setze(st, "TeC", cxColorComboBox1->farbe());
        setze(st, "AuC", cxColorComboBox2->farbe());
        setze(st, "WiC", cxColorComboBox3->farbe());
        setze(st, "GC", cxColorComboBox4->farbe());
        // An empty field is passed on as a null value, the counterpart of the isNull() test in
        // Laden.
        setze(st, "VorAnfT", cxTimeEdit1->isEmpty() ? QVariant() : QVariant(cxTimeEdit1->value()));
        setze(st, "VorEndT", cxTimeEdit2->isEmpty() ? QVariant() : QVariant(cxTimeEdit2->value()));

        // Nothing is selected only if Laden found the page number 3 and the user has not chosen
        // another entry.
        const int kbox = CBKBox1->currentIndex() < 0 ? m_kbox : CBKBox1->currentIndex();
        setze(s2, "KBox", kbox);
        for (const Haken& h : haken())
            setze(*h.tabelle, h.feld, h.box->isChecked());
        setze(s2, "ELPfad", AdvEdit40->text());
        setze(s2, "GFa1", cxColorComboBox16->farbe());
        setze(s2, "GFa2", cxColorComboBox17->farbe());
        setze(s2, "GMBC", cxSpinEdit1->value());
        setze(s2, "SWA", ComboBox1->currentText());
        setze(s2, "SWB", ComboBox2->currentText());

        s1.fieldByName(QStringLiteral("IKdNr")).setAsString(QString::number(kdnr));
        setze(s1, "PBuffer", cxSpinEdit2->value());
        setze(s1, "WHilfe", cxTextEdit1->text());

        // Posting starts only after all values of the three tables have been set, so an unknown
        // field or a refused value is noticed while all three can still be cancelled.
        for (db::Table* t : {&s1, &s2, &st}) {
            t->post();
            offen.removeOne(t);
        }
        // A loop of its own, so that re-reading begins only when none of the three rows is in edit
        // any more.
        for (db::Table* t : {&s1, &s2, &st})
            t->refresh();

        // The mail table is optional for this dialog. Its row is handled after the other three are
        // posted, so an error here cancels the mail row alone and the other settings remain
        // stored.
        if (m.active()) {
            m.first();
            // An empty table gets its first row, otherwise the existing one is changed; this keeps
            // the settings to a single row however often they are saved.
            m.eof() ? m.append() : m.edit();
            offen << &m;
            setze(m, "ServerAdr", Edit2->text());
            setze(m, "ServerPort", Edit5->text().toInt());
            setze(m, "Benutzername", Edit3->text());
            // Three cases: without typing, the field is not written and the stored password stays;
            // typed and then emptied, it becomes null; otherwise the text is sealed before it
            // reaches the table. The flag is needed because the entry is empty in the first two
            // cases alike.
            if (m_passwortNeu)
                setze(m, "Passwort",
                      Edit6->text().isEmpty()
                          ? QVariant()
                          : QVariant(db::sealSecret(Edit6->text(), installation::tablePassword())));
            setze(m, "Absendername", Edit7->text());
            setze(m, "Absender", Edit4->text());
            setze(m, "BAnrede", CheckBox11->isChecked());
            m.post();
            offen.removeOne(&m);
            m.refresh();
            // Since the dialog stays open, a second save would otherwise seal and write the same
            // password again. Emptied, the entry shows its "(unverändert)" hint once more.
            Edit6->clear();
            m_passwortNeu = false;
        }
    } catch (const db::Error& e) {
        // The state is checked as well, because a table on the list may have left its edit state
        // before the error arrived; cancel() is meant for a row that is still being changed.
        for (db::Table* t : offen)
            if (t->state() == db::DataSet::State::Edit || t->state() == db::DataSet::State::Insert)
                t->cancel();
        zeigeDbFehler(e);
        return false;
    }
    ui::MessageDlg(QStringLiteral("Ihre Stammdaten wurden gespeichert."), ui::MsgType::Information, ui::mbOk);
    return true;
}

// Every way of closing a QDialog by accept or reject ends here. Only the two tables that outlive
// the dialog are handled; the appointment and mail tables are closed by StammdatenBearbeiten.
void TStammDat1::done(int r) {
    // However the dialog ends, the two settings cursors stand on their first rows again.
    for (db::Table* t : {&DM1->tblStamm1, &DM1->tblStamm2}) {
        // The try block sits inside the loop, so an error in one table does not keep the other
        // from being reset. Errors are dropped without a message because the dialog has to close
        // in any case.
        try {
            if (t->state() == db::DataSet::State::Edit || t->state() == db::DataSet::State::Insert)
                t->cancel();
            if (t->active()) t->first();
        } catch (const db::Error&) {
        }
    }
    ui::Form::done(r);
}

void TStammDat1::BtnKalender1Click() {
    Fensterregister::instanz().zeige(QStringLiteral("TKalenderEigenschaft1"), this);
}

void TStammDat1::Button4Click() {
    QFileDialog dlg(this, QStringLiteral("Logo öffnen"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("Alle (*.png *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.gif)"),
                        QStringLiteral("PNG graphics from DevExpress (*.png)"),
                        QStringLiteral("JPEG-Grafikdatei (*.jpg)"),
                        QStringLiteral("JPEG-Grafikdatei (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)"),
                        QStringLiteral("Symbole (*.ico)"), QStringLiteral("Erweiterte Metadateien (*.emf)"),
                        QStringLiteral("Metadateien (*.wmf)")});
    // Only fills the entry. The path reaches the ELPfad field when Speichern runs, so leaving the
    // dialog without saving keeps the old logo.
    if (ui::execModal(&dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        AdvEdit40->setText(dlg.selectedFiles().first());
}

// ---------------------------------------------------------------------------------------------

void StammdatenBearbeiten(QWidget* owner) {
    // These two tables are opened only if they are closed, and they stay open afterwards. The
    // appointment and mail tables below are opened for the dialog and closed again at the end.
    if (!DM1->tblStamm1.active())
        OpenTabelle(DM1->tblStamm1, QStringLiteral("ADRDAT"), QStringLiteral("a1stamm1"));
    if (!DM1->tblStamm2.active())
        OpenTabelle(DM1->tblStamm2, QStringLiteral("A1DAT"), QStringLiteral("a1stamm2"));
    // Can be built before the other tables are open, because the constructor reads no table; the
    // first access is in Laden.
    auto dlg = std::make_unique<TStammDat1>(owner);
    const bool termin = OpenTabelle(DM1->tblStammT1, QStringLiteral("A1DAT"), QStringLiteral("stammtermin"));
    const bool mail = OpenTabelle(DM1->tbleMail1, QStringLiteral("ADRDAT"), QStringLiteral("a1eMail"));
    // The dialog needs the appointment table, so it is not shown without it. A mail table that did
    // not open is no obstacle: Laden and Speichern ask for active() before using it.
    if (termin) {
        for (db::Table* t : {&DM1->tblStammT1, &DM1->tbleMail1, &DM1->tblStamm1, &DM1->tblStamm2})
            if (t->active()) t->first();
        ui::execModal(dlg.get());
    }
    // The dialog is destroyed before the tables are closed, so no widget code can run against a
    // closed table.
    dlg.reset();
    // Each table is closed only if its opening above succeeded.
    if (mail) CloseTabelle(DM1->tbleMail1);
    if (termin) CloseTabelle(DM1->tblStammT1);
}
