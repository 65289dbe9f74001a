/*
 * Shows nine display settings, five switches and four colours, and writes them back to the first
 * row of a table. The constructor just builds the widgets; the table is opened and read in
 * FormActivate(). LoadSettings() and SaveSettings() share one cursor, tblStammT1, and both go to
 * its first row before touching a field. The OK button leads to saving and is disabled when the
 * table cannot be opened or read.
 */
#include "calendar/KalenderEigenschaft1.h"

#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/StammDat1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TKalenderEigenschaft1* KalenderEigenschaft1 = nullptr;

namespace {
// Field names by position: entry i belongs to entry i of the haken array in LoadSettings() and
// SaveSettings(), so kHaken[1], VMonat, is cxCheckBox2. The loops there count to a fixed 5; a new
// switch needs all three arrays and both limits changed.
const char* const kHaken[] = {"KWZeigen", "VMonat", "NMonat", "ZuHeute", "DreiD"};
// Paired the same way with the farben arrays: kFarben[2], KHgFarbeA, is cxColorComboBox3, the
// start of the calendar background.
const char* const kFarben[] = {"KWahlFarbe", "KWahlFarbeV", "KHgFarbeA", "KHgFarbeB"};
} // namespace

TKalenderEigenschaft1::TKalenderEigenschaft1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TKalenderEigenschaft1"));
    setWindowTitle(QStringLiteral("Kalendereigenschaft"));
    tblStammT1.setObjectName(QStringLiteral("tblStammT1"));

    auto haken = [this](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QLatin1String(name));
        ui::enterAlwaysMovesNext(c);
        return c;
    };
    cxCheckBox1 = haken("cxCheckBox1", "KW zeigen");
    cxCheckBox2 = haken("cxCheckBox2", "Tage vor dem aktuelle Monat zeigen");
    cxCheckBox3 = haken("cxCheckBox3", "Tage nach dem aktuellen Monat zeigen");
    cxCheckBox4 = haken("cxCheckBox4", "Sprung auf Heute zeigen");
    cxCheckBox5 = haken("cxCheckBox5", "3 D Ansicht");
    auto farbe = [this](const char* name) {
        auto* f = new TFarbBox(this);
        f->setObjectName(QLatin1String(name));
        f->setMinimumWidth(170);
        ui::enterAlwaysMovesNext(f);
        return f;
    };
    cxColorComboBox1 = farbe("cxColorComboBox1");
    cxColorComboBox2 = farbe("cxColorComboBox2");
    cxColorComboBox3 = farbe("cxColorComboBox3");
    cxColorComboBox4 = farbe("cxColorComboBox4");

    auto* anzeige = new QVBoxLayout;
    for (QCheckBox* c : {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5})
        anzeige->addWidget(c);
    auto* farben = new QFormLayout;
    farben->addRow(QStringLiteral("Hintergrundfarbe für gewähltes Datum"), cxColorComboBox1);
    farben->addRow(QStringLiteral("Vordergrundfarbe für gewähltes Datum"), cxColorComboBox2);
    farben->addRow(QStringLiteral("Kalenderhintergrundfarbe von"), cxColorComboBox3);
    farben->addRow(QStringLiteral("Kalenderhintergrundfarbe bis"), cxColorComboBox4);

    BitBtnSpn1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BitBtnSpn1"), this);
    BitBtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BitBtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(anzeige);
    lay->addSpacing(10);
    lay->addLayout(farben);
    lay->addSpacing(10);
    lay->addLayout(ui::buttonRow({BitBtnSpn1, BitBtnAbr1}));
    adjustSize();

    connect(BitBtnSpn1, &QPushButton::clicked, this, &TKalenderEigenschaft1::BitBtnSpn1Click);
    connect(BitBtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TKalenderEigenschaft1::FormActivate() {
    // Without an open table there is nothing to load or store, so OK is locked and cancelling is
    // what remains.
    if (!OpenTabelle(tblStammT1, QStringLiteral("A1DAT"), QStringLiteral("stammtermin"))) {
        BitBtnSpn1->setEnabled(false);
        return;
    }
    try {
        LoadSettings();
    } catch (const db::Error& err) {
        zeigeDbFehler(err);
        // Values that were not fully read must not be written back over the row, hence the same
        // lock.
        BitBtnSpn1->setEnabled(false);
    }
    update();
}

void TKalenderEigenschaft1::LoadSettings() {
    tblStammT1.first();
    const bool leer = tblStammT1.eof();
    QCheckBox* haken[] = {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5};
    // eof() right after first() means an empty table; the switches are then all off, and the short
    // circuit keeps fieldByName() from being reached.
    for (int i = 0; i < 5; ++i)
        haken[i]->setChecked(!leer && tblStammT1.fieldByName(QLatin1String(kHaken[i])).asBoolean());
    TFarbBox* farben[] = {cxColorComboBox1, cxColorComboBox2, cxColorComboBox3, cxColorComboBox4};
    for (int i = 0; i < 4; ++i)
        farben[i]->setFarbe(leer ? 0 : tblStammT1.fieldByName(QLatin1String(kFarben[i])).asInteger());
}

bool TKalenderEigenschaft1::SaveSettings() {
    try {
        tblStammT1.first();
        // All nine fields go into one record edit. An empty table gets its first row by an insert;
        // otherwise the first row is changed, so repeated saves keep to one row.
        db::EditGuard b(tblStammT1, tblStammT1.eof() ? db::EditGuard::Insert : db::EditGuard::Modify);
        QCheckBox* haken[] = {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5};
        for (int i = 0; i < 5; ++i)
            tblStammT1.fieldByName(QLatin1String(kHaken[i])).setAsBoolean(haken[i]->isChecked());
        TFarbBox* farben[] = {cxColorComboBox1, cxColorComboBox2, cxColorComboBox3, cxColorComboBox4};
        for (int i = 0; i < 4; ++i)
            tblStammT1.fieldByName(QLatin1String(kFarben[i])).setAsInteger(farben[i]->farbe());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Kalendereigenschaften wurden nicht gespeichert..."));
        return false;
    }
    return true;
}

// A failed save leaves the dialog open with its entries, so OK can be pressed again.
void TKalenderEigenschaft1::BitBtnSpn1Click() {
    if (SaveSettings()) accept();
}
