#pragma once
// The three change prompts of the merge (mode "via Dialog ändern"): text, date and amount. Each is
// captioned "Änderung im Feld " + the field's label and answers whether the user confirmed a value.
#include "sync/Abgleich.h"

#include <QDate>

#include <functional>

class QObject;
class QWidget;

// The merge's questions as these prompts, over `owner`.
class DialogRueckfragen : public abgleich::Rueckfragen {
public:
    explicit DialogRueckfragen(QWidget* owner) : m_owner(owner) {}
    bool text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) override;
    bool datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) override;
    bool betrag(const QString& titel, double quelle, double ziel, double& neu) override;

private:
    QWidget* m_owner;
};

// The questions of a run on another thread, asked on the thread of `fenster` (the window's) while the
// run waits for the answer; asked at once on that thread itself. The window's thread must serve posted
// calls meanwhile, as its wait for a worker does (db::onWorker).
class FensterRueckfragen : public abgleich::Rueckfragen {
public:
    FensterRueckfragen(QObject* fenster, abgleich::Rueckfragen& fragen)
        : m_fenster(fenster), m_fragen(fragen) {}
    bool text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) override;
    bool datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) override;
    bool betrag(const QString& titel, double quelle, double ziel, double& neu) override;

private:
    bool frage(const std::function<bool()>& f);
    QObject* m_fenster;
    abgleich::Rueckfragen& m_fragen;
};
