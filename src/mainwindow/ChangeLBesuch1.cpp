#include "mainwindow/ChangeLBesuch1.h"

#include "core/DM1.h"
#include "core/GetKalDat1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

TChangeLBesuch1* ChangeLBesuch1 = nullptr;

QDate LeseDatum(const QString& text) {
    static const QRegularExpression muster(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch()) return {};
    int jahr = m.captured(3).toInt();
    if (m.captured(3).size() == 2) jahr += 2000;
    return QDate(jahr, m.captured(2).toInt(), m.captured(1).toInt());
}

TChangeLBesuch1::TChangeLBesuch1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TChangeLBesuch1"));
    setWindowTitle(QStringLiteral("letzter Besuch"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit1->setFocusPolicy(Qt::NoFocus);
    AdvEdit1->setStyleSheet(QStringLiteral("background: palette(window);"));
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMaxLength(10);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("Kalender"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    ui::enterAlwaysMovesNext(this);

    auto* neu = new QHBoxLayout;
    neu->addWidget(AdvEdit2, 1);
    neu->addWidget(SpeedButton2);
    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("altes Datum"), AdvEdit1);
    felder->addRow(QStringLiteral("neues Datum"), neu);
    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(felder);
    lay->addLayout(knoepfe);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    connect(SpeedButton2, &QToolButton::clicked, this, &TChangeLBesuch1::SpeedButton2Click);
    connect(BtnOk1, &QPushButton::clicked, this, &TChangeLBesuch1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangeLBesuch1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

void TChangeLBesuch1::FormActivate() {
    AdvEdit1->setText(text::date(DM1->tblQAdresse1.fieldByName(QStringLiteral("LBesuch")).asDate()));
    DatumVon = DatumBis = QDate::currentDate();
    AdvEdit2->setText(text::date(QDate::currentDate()));
    AdvEdit2->setFocus();
}

void TChangeLBesuch1::SpeedButton2Click() {
    ModalFenster<TGetKalDat1> kalender(GetKalDat1, new TGetKalDat1(this));
    kalender->MonthCalendar1->setSelectedDate(QDate::currentDate());
    kalender.zeige();
    // The calendar has no cancel: whatever it shows when it closes is taken.
    if (kalender) AdvEdit2->setText(text::date(kalender->MonthCalendar1->selectedDate()));
}

void TChangeLBesuch1::BtnOk1Click() {
    const QString eingabe = AdvEdit2->text().trimmed();
    if (eingabe.isEmpty()) {
        AdvEdit2->setFocus();
        return;
    }
    const QDate datum = LeseDatum(eingabe);
    if (!datum.isValid()) {
        ui::MessageDlg(QStringLiteral("\"%1\" ist kein gültiges Datum.\n\n"
                                      "Bitte geben Sie das Datum als TT.MM.JJJJ ein, z. B. %2.")
                           .arg(eingabe, text::date(QDate::currentDate())),
                       ui::MsgType::Error, ui::mbOk);
        AdvEdit2->setFocus();
        AdvEdit2->selectAll();
        return;
    }
    EinzelDatum = datum;
    db::Table& adressen = DM1->tblAdresse1;
    db::Bearbeitung b(adressen);
    adressen.fieldByName(QStringLiteral("LBesuch")).setAsDate(datum);
    b.post();
    Tag = 1;
    accept();
}
