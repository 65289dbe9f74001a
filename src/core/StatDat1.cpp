#include "StatDat1.h"
#include "Shared.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/KomponentenTexte.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pickers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStatDat1* StatDat1 = nullptr;

bool IsDatumTaste(QChar taste) {
    return (taste >= u'0' && taste <= u'9') || taste == u'.' || taste == u'\b' || taste == u'\t' ||
           taste == u'\r';
}

namespace picker {

void baueDatumsbereich(QWidget* dialog, QLabel*& label1, QLabel*& label2, QDateEdit*& von, QDateEdit*& bis,
                       QPushButton*& ok, QPushButton*& abbruch) {
    label1 = new QLabel(QStringLiteral("von"), dialog);
    label1->setObjectName(QStringLiteral("Label1"));
    label2 = new QLabel(QStringLiteral("bis"), dialog);
    label2->setObjectName(QStringLiteral("Label2"));
    von = ui::newDateEdit(dialog, QStringLiteral("DateEdit1"));
    bis = ui::newDateEdit(dialog, QStringLiteral("DateEdit2"));
    label1->setBuddy(von);
    label2->setBuddy(bis);
    ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QStringLiteral("BtnOk1"));
    abbruch = new QPushButton(QStringLiteral("&Abbruch"), dialog);
    abbruch->setObjectName(QStringLiteral("BtnAbr1"));

    auto* felder = new QGridLayout;
    felder->addWidget(label1, 0, 0);
    felder->addWidget(von, 0, 1);
    felder->addWidget(label2, 1, 0);
    felder->addWidget(bis, 1, 1);
    auto* knoepfe = ui::buttonRow({ok, abbruch});
    auto* root = new QVBoxLayout(dialog);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(knoepfe);
}

} // namespace picker

TStatDat1::TStatDat1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("StatDat1"));
    setWindowTitle(QStringLiteral(" "));

    picker::baueDatumsbereich(this, Label1, Label2, DateEdit1, DateEdit2, BtnOk1, BtnAbr1);
    // Only the keys of a date reach the fields.
    for (QDateEdit* e : {DateEdit1, DateEdit2})
        e->installEventFilter(this);
    connect(BtnOk1, &QPushButton::clicked, this, &TStatDat1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    ui::setPickerFrame(this);
}

void TStatDat1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    DateEdit1->setDate(QDate::currentDate());
    DateEdit2->setDate(QDate::currentDate());
    BtnOk1->setFocus();
}

bool TStatDat1::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(ev)->text();
        if (t.size() == 1 && t[0].isPrint() && !IsDatumTaste(t[0])) return true;
    }
    return ui::Form::eventFilter(obj, ev);
}

void TStatDat1::BtnOk1Click() {
    const QDate von = DateEdit1->date();
    if (!von.isValid()) {
        reject();
        return;
    }
    DatumVon = von;
    const QDate bis = DateEdit2->date();
    if (!bis.isValid()) {
        reject();
        return;
    }
    DatumBis = bis;
    if (DatumVon > DatumBis) std::swap(DatumVon, DatumBis);
    accept();
}

bool AskDatumsbereich(const QString& caption) {
    StatDat1 = nullptr;
    StatDat1 = new TStatDat1();
    StatDat1->setWindowTitle(caption);
    const int ergebnis = ui::execModal(StatDat1);
    delete StatDat1;
    StatDat1 = nullptr;
    return ergebnis != QDialog::Rejected;
}
