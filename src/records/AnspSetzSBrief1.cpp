/*
 * Sets or clears one serial flag for the contact persons of an address file in a single run. The
 * two small classes at the end only choose flag, object name and caption; TAnspSetzSerie does the
 * work. FormActivate opens the table, setzeFuerAlle writes through ansprechserie::setze with a
 * progress bar, and done closes the table on every way out.
 */
#include "records/AnspSetzSBrief1.h"

#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "platform/db/OffThread.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog's own bar follows the batches.
class Balken : public db::Progress {
public:
    explicit Balken(QProgressBar* b) : m_b(b) {}
    void step(qint64 done, qint64 total) override {
        m_b->setMaximum(int(total));
        m_b->setValue(int(done));
        // The run blocks the dialog's own event handling, so the window is served after each step;
        // otherwise the bar would not visibly move.
        db::offthread::serveWindow();
    }
    // Always false: the progress object never asks for the run to stop.
    bool cancelled() override { return false; }

private:
    QProgressBar* m_b;
};

} // namespace

TAnspSetzSerie::TAnspSetzSerie(const QString& datei, ansprechserie::Flag flag, const char* name,
                               const char* text, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_flag(flag) {
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Ansprechparter"));
    cxCheckBox1 = new QCheckBox(QString::fromUtf8(text), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    ui::enterAlwaysMovesNext(cxCheckBox1);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cxCheckBox1);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    lay->addWidget(cxProgressBar1);
    setFixedSize(sizeHint().expandedTo(QSize(380, 150)));
    connect(BtnSp1, &QPushButton::clicked, this, &TAnspSetzSerie::setzeFuerAlle);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TAnspSetzSerie::FormActivate() {
    Tag = 0;
    OpenTabelle(tblTable1, QStringLiteral("NEBENDAT"), m_datei + QStringLiteral("as"));
    if (tblTable1.active()) tblTable1.first();
    cxProgressBar1->hide();
    cxCheckBox1->setChecked(false);
    // The real range is set only when the run starts. Qt draws 0 to 0 as a busy bar, but the bar
    // is hidden until then.
    cxProgressBar1->setRange(0, 0);
    cxProgressBar1->setValue(0);
    cxCheckBox1->setFocus();
}

void TAnspSetzSerie::setzeFuerAlle() {
    // A table that did not open has no rows to write: the dialog stays for "&Abbruch".
    if (!tblTable1.active()) return;
    // The box holds the value to write, not a confirmation: left unchecked, OK clears the flag.
    // The state is read once before the run, so a click during it changes nothing.
    const bool an = cxCheckBox1->isChecked();
    try {
        const int anzahl = tblTable1.recordCount();
        cxProgressBar1->setRange(0, anzahl);
        cxProgressBar1->setValue(0);
        cxProgressBar1->show();
        Balken balken(cxProgressBar1);
        ansprechserie::setze(tblTable1, m_flag, an, 0, &balken);
    } catch (const db::Error& f) {
        zeigeDbFehler(f, QStringLiteral("Die Ansprechpartner in %1 konnten nicht alle geändert werden.")
                             .arg(tblTable1.tableName()));
        // Leaves the dialog open after a failure, with the table still open, so OK can be pressed
        // again.
        return;
    }
    ui::MessageDlg(QStringLiteral("...fertig..."), ui::MsgType::Information, ui::mbOk);
    accept();
}

void TAnspSetzSerie::done(int r) {
    // Both accept and reject end here, so the table is closed after a finished run as well as
    // after a cancelled dialog.
    CloseTabelle(tblTable1);
    ui::Form::done(r);
}

TAnspSetzSBrief1::TAnspSetzSBrief1(const QString& datei, QWidget* owner)
    : TAnspSetzSerie(datei, ansprechserie::Flag::Serienbrief, "AnspSetzSBrief1",
                     "Serienbrief für alle Ansprechpartner", owner) {}

TAnspSetzsemail1::TAnspSetzsemail1(const QString& datei, QWidget* owner)
    : TAnspSetzSerie(datei, ansprechserie::Flag::SerienEMail, "AnspSetzsemail1",
                     "Serien-eMail für alle Ansprechpartner", owner) {}
