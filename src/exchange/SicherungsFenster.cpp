/*
 * Builds the common window of the backup and restore dialogs and runs their long work behind a
 * progress bar. The work reports into atomics, which a timer in the window turns into the bar's
 * position. A cancel goes the other way: Esc, the close box or BtnAbr1 sets m_abbrechen, the timer
 * passes it on as m_stop, and the work sees it when it next asks cancelled(). While m_laeuft is
 * set, no request to close gets further than that flag.
 */
#include "exchange/SicherungsFenster.h"
#include "exchange/Wartungslauf.h"

#include "platform/db/Progress.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>

namespace {

// Progress as the worker reports it; the window reads it from its timer.
class GeteilterFortschritt : public db::Progress {
public:
    void step(qint64 done, qint64 total) override {
        m_done.store(done);
        m_total.store(total);
    }
    bool cancelled() override { return m_stop.load(); }
    std::atomic<qint64> m_done{0}, m_total{0};
    std::atomic<bool> m_stop{false};
};

// Display only: the text can be neither edited nor reached by Tab or click.
QLineEdit* pfadFeld(const char* name, QWidget* eltern) {
    auto* e = new QLineEdit(eltern);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(420);
    return e;
}

QLabel* beschriftung(const char* name, const QString& text, QWidget* eltern) {
    auto* l = new QLabel(text, eltern);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

SicherungsFenster::SicherungsFenster(QWidget* owner) : ui::Form(owner) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    cxLabel1 = beschriftung("cxLabel1", QString(), this);
    cxTextEdit1 = pfadFeld("cxTextEdit1", this);
    cxLabel2 = beschriftung("cxLabel2", QString(), this);
    cxTextEdit2 = pfadFeld("cxTextEdit2", this);
    cxLabel3 = beschriftung("cxLabel3", QStringLiteral("Name der Sicherungsdatei"), this);
    cxTextEdit3 = pfadFeld("cxTextEdit3", this);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setTextVisible(false);
    cxProgressBar1->setRange(0, 1000);
    cxProgressBar1->setValue(0);

    auto* felder = new QGridLayout;
    int zeile = 0;
    // Each label sits above its field: the pairs take rows 0 and 1, 2 and 3, 4 and 5.
    for (auto [l, e] : {std::pair{cxLabel1, cxTextEdit1}, {cxLabel2, cxTextEdit2}, {cxLabel3, cxTextEdit3}}) {
        l->setBuddy(e);
        felder->addWidget(l, zeile++, 0);
        felder->addWidget(e, zeile++, 0);
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(felder);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    l->addWidget(cxProgressBar1);
    connect(BtnAbr1, &QPushButton::clicked, this, [this] { BtnAbr1Click(); });
}

void SicherungsFenster::FormShow() {
    cxProgressBar1->setValue(0);
    BtnOk1->setFocus();
}

void SicherungsFenster::BtnAbr1Click() {
    // Only asks for the stop; the window stays open until the work has returned, since lauf still
    // uses its members.
    if (m_laeuft) {
        m_abbrechen = true;
        return;
    }
    ui::Form::reject();
}

// Esc and the close box stop a run instead of closing the window under it.
void SicherungsFenster::reject() {
    if (m_laeuft) {
        m_abbrechen = true;
        return;
    }
    ui::Form::reject();
}

// `meldungen` holds one UTF-8 text per field, in field order. The first empty field is reported
// and ends the check, so the user sees one message at a time.
bool SicherungsFenster::felderGefuellt(const char* const meldungen[3]) {
    const QLineEdit* felder[] = {cxTextEdit1, cxTextEdit2, cxTextEdit3};
    for (int i = 0; i < 3; ++i) {
        if (!felder[i]->text().isEmpty()) continue;
        ui::MessageDlg(
            QString::fromUtf8(meldungen[i]) +
                QStringLiteral("\n\nUm Pfadeinstellungen zu ändern, wählen Sie im Menü Datei den Punkt "
                               "Pfadeinstellungen"),
            ui::MsgType::Information, ui::mbOk);
        const_cast<QLineEdit*>(felder[i])->setFocus();
        return false;
    }
    return true;
}

void SicherungsFenster::lauf(const std::function<void(db::Progress&)>& arbeit) {
    // Declared before the timer whose handler refers to it, so it outlives the timer.
    GeteilterFortschritt fortschritt;
    m_laeuft = true;
    // Clears a cancel left from an earlier run, which would otherwise stop this one at its first
    // tick.
    m_abbrechen = false;
    BtnOk1->setEnabled(false);
    cxProgressBar1->setValue(0);
    QTimer takt;
    takt.setInterval(50);
    connect(&takt, &QTimer::timeout, this, [&] {
        if (m_abbrechen) fortschritt.m_stop.store(true);
        const qint64 gesamt = fortschritt.m_total.load();
        // Per mille, multiplied before dividing so that whole numbers do not round to 0: 250 of
        // 2000 gives 125. Until a total is known the bar stays put.
        if (gesamt > 0) cxProgressBar1->setValue(int(fortschritt.m_done.load() * 1000 / gesamt));
    });
    takt.start();
    const auto ende = [&] {
        takt.stop();
        m_laeuft = false;
        BtnOk1->setEnabled(true);
        cxProgressBar1->setValue(0);
    };
    try {
        wartung::laufe([&] { arbeit(fortschritt); }, true);
    } catch (...) {
        // The window must be usable again before the caller handles the failure: with m_laeuft
        // still set it could not be closed.
        ende();
        throw;
    }
    ende();
}
