/*
 * Edits five yes/no settings through check boxes. FormActivate opens the table and has
 * LoadSettings copy its first row into the boxes; the OK button sends them back through
 * SaveSettings. Tag is 1 only after a successful write, which tells the caller whether the
 * settings were stored.
 */
#include "calendar/TagesUeEinstellung1.h"

#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Paired by position with the arrays of check boxes in LoadSettings and SaveSettings: index 2,
// TgW, belongs to cxCheckBox3. A change of order here has to be made in both arrays as well.
const char* const kFelder[] = {"Tgt", "TgA", "TgW", "TgG", "TgGA"};
} // namespace

TTagesUeEinstellung1::TTagesUeEinstellung1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TTagesUeEinstellung1"));
    setWindowTitle(QStringLiteral("Tagesübersicht - Einstellung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    tblStamm2.setObjectName(QStringLiteral("tblStamm2"));

    // Builds one box under its object name. The text goes through fromUtf8 because the literals
    // are plain char strings.
    auto haken = [this](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QLatin1String(name));
        ui::enterAlwaysMovesNext(c);
        return c;
    };
    cxCheckBox1 = haken("cxCheckBox1", "Terminverwaltung");
    cxCheckBox2 = haken("cxCheckBox2", "Aufgabenverwaltung");
    cxCheckBox3 = haken("cxCheckBox3", "Wiedervorlage");
    cxCheckBox4 = haken("cxCheckBox4", "Geburtstag - Adresse");
    cxCheckBox5 = haken("cxCheckBox5", "Geburtstag - Ansprechpartner");

    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 10);
    for (QCheckBox* c : {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5})
        lay->addWidget(c);
    lay->addSpacing(12);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    setMinimumWidth(300);
    adjustSize();

    connect(BtnOk1, &QPushButton::clicked, this, &TTagesUeEinstellung1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TTagesUeEinstellung1::FormActivate() {
    // Reset on activation, so leaving by any way other than a stored OK reports 0.
    Tag = 0;
    // Without the table there is nothing to load or store, so OK is disabled and only leaving
    // remains.
    if (!OpenTabelle(tblStamm2, QStringLiteral("A1DAT"), QStringLiteral("a1stamm2"))) {
        BtnOk1->setEnabled(false);
        return;
    }
    try {
        LoadSettings();
    } catch (const db::Error& err) {
        zeigeDbFehler(err);
        // Values that could not be loaded must not be written back: OK would replace the stored
        // settings with whatever the boxes happen to show.
        BtnOk1->setEnabled(false);
    }
    cxCheckBox1->setFocus();
}

void TTagesUeEinstellung1::LoadSettings() {
    tblStamm2.first();
    // An empty table leaves the boxes unchecked. The test of leer comes first in the condition
    // below, so no field is read without a row.
    const bool leer = tblStamm2.eof();
    QCheckBox* haken[] = {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5};
    for (int i = 0; i < 5; ++i)
        haken[i]->setChecked(!leer && tblStamm2.fieldByName(QLatin1String(kFelder[i])).asBoolean());
}

bool TTagesUeEinstellung1::SaveSettings() {
    try {
        tblStamm2.first();
        // With no row yet the guard inserts the first one; otherwise it changes the row that
        // first() has moved to.
        db::EditGuard b(tblStamm2, tblStamm2.eof() ? db::EditGuard::Insert : db::EditGuard::Modify);
        QCheckBox* haken[] = {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox4, cxCheckBox5};
        for (int i = 0; i < 5; ++i)
            tblStamm2.fieldByName(QLatin1String(kFelder[i])).setAsBoolean(haken[i]->isChecked());
        b.post();
    } catch (const db::Error& e) {
        zeigeDbFehler(e,
                      QStringLiteral("...die Einstellungen der Tagesübersicht wurden nicht gespeichert..."));
        return false;
    }
    return true;
}

void TTagesUeEinstellung1::BtnOk1Click() {
    // On failure the dialog stays open with the boxes as set, so the user can try again or cancel.
    if (SaveSettings()) {
        Tag = 1;
        accept();
    }
}
