/*
 * Edits the rights of the editor named in AuswahlText as check boxes on tabbed pages. The
 * constructor builds the boxes from the table of rights and records each one with its database
 * field in m_haken; loading, saving and bulk setting then run over that list, so a new right needs
 * no code here. Showing the window fills the boxes from tblZgr2, and OK writes them back.
 * AuswahlText must be set and tblZgr2 open beforehand, and neither may change while the window is
 * up.
 */
#include "masterdata/Zugriffverwaltung1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Modul.h"
#include "platform/ui/Buttons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TZugriffverwaltung1* Zugriffverwaltung1 = nullptr;

namespace {
// Boxes per column of a page.
constexpr int kZeilen = 12;
} // namespace

TZugriffverwaltung1::TZugriffverwaltung1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TZugriffverwaltung1"));
    setWindowTitle(QStringLiteral("Zugriffverwaltung"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Pages and boxes come from the one table of rights, so every right has its box.
    QList<Zugriffsrecht> rechte = Zugriffsrechte();
    // Added by hand to the list. BtnSp1Click dereferences its box, so its page has to be one of
    // ZugriffsrechtSeiten().
    rechte << NurEigeneAdressenRecht();
    for (const QString& seite : ZugriffsrechtSeiten()) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet") + seite);
        auto* grid = new QGridLayout(page);
        grid->setVerticalSpacing(4);
        grid->setHorizontalSpacing(24);
        // Counts the boxes of this page, not the rights looped over, so that pages fill without
        // gaps.
        int n = 0;
        for (const Zugriffsrecht& r : rechte) {
            if (seite != QString::fromUtf8(r.seite)) continue;
            auto* b = new QCheckBox(QString::fromUtf8(r.text), page);
            b->setObjectName(QLatin1String(r.box));
            // Fills column by column: the box with n = 13 goes to row 13 % 12 = 1 in column 13 /
            // 12 = 1.
            grid->addWidget(b, n % kZeilen, n / kZeilen);
            m_haken << Haken{QString::fromLatin1(r.feld), b};
            ++n;
        }
        // Row 12 lies below the last used row, 11, and takes the spare height, which keeps the
        // boxes together at the top. Column 2 does the same for the width as long as a page has at
        // most 24 boxes.
        grid->setRowStretch(kZeilen, 1);
        grid->setColumnStretch(2, 1);
        PageControl1->addTab(page, seite);
    }

    BtnGesamt1 = ui::button(QStringLiteral("&Gesamtzugriff"), QStringLiteral("BtnGesamt1"), this);
    BtnDeaktivieren1 = ui::button(QStringLiteral("&Deaktivieren"), QStringLiteral("BtnDeaktivieren1"), this);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BtnGesamt1);
    knoepfe->addWidget(BtnDeaktivieren1);
    knoepfe->addStretch();
    knoepfe->addWidget(BtnSp1);
    knoepfe->addWidget(BtnAbr1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(knoepfe);
    resize(620, 420);

    // Both bulk buttons change the boxes alone; nothing is stored until OK, and Abbruch drops it.
    connect(BtnGesamt1, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(BtnDeaktivieren1, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(BtnSp1, &QPushButton::clicked, this, &TZugriffverwaltung1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

QCheckBox* TZugriffverwaltung1::box(const QString& feld) const {
    for (const Haken& h : m_haken)
        if (h.feld == feld) return h.box;
    // Null for a field without a box, so a caller must test the result or know that the field has
    // one.
    return nullptr;
}

void TZugriffverwaltung1::FormShow() {
    m_zeileGefunden = false;
    PageControl1->setCurrentIndex(0);
    // Must come before loading: LoadRightsChecks returns early for an editor without a rights row,
    // and all boxes then have to stand unchecked.
    SetAllChecks(false);
    LoadRightsChecks();
    if (QCheckBox* b = findChild<QCheckBox*>(QStringLiteral("CheckBox1"))) b->setFocus();
}

void TZugriffverwaltung1::SetAllChecks(bool an) {
    for (const Haken& h : m_haken)
        h.box->setChecked(an);
}

void TZugriffverwaltung1::LoadRightsChecks() {
    QHash<QString, bool> werte;
    m_zeileGefunden = bearbeiter::rechteLesen(stammdatenModul().tblZgr2, AuswahlText, werte);
    if (!m_zeileGefunden) return;
    for (const Haken& h : m_haken)
        h.box->setChecked(werte.value(h.feld));
}

void TZugriffverwaltung1::SaveRightsChecks() {
    QHash<QString, bool> werte;
    // Unchecked boxes are written as false too, so a right that was taken away is really cleared.
    for (const Haken& h : m_haken)
        werte.insert(h.feld, h.box->isChecked());
    bearbeiter::rechteSchreiben(stammdatenModul().tblZgr2, AuswahlText, werte);
}

void TZugriffverwaltung1::BtnSp1Click() {
    // Stored first, so the switch below follows rights that are already in the table.
    SaveRightsChecks();
    // The own-addresses switch of the editor logged in here follows at once.
    if (DM1->tblPro1.active())
        bearbeiter::nurEigeneUebernehmen(DM1->tblPro1, AuswahlText,
                                         box(QString::fromLatin1(kNurEigeneAdressenFeld))->isChecked());
    accept();
}
