/*
 * Shows and edits the transfer mode of the fields, with one combo for each entry of feldbloecke.
 * Activation loads the stored modes into the combos, where the index is the mode; OK collects them
 * by FDag number and writes them in one call. Setting all fields at once changes only the combos,
 * so Abbruch still discards it. Combos are keyed by combo number and stored values by FDag number,
 * and the two differ for some fields: the combo of Titel is 76, its FDag number 80.
 */
#include "sync/DagFeldEinstellung1.h"

#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Modal.h"
#include "sync/Abgleich.h"
#include "sync/DagAlleFelder1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The four columns, top to bottom, by combo number; also the tab order.
const std::vector<std::vector<int>>& spalten() {
    static const std::vector<std::vector<int>> s = [] {
        std::vector<std::vector<int>> r = {
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 76, 69, 14, 15, 16, 17},
            {18, 43, 71, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35},
            {36, 37, 38, 39, 40, 41, 42, 44, 72, 74},
            {}};
        // Gives the third column combos 45 to 53, the own columns 1 to 9.
        for (int k = 1; k <= 9; ++k)
            r[2].push_back(44 + k);
        // Gives the fourth column combos 54 to 68, the own columns 10 to 24.
        for (int k = 10; k <= 24; ++k)
            r[3].push_back(44 + k);
        r[3].push_back(75);
        return r;
    }();
    return s;
}
} // namespace

TDagFeldEinstellung1::TDagFeldEinstellung1(db::Database& lokal, const QStringList& eigene, QWidget* owner)
    : ui::Form(owner), m_lokal(lokal) {
    setObjectName(QStringLiteral("DagFeldEinstellung1"));
    setWindowTitle(QStringLiteral("Datenabgleich - Feldeinstellungen"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    const QStringList texte = abgleich::modusTexte();
    for (const abgleich::Feldblock& b : abgleich::feldbloecke()) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("LUCombo%1").arg(b.kombi));
        c->addItems(texte);
        c->setCurrentIndex(-1);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QString text = QString::fromUtf8(b.kombiText);
        // Own columns count from 1 and the list from 0, so own column 3 takes eigene[2]. Fixed
        // fields have 0 here, and they keep the table's text, as do own columns beyond the end of
        // the list.
        if (b.eigene && b.eigene <= eigene.size()) text = eigene[b.eigene - 1];
        auto* label = new QLabel(text, this);
        label->setBuddy(c);
        // Hidden combos (21, 70 and 73) are created too, so lookups by combo number find them, but
        // no column lists them and they get no place in the grid.
        c->setVisible(b.sichtbar);
        label->setVisible(b.sichtbar);
        LUCombo.insert(b.kombi, c);
        labels.insert(b.kombi, label);
    }
    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(8);
    raster->setVerticalSpacing(3);
    QWidget* vorher = nullptr;
    for (int s = 0; s < int(spalten().size()); ++s) {
        int zeile = 0;
        // Every number in a column needs an entry in feldbloecke; without one the map lookup would
        // yield a null widget.
        for (int k : spalten()[size_t(s)]) {
            raster->addWidget(labels[k], zeile, s * 2, Qt::AlignRight);
            raster->addWidget(LUCombo[k], zeile, s * 2 + 1);
            if (vorher) setTabOrder(vorher, LUCombo[k]);
            vorher = LUCombo[k];
            ++zeile;
        }
        if (s < 3) raster->setColumnMinimumWidth(s * 2 + 1, 0);
    }
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    BitBtn2 = ui::button(QStringLiteral("alle &Ändern"), QStringLiteral("BitBtn2"), this);
    auto* unten = new QHBoxLayout;
    unten->addWidget(BitBtn2);
    unten->addStretch();
    unten->addWidget(BtnSp1);
    unten->addWidget(BtnAbr1);
    unten->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(raster);
    l->addSpacing(6);
    l->addLayout(unten);
    ui::enterAlwaysMovesNext(this);
    connect(BtnSp1, &QPushButton::clicked, this, &TDagFeldEinstellung1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &TDagFeldEinstellung1::AenderAlleFelder1Click);
}

void TDagFeldEinstellung1::FormActivate() {
    FeldEinstellungenLaden();
    BtnSp1->setFocus();
}

void TDagFeldEinstellung1::FeldEinstellungenLaden() {
    const abgleich::Modi m = abgleich::leseModi(m_lokal);
    for (const abgleich::Feldblock& b : abgleich::feldbloecke()) {
        if (!b.einstellbar) continue;
        const int v = m[b.fdag];
        if (v >= 0 && v <= 4) {
            LUCombo[b.kombi]->setCurrentIndex(v);
        } else {
            // A stored 7, say, leaves the combo blank and is remembered under the combo number, so
            // that OK can write the 7 back.
            LUCombo[b.kombi]->setCurrentIndex(-1);
            m_geladen.insert(b.kombi, v);
        }
    }
}

void TDagFeldEinstellung1::BtnSp1Click() {
    QMap<int, int> werte;
    for (const abgleich::Feldblock& b : abgleich::feldbloecke()) {
        if (!b.einstellbar) continue;
        const int i = LUCombo[b.kombi]->currentIndex();
        // A chosen index wins over a remembered value. A blank combo with nothing remembered is
        // written as mode 0.
        werte.insert(b.fdag, i >= 0 ? i : m_geladen.value(b.kombi, 0));
    }
    abgleich::schreibeModi(m_lokal, werte);
    Tag = 1;
    accept();
}

void TDagFeldEinstellung1::AenderAlleFelder1Click() {
    auto* d = new TDagAlleFelder1(this);
    ui::execModal(d);
    // Tag has to be read before the dialog is deleted; -1 means cancelled and leaves the combos as
    // they are.
    const int modus = d->Tag;
    delete d;
    if (modus >= 0) AlleFelderSetzen(modus);
}

void TDagFeldEinstellung1::AlleFelderSetzen(int modus) {
    for (auto it = LUCombo.cbegin(); it != LUCombo.cend(); ++it) {
        const int v = abgleich::alleFelderWert(it.key(), modus);
        // A negative value means that this combo keeps its setting. The loop covers hidden combos
        // as well.
        if (v >= 0) it.value()->setCurrentIndex(v);
    }
}
