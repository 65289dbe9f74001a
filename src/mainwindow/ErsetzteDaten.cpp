#include "mainwindow/ErsetzteDaten.h"

#include "core/Befehlsschutz.h"
#include "core/DM1.h"
#include "mainwindow/Beenden.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Kontext.h"
#include "platform/ui/MessageDlg.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QEvent>
#include <QScopedValueRollback>
#include <QThread>

namespace ersetztedaten {

namespace {

class Waechter : public QObject {
public:
    explicit Waechter(TSeite01& fenster)
        : QObject(&fenster), m_fenster(fenster), m_gesehen(db::Database::replacedCount()) {
        fenster.installEventFilter(this);
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread()))
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &Waechter::vorDemWarten);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &m_fenster && e->type() == QEvent::WindowActivate) m_pruefen = true;
        return false;
    }

private:
    // The program's own event loop is about to wait for the next event: nothing of the window runs now
    // (no command, no start, no dialog), so the data can be closed and opened again. No look at the
    // disk unless the window became active or a write was refused for a replaced file.
    void vorDemWarten() {
        const quint64 gezaehlt = db::Database::replacedCount();
        if (!m_pruefen && gezaehlt == m_gesehen) return;
        if (m_laeuft || QThread::currentThread()->loopLevel() > 1 || beenden::laeuftNochEtwas(&m_fenster))
            return;
        m_pruefen = false;
        m_gesehen = gezaehlt;
        if (!DM1 || m_fenster.gestoppt()) return;
        const QString datei = ersetzteDatei(m_fenster);
        if (datei.isEmpty()) return;
        const QScopedValueRollback<bool> laeuft(m_laeuft, true);
        ui::MessageDlg(QStringLiteral("Die Daten wurden an einer anderen Arbeitsstation zurückgesichert oder "
                                      "ersetzt: Die Datei %1 ist nicht mehr die, mit der dieses Programm "
                                      "gearbeitet hat.\nDas Programm öffnet die Daten jetzt neu. Was seitdem "
                                      "nicht gespeichert werden konnte, geben Sie bitte noch einmal ein.")
                           .arg(QDir::toNativeSeparators(datei)),
                       ui::MsgType::Information, ui::mbOk);
        // The maintenance commands' way: every table and database closed, the start run again. What
        // escapes it is shown as a command's failure would be; nothing may leave the event loop's wait.
        schutz::ausfuehren(QString(), [this] { befehle::FensterKontext(m_fenster).wartung(nullptr, false); });
        m_gesehen = db::Database::replacedCount();
    }

    TSeite01& m_fenster;
    quint64 m_gesehen;
    bool m_pruefen = false;
    bool m_laeuft = false;
};

} // namespace

void beobachte(TSeite01& fenster) {
    new Waechter(fenster);
}

QString ersetzteDatei(TSeite01& fenster) {
    Datenbanken& d = fenster.datenbanken();
    for (db::Database* datenbank : {&d.TdbDatabase1, &d.TdbDatabase2, &d.TdbDatabase3, &d.TdbDatabase4,
                                    &d.TdbDatabase5, &d.TdbDatabase25, &d.TdbDatabase6})
        if (const QString datei = datenbank->replacedFile(); !datei.isEmpty()) return datei;
    return QString();
}

} // namespace ersetztedaten
