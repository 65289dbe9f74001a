/*
 * Asks for two dates in a modal window and hands them over in DatumVon and DatumBis.
 * AskDatumsbereich creates the window, runs it and deletes it; the base class builds the fields
 * and buttons, and the derived class presets the dates, filters the keys and handles OK. Typed
 * text has to be committed before the fields are read, so callers use the two dates only after a
 * true result.
 */
#include "StatDat1.h"
#include "Shared.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pickers.h"

#include <QApplication>
#include <QCalendarWidget>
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

TDatumsbereich::TDatumsbereich(QWidget* parent, const char* objectName, const QString& caption)
    : ui::Form(parent) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    Label1 = new QLabel(QStringLiteral("von"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("bis"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateEdit1 = ui::newDateField(this, QStringLiteral("DateEdit1"));
    DateEdit2 = ui::newDateField(this, QStringLiteral("DateEdit2"));
    Label1->setBuddy(DateEdit1);
    Label2->setBuddy(DateEdit2);
    BtnOk1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));

    auto* felder = new QGridLayout;
    felder->addWidget(Label1, 0, 0);
    felder->addWidget(DateEdit1, 0, 1);
    felder->addWidget(Label2, 1, 0);
    felder->addWidget(DateEdit2, 1, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    // Only cancelling is wired here; each derived window connects OK to its own handler.
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    ui::setPickerFrame(this);
}

TStatDat1::TStatDat1(QWidget* parent) : TDatumsbereich(parent, "StatDat1", QStringLiteral(" ")) {
    // Only the keys of a date reach the fields.
    for (ui::DateField* e : {DateEdit1, DateEdit2})
        e->installEventFilter(this);
    connect(BtnOk1, &QPushButton::clicked, this, &TStatDat1::BtnOk1Click);
}

void TStatDat1::FormShow() {
    // Both fields start at today and OK has the focus, so a range of just today needs no typing.
    DateEdit1->setDate(QDate::currentDate());
    DateEdit2->setDate(QDate::currentDate());
    BtnOk1->setFocus();
}

bool TStatDat1::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(ev)->text();
        // Returning true swallows the key: "a" is stopped, "7" and "." pass. Keys without text,
        // such as the arrows, and control characters such as backspace are not printable and go
        // through.
        if (t.size() == 1 && t[0].isPrint() && !IsDatumTaste(t[0])) return true;
    }
    return TDatumsbereich::eventFilter(obj, ev);
}

bool TDatumsbereich::nimmGetippte() {
    // When the first field refuses its text, the second is not committed, so the user meets one
    // message at a time.
    return DateEdit1->commitTyped() && DateEdit2->commitTyped();
}

void TStatDat1::BtnOk1Click() {
    if (!nimmGetippte()) return;
    const QDate von = DateEdit1->value();
    if (!von.isValid()) {
        reject();
        return;
    }
    DatumVon = von;
    const QDate bis = DateEdit2->value();
    if (!bis.isValid()) {
        reject();
        return;
    }
    DatumBis = bis;
    // Dates entered the wrong way round are accepted: 31.03. to 01.03. becomes 01.03. to 31.03.
    if (DatumVon > DatumBis) std::swap(DatumVon, DatumBis);
    accept();
}

bool AskDatumsbereich(const QString& caption) {
    StatDat1 = nullptr;
    StatDat1 = new TStatDat1();
    StatDat1->setWindowTitle(caption);
    const int ergebnis = ui::execModal(StatDat1);
    delete StatDat1;
    // The global points to a window only while the question is open.
    StatDat1 = nullptr;
    return ergebnis != QDialog::Rejected;
}
