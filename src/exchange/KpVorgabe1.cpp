/*
 * Shows the copy preset as a grid of check boxes and writes it back on OK. A box's position in
 * CheckBoxen is the index of its column in kopiervorgabe::spalten(), and loading, saving and
 * captions all rely on this match. The constructor creates the boxes; the names of the own columns
 * and the flags are read afresh when the form is shown.
 */
#include "exchange/KpVorgabe1.h"

#include "exchange/Kopiervorgabe.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rows per grid column: 73 boxes fill four columns of 15 and a fifth with 13.
constexpr int kZeilen = 15;
}

TKpVorgabe1::TKpVorgabe1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("TKpVorgabe1"));
    setWindowTitle(QStringLiteral("Kopiervorgabe"));
    Label1 = new QLabel(
        QStringLiteral("bestimmen Sie hier, welche Felder beim Kopieren übernommen werden sollen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(16);
    raster->setVerticalSpacing(2);
    // Boxes beyond the fixed captions are created without text; EigeneFeldnamenZeigen labels them
    // on showing.
    const QStringList feste = kopiervorgabe::festeBeschriftungen();
    const int anzahl = int(kopiervorgabe::spalten().size());
    for (int i = 0; i < anzahl; ++i) {
        auto* box = new QCheckBox(i < feste.size() ? feste[i] : QString(), this);
        // Object names count from 1, indices from 0: the flag at index 0 belongs to CheckBox1.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBoxen << box;
        // Down the columns, in the order of the flags.
        raster->addWidget(box, i % kZeilen, i / kZeilen);
    }

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnMarkAll1 = ui::button(QStringLiteral("alle &markieren"), QStringLiteral("BtnMarkAll1"), Panel1, false,
                             QStringLiteral("alles Felder markieren"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), Panel1, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), Panel1);
    BtnMarkBack1 = ui::button(QStringLiteral("alle &zurücksetzen"), QStringLiteral("BtnMarkBack1"), Panel1,
                              false, QStringLiteral("alle Felder zurücksetzen"));
    auto* leiste = new QHBoxLayout(Panel1);
    leiste->setContentsMargins(0, 0, 0, 0);
    leiste->addWidget(BtnMarkAll1);
    leiste->addStretch();
    leiste->addWidget(BtnSp1);
    leiste->addWidget(BtnAbr1);
    leiste->addStretch();
    leiste->addWidget(BtnMarkBack1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addSpacing(6);
    main->addLayout(raster);
    main->addStretch();
    main->addWidget(Panel1);

    ui::enterAlwaysMovesNext(this);

    connect(BtnMarkAll1, &QPushButton::clicked, this, [this] { AlleMarkieren(true); });
    connect(BtnMarkBack1, &QPushButton::clicked, this, [this] { AlleMarkieren(false); });
    connect(BtnSp1, &QPushButton::clicked, this, &TKpVorgabe1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TKpVorgabe1::FormShow() {
    EigeneFeldnamenZeigen();
    KopiervorgabeLaden();
    CheckBoxen.first()->setFocus();
}

void TKpVorgabe1::EigeneFeldnamenZeigen() {
    const QStringList namen = kopiervorgabe::eigeneFeldnamen(m_datei);
    const int erste = int(kopiervorgabe::festeBeschriftungen().size());
    // Stops at the shorter of the two lists, so a differing number of names cannot run past the
    // last box.
    for (int k = 0; k < namen.size() && erste + k < CheckBoxen.size(); ++k)
        CheckBoxen[erste + k]->setText(namen[k]);
}

// After a failed read the message is shown and the map stays empty; value() then gives false, and
// the boxes are unchecked.
void TKpVorgabe1::KopiervorgabeLaden() {
    QHash<QString, bool> flags;
    try {
        flags = kopiervorgabe::laden();
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(QStringLiteral("Die Kopiervorgabe (a1kovg1) konnte nicht gelesen werden."),
                                  e.message(), ui::MsgType::Error, ui::mbOk);
    }
    const QStringList spalten = kopiervorgabe::spalten();
    for (int i = 0; i < CheckBoxen.size(); ++i)
        CheckBoxen[i]->setChecked(flags.value(spalten[i]));
}

void TKpVorgabe1::KopiervorgabeSpeichern() {
    QHash<QString, bool> flags;
    const QStringList spalten = kopiervorgabe::spalten();
    // The map is filled for each box, checked or not, because a missing column would be stored as
    // false anyway.
    for (int i = 0; i < CheckBoxen.size(); ++i)
        flags.insert(spalten[i], CheckBoxen[i]->isChecked());
    kopiervorgabe::speichern(flags);
}

// Changes the boxes on screen and not the table; the new state is stored with OK like a single
// click.
void TKpVorgabe1::AlleMarkieren(bool an) {
    for (QCheckBox* b : CheckBoxen)
        b->setChecked(an);
    update();
}

void TKpVorgabe1::BtnSp1Click() {
    // A failed save leaves the dialog open with the boxes as they are, so the user can press OK
    // again.
    try {
        KopiervorgabeSpeichern();
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Kopiervorgabe (a1kovg1) konnte nicht gespeichert werden. "
                           "Versuchen Sie es erneut."),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return;
    }
    accept();
}
