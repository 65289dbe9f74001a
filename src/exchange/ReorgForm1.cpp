/*
 * Runs the reorganisation from a dialog and shows how far it has come. Start fills a set of
 * callbacks and hands them with both data folders to reorganisation::ReorganiseAll inside
 * wartung::laufe; each callback passes its news on to the window instead of touching a widget
 * itself. m_laeuft marks the run: while it is set, closing, rejecting and a second Start do
 * nothing. A run that gets through ends in accept(); one stopped by db::Error leaves the dialog
 * open.
 */
#include "exchange/ReorgForm1.h"

#include "exchange/Reorganisation.h"
#include "exchange/Wartungslauf.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QFrame* trenner(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
} // namespace

TReorgForm1::TReorgForm1(const QString& lpDaten, const QString& npDaten, QWidget* owner)
    : ui::Form(owner), m_lpDaten(lpDaten), m_npDaten(npDaten) {
    setObjectName(QStringLiteral("ReorgForm1"));
    setWindowTitle(QStringLiteral("Reorganisation - Belvana"));
    auto* lay = new QVBoxLayout(this);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setAccessibleName(QStringLiteral("Stand der Reorganisation"));
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(cxTextEdit1);
    lay->addWidget(trenner(this));
    lay->addWidget(new QLabel(QStringLiteral("Tabellen und Indizes der Datenbank"), this));
    cxProgressBar2 = new QProgressBar(this);
    cxProgressBar2->setObjectName(QStringLiteral("cxProgressBar2"));
    // No text before the first run; BtnStart1Click sets the "%v von %m" form.
    cxProgressBar2->setFormat(QString());
    lay->addWidget(cxProgressBar2);
    lay->addWidget(trenner(this));
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    // The maximum is the number of entries in reorganisation::kReihenfolge; a change there needs
    // one here.
    cxProgressBar1->setRange(0, 4);
    cxProgressBar1->setFormat(QStringLiteral("%v von %m Datenbanken"));
    lay->addWidget(cxProgressBar1);
    BtnStart1 = ui::button(QStringLiteral("&Start"), QStringLiteral("BtnStart1"), this, true);
    lay->addLayout(ui::buttonRow({BtnStart1}));
    connect(BtnStart1, &QPushButton::clicked, this, &TReorgForm1::BtnStart1Click);
    resize(520, sizeHint().height());
}

void TReorgForm1::FormShow() {
    cxProgressBar1->setValue(0);
    // Range 0 to 1 at value 0 draws an empty bar, where 0 to 0 would make Qt show a busy one.
    cxProgressBar2->setRange(0, 1);
    cxProgressBar2->setValue(0);
    cxTextEdit1->clear();
    BtnStart1->setFocus();
}

void TReorgForm1::closeEvent(QCloseEvent* e) {
    // The callbacks hold `this`, so the window has to outlive the run.
    if (m_laeuft) {
        e->ignore();
        return;
    }
    ui::Form::closeEvent(e);
}

void TReorgForm1::reject() {
    // Escape reaches a Qt dialog through reject() without a close event, so closeEvent alone would
    // not hold the window open.
    if (!m_laeuft) ui::Form::reject();
}

void TReorgForm1::BtnStart1Click() {
    if (m_laeuft) return;
    m_laeuft = true;
    BtnStart1->setEnabled(false);
    cxProgressBar2->setFormat(QStringLiteral("%v von %m"));
    reorganisation::Anzeige anzeige;
    anzeige.status = [this](const QString& text) {
        wartung::imFenster(this, [this, text] { cxTextEdit1->setText(text); });
    };
    anzeige.tabellen = [this](int pos, int max) {
        wartung::imFenster(this, [this, pos, max] {
            // ReorganiseAll begins with 0 of 0, and a table without indexes reports 0 of 0 too;
            // the maximum becomes 1 then, which keeps the bar empty instead of busy.
            cxProgressBar2->setRange(0, qMax(max, 1));
            cxProgressBar2->setValue(pos);
        });
    };
    anzeige.datenbanken = [this](int fertig) {
        wartung::imFenster(this, [this, fertig] { cxProgressBar1->setValue(fertig); });
    };
    anzeige.fehler = [this](const QString& text, const QString& details) {
        // The box captures text and details by reference, so this call must wait until the box is
        // closed; the run stands still meanwhile and then goes on.
        ui::imFensterWarten(this,
                            [&] { ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk); });
    };
    bool fertig = false;
    try {
        wartung::laufe([&] { reorganisation::ReorganiseAll(m_lpDaten, m_npDaten, anzeige); });
        fertig = true;
    } catch (const db::Error& e) {
        // The status line still names the table or index in work when the error came, so it is
        // read into the box and not cleared on this path.
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Reorganisation wurde abgebrochen.\n\n%1").arg(cxTextEdit1->text()),
            e.message(), ui::MsgType::Error, ui::mbOk);
    }
    m_laeuft = false;
    if (!fertig) return;
    cxTextEdit1->clear();
    ui::MessageDlg(QStringLiteral("...Reorganisation abgeschlossen..."), ui::MsgType::Information, ui::mbOk);
    accept();
}
