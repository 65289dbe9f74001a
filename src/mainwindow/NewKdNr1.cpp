#include "mainwindow/NewKdNr1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewKdNr1* NewKdNr1 = nullptr;

bool SetzeKundennummer(const QString& nummer) {
    db::Table& adressen = DM1->tblAdresse1;
    db::Query& liste = DM1->tblQAdresse1;
    db::Database* d = adressen.database();
    if (!d) throw db::Error(QStringLiteral("Die Adressdatei ist nicht geöffnet"));
    db::Database::Transaction tx(*d, true);
    if (LocateFeldwert(adressen, QStringLiteral("KdNr"), nummer, false, 0)) return false;
    db::Bearbeitung b(liste);
    liste.fieldByName(QStringLiteral("KdNr")).setAsString(nummer);
    b.post();
    tx.commit();
    return true;
}

TNewKdNr1::TNewKdNr1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TNewKdNr1"));
    setWindowTitle(QStringLiteral("neue Nummer"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit1->setFocusPolicy(Qt::NoFocus);
    AdvEdit1->setStyleSheet(QStringLiteral("background: palette(window);"));
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    // The width of KdNr: nothing typed is ever cut on saving.
    AdvEdit2->setMaxLength(20);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    ui::enterAlwaysMovesNext(this);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("alte Nummer"), AdvEdit1);
    felder->addRow(QStringLiteral("neue Nummer"), AdvEdit2);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(felder);
    lay->addLayout(knoepfe);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    connect(BtnSp1, &QPushButton::clicked, this, &TNewKdNr1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewKdNr1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

void TNewKdNr1::FormActivate() {
    AdvEdit1->setText(DM1->tblQAdresse1.fieldByName(QStringLiteral("KdNr")).asString());
    AdvEdit2->clear();
    AdvEdit2->setFocus();
}

void TNewKdNr1::BtnSp1Click() {
    const QString nummer = AdvEdit2->text().trimmed();
    if (nummer.isEmpty()) {
        AdvEdit2->clear();
        AdvEdit2->setFocus();
        return;
    }
    if (!SetzeKundennummer(nummer)) {
        ui::MessageDlg(QStringLiteral("Die Nummer <") + nummer + QStringLiteral("> ist schon vorhanden!"),
                       ui::MsgType::Error, ui::mbOk);
        AdvEdit2->setFocus();
        return;
    }
    Tag = 1;
    accept();
}
