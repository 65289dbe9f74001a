#include "fields/FeldDialog.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "platform/db/OffThread.h"
#include "platform/text/ValueText.h"
#include "platform/ui/CancelInput.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// The dialog's bar follows the rows; "&Abbruch" is heard between rows. The bar only takes its values: a
// wait beside the window paints it and serves "&Abbruch"; a run on the window's thread lets the window
// paint now and then, the user's other input held back until the run ends.
class Balken : public db::Progress {
public:
    Balken(FeldDialog* d, const bool& abbrechen)
        : m_b(d->AdvProgress1), m_abbrechen(abbrechen), m_abbruch(ui::takesCancelOf(d, d->BtnAbr1)) {}
    void step(qint64 done, qint64 total) override {
        m_b->setMaximum(int(qMax<qint64>(total, 1)));
        m_b->setValue(int(done));
        if (db::offthread::waiting()) return;
        if (!m_takt.isValid() || m_takt.elapsed() > 40 || done == total) {
            db::offthread::serveHolding(m_tor);
            m_takt.start();
        }
    }
    bool cancelled() override { return m_abbrechen; }

private:
    QProgressBar* m_b;
    const bool& m_abbrechen;
    QElapsedTimer m_takt;
    db::offthread::CancelControl m_abbruch;
    std::optional<db::offthread::InputGate> m_tor;
};

} // namespace

FeldDialog::FeldDialog(QWidget* owner) : ui::Form(owner) {
    AdvProgress1 = new QProgressBar(this);
    AdvProgress1->setObjectName(QStringLiteral("AdvProgress1"));
    AdvProgress1->setRange(0, 1);
    AdvProgress1->setValue(0);
    AdvProgress1->setTextVisible(false);
    AdvProgress1->setFixedHeight(14);
}

void FeldDialog::reject() {
    if (m_laeuft) {
        m_abbrechen = true;
        return;
    }
    ui::Form::reject();
}

void FeldDialog::fuehreAus(qint64 gesamt, bool sanduhr, const QString& fehlerText, db::DataSet* liste,
                           const std::function<db::WalkResult(db::Progress*)>& arbeit) {
    const QList<QWidget*> gesperrt = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : gesperrt)
        if (w != BtnAbr1 && w != AdvProgress1) w->setEnabled(false);
    AdvProgress1->setRange(0, int(qMax<qint64>(gesamt, 1)));
    AdvProgress1->setValue(0);
    m_laeuft = true;
    m_abbrechen = false;
    db::WalkResult e;
    {
        Balken balken(this, m_abbrechen);
        std::optional<ui::HourglassGuard> sanduhrAn;
        if (sanduhr) sanduhrAn.emplace();
        try {
            e = arbeit(&balken);
        } catch (const db::Error& f) {
            // The rows before the failing one stay written; the normal cursor while the box is up.
            if (sanduhrAn) sanduhrAn->release();
            m_laeuft = false;
            zeigeDbFehler(f, fehlerText);
        }
    }
    m_laeuft = false;
    for (QWidget* w : gesperrt)
        w->setEnabled(true);
    if (liste && liste->active()) {
        try {
            liste->refresh();
            liste->first();
        } catch (const db::Error& f) {
            zeigeDbFehler(f);
        }
    }
    // Without a list the run went over the documents of the file.
    if (liste)
        listenlauf::meldeAbbruch(e, gesamt);
    else if (e.cancelled)
        ui::MessageDlg(QStringLiteral("Abgebrochen: %1 von %2 Dokumenten wurden bearbeitet.\n\nDie übrigen "
                                      "Dokumente sind unverändert.")
                           .arg(text::count(e.done), text::count(gesamt)),
                       ui::MsgType::Information, ui::mbOk);
    accept();
}

void FeldDialog::fuelleGruppen(QComboBox* box) {
    box->clear();
    QStringList l;
    db::Table& g = DM1->tblGruppe1;
    if (g.active()) {
        // Names that occur twice are offered twice, as the table holds them.
        for (g.first(); !g.eof(); g.next())
            l << g.fieldByName(QStringLiteral("Text")).asString();
        g.first();
    }
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(l.begin(), l.end(),
                     [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    box->addItems(l);
    box->setCurrentIndex(l.isEmpty() ? -1 : 0);
}

QComboBox* FeldDialog::auswahl(const char* name, QWidget* owner) {
    auto* b = new QComboBox(owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(260);
    return b;
}
