#include "sync/Rueckfragen.h"

#include "core/GetKalDat1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* anzeige(const QString& name, QWidget* parent, bool zentriert) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    if (zentriert) e->setAlignment(Qt::AlignCenter);
    return e;
}

QLineEdit* eingabe(const QString& name, QWidget* parent, bool zentriert) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (zentriert) e->setAlignment(Qt::AlignCenter);
    return e;
}

// Label above its box, as the prompts show them.
void zeile(QVBoxLayout* l, const QString& text, QWidget* feld, QWidget* daneben = nullptr) {
    auto* label = new QLabel(text);
    label->setBuddy(feld);
    l->addWidget(label);
    if (!daneben) {
        l->addWidget(feld);
        return;
    }
    auto* h = new QHBoxLayout;
    h->addWidget(feld, 1);
    h->addWidget(daneben);
    l->addLayout(h);
}

const QLocale kDeutsch(QLocale::German, QLocale::Germany);

} // namespace

QString datumText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate datumAusText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* form : {"d.M.yyyy", "dd.MM.yyyy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid()) {
            if (QLatin1String(form) == QLatin1String("d.M.yy") && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QString betragText(double v) {
    return kDeutsch.toString(v, 'g', 15);
}

bool betragAusText(const QString& text, double& v) {
    bool ok = false;
    v = kDeutsch.toDouble(text.trimmed(), &ok);
    return ok;
}

TDagAenderDialog1::TDagAenderDialog1(const QString& quelle, const QString& ziel, QWidget* owner)
    : ui::Form(owner) {
    setObjectName(QStringLiteral("DagAenderDialog1"));
    setWindowTitle(QStringLiteral("Ändern"));
    AdvEdit1 = anzeige(QStringLiteral("AdvEdit1"), this, false);
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, false);
    AdvEdit3 = eingabe(QStringLiteral("AdvEdit3"), this, false);
    AdvEdit1->setText(quelle);
    AdvEdit2->setText(ziel);
    AdvEdit3->setText(QStringLiteral(" ")); // the preset blank: OK at once writes it
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Quelldatei"), AdvEdit1);
    zeile(l, QStringLiteral("Zieldatei"), AdvEdit2);
    zeile(l, QStringLiteral("neuer Feldinhalt"), AdvEdit3);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    // Enter in any of the three boxes accepts.
    for (QLineEdit* e : {AdvEdit1, AdvEdit2, AdvEdit3}) {
        ui::keepEnter(e);
        connect(e, &QLineEdit::returnPressed, this, &TDagAenderDialog1::NeuenInhaltUebernehmen);
    }
    connect(BtnOk1, &QPushButton::clicked, this, &TDagAenderDialog1::NeuenInhaltUebernehmen);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

void TDagAenderDialog1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    Tag = 0;
    NeuerText.clear();
    AdvEdit3->setFocus();
}

void TDagAenderDialog1::NeuenInhaltUebernehmen() {
    if (AdvEdit3->text().isEmpty() &&
        ui::MessageDlg(QStringLiteral("der neue Feldinhalt ist leer. Soll das so sein?"),
                       ui::MsgType::Confirmation, ui::mbNo | ui::mbOk, ui::mbNo) != ui::mrOk) {
        AdvEdit3->setFocus();
        return;
    }
    NeuerText = AdvEdit3->text();
    Tag = 1;
    accept();
}

TDagDatumDialog1::TDagDatumDialog1(const QDate& quelle, const QDate& ziel, QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DagDatumDialog1"));
    setWindowTitle(QStringLiteral("Datum eingeben"));
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, true);
    AdvEdit3 = anzeige(QStringLiteral("AdvEdit3"), this, true);
    AdvEdit1 = eingabe(QStringLiteral("AdvEdit1"), this, true);
    AdvEdit2->setText(datumText(quelle));
    AdvEdit3->setText(datumText(ziel));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Kalender"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Datum aus Quelldatei"), AdvEdit2);
    zeile(l, QStringLiteral("Datum aus Zieldatei"), AdvEdit3);
    zeile(l, QStringLiteral("neues Datum"), AdvEdit1, SpeedButton1);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
    setTabOrder(AdvEdit1, BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    connect(BtnOk1, &QPushButton::clicked, this, &TDagDatumDialog1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDagDatumDialog1::SpeedButton1Click);
    resize(320, sizeHint().height());
}

void TDagDatumDialog1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    Tag = 0;
    AdvEdit1->setText(datumText(QDate::currentDate()));
    AdvEdit1->setFocus();
}

void TDagDatumDialog1::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    const QDate d = datumAusText(AdvEdit1->text());
    if (!d.isValid()) {
        AdvEdit1->setText(datumText(QDate::currentDate()));
        AdvEdit1->setFocus();
        return;
    }
    NeuesDatum = d;
    Tag = 1;
    accept();
}

void TDagDatumDialog1::SpeedButton1Click() {
    auto* kalender = new TGetKalDat1(this);
    kalender->MonthCalendar1->setSelectedDate(QDate::currentDate());
    ui::execModal(kalender);
    AdvEdit1->setText(datumText(kalender->MonthCalendar1->selectedDate()));
    delete kalender;
}

TDagFADialog1::TDagFADialog1(double quelle, double ziel, QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DagFADialog1"));
    setWindowTitle(QStringLiteral("Umsatz"));
    AdvEdit2 = anzeige(QStringLiteral("AdvEdit2"), this, true);
    AdvEdit3 = anzeige(QStringLiteral("AdvEdit3"), this, true);
    AdvEdit1 = eingabe(QStringLiteral("AdvEdit1"), this, true);
    AdvEdit2->setText(betragText(quelle));
    AdvEdit3->setText(betragText(ziel));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    zeile(l, QStringLiteral("Umsatz aus Quelldatei"), AdvEdit2);
    zeile(l, QStringLiteral("Umsatz aus Zieldatei"), AdvEdit3);
    zeile(l, QStringLiteral("neuer Umsatz"), AdvEdit1);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    connect(BtnOk1, &QPushButton::clicked, this, &TDagFADialog1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, sizeHint().height());
}

void TDagFADialog1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    Tag = 0;
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TDagFADialog1::BtnOk1Click() {
    if (AdvEdit1->text().isEmpty()) {
        AdvEdit1->setFocus();
        return;
    }
    double v = 0;
    if (!betragAusText(AdvEdit1->text(), v)) {
        AdvEdit1->setText(QStringLiteral("0"));
        AdvEdit1->setFocus();
        return;
    }
    NeuerUmsatz = v;
    Tag = 1;
    accept();
}

namespace {
template <typename Dialog, typename Lesen> bool frage(Dialog* d, const QString& titel, Lesen lesen) {
    d->setWindowTitle(QStringLiteral("Änderung im Feld ") + titel);
    ui::execModal(d);
    const bool ok = d->Tag > 0;
    if (ok) lesen(*d);
    delete d;
    return ok;
}
} // namespace

bool DialogRueckfragen::text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) {
    return frage(new TDagAenderDialog1(quelle, ziel, m_owner), titel,
                 [&](TDagAenderDialog1& d) { neu = d.NeuerText; });
}

bool DialogRueckfragen::datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) {
    return frage(new TDagDatumDialog1(quelle, ziel, m_owner), titel,
                 [&](TDagDatumDialog1& d) { neu = d.NeuesDatum; });
}

bool DialogRueckfragen::betrag(const QString& titel, double quelle, double ziel, double& neu) {
    return frage(new TDagFADialog1(quelle, ziel, m_owner), titel,
                 [&](TDagFADialog1& d) { neu = d.NeuerUmsatz; });
}
