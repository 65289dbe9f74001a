#include "mainwindow/befehle/Befehl.h"

#include "core/Befehlsschutz.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"

#include <QAction>
#include <QIcon>

namespace befehle {

bool listeOffen(TSeite01& w) {
    return DM1 && !w.gestoppt() && DM1->tblQAdresse1.active();
}

QList<std::span<const Befehl>> alleTabellen() {
    return {kDatei,   kWartung,   kAdressen, kMarkierung, kFeldinhalt,
            kAnsicht, kVerwandte, kSuchen,   kDiverses,   kHilfe};
}

Befehlstabelle::Befehlstabelle(TSeite01& fenster) : QObject(&fenster), m_fenster(fenster) {
    // A window registered later makes its commands active at once (and inactive when it goes).
    connect(&Fensterregister::instanz(), &Fensterregister::geaendert, this, [this] {
        for (Eintrag& e : m_eintraege)
            aktualisiere(e);
    });
}

QAction* Befehlstabelle::registriere(const Befehl& zeile, QObject* eltern) {
    auto* a = new QAction(QString::fromUtf8(zeile.caption), eltern);
    a->setObjectName(QLatin1String(zeile.name));
    if (zeile.icon) {
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(zeile.icon))));
        a->setToolTip(a->text());
    }
    a->setCheckable(zeile.art & kHaken);
    a->setVisible(!(zeile.art & kVerborgen));
    connect(a, &QAction::triggered, this, [this, z = &zeile] { fuehreAus(*z); });
    Eintrag e;
    e.zeile = &zeile;
    e.freigabe = zeile.freigabe;
    e.action = a;
    m_eintraege.insert(a->objectName(), e);
    aktualisiere(m_eintraege[a->objectName()]);
    return a;
}

void Befehlstabelle::registriereMenue(const Menue& menue, QAction* a) {
    Eintrag e;
    e.freigabe = menue.freigabe;
    e.action = a;
    m_eintraege.insert(QLatin1String(menue.name), e);
}

void Befehlstabelle::fuehreAus(const Befehl& zeile) {
    if (!zeile.handler) return;
    schutz::ausfuehren(QString::fromUtf8(zeile.caption), [&] {
        if (zeile.vorher && !zeile.vorher(m_fenster)) return;
        if (zeile.recht != keinRecht && !m_fenster.HasZugriffsrecht(zeile.recht)) {
            // A refused switch keeps its old tick.
            QAction* a = action(QLatin1String(zeile.name));
            if (a && a->isCheckable()) a->setChecked(!a->isChecked());
            return;
        }
        zeile.handler(m_fenster);
    });
}

void Befehlstabelle::fuehreAus(const QString& name) {
    if (const Befehl* z = zeile(name)) fuehreAus(*z);
}

QAction* Befehlstabelle::action(const QString& name) const {
    const auto it = m_eintraege.constFind(name);
    return it == m_eintraege.constEnd() ? nullptr : it->action;
}

const Befehl* Befehlstabelle::zeile(const QString& name) const {
    const auto it = m_eintraege.constFind(name);
    return it == m_eintraege.constEnd() ? nullptr : it->zeile;
}

bool Befehlstabelle::gebaut(const QString& name) const {
    const auto it = m_eintraege.constFind(name);
    if (it == m_eintraege.constEnd()) return false;
    const Befehl* z = it->zeile;
    if (!z || m_alleGebaut) return true;
    if (!z->handler) return false;
    if (!z->fenster) return true;
    const QStringList fenster = QString::fromLatin1(z->fenster).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& f : fenster)
        if (!Fensterregister::instanz().contains(f)) return false;
    return true;
}

void Befehlstabelle::setAlleGebaut(bool alle) {
    m_alleGebaut = alle;
    for (Eintrag& e : m_eintraege)
        aktualisiere(e);
}

void Befehlstabelle::aktualisiere(Eintrag& e) {
    e.action->setEnabled(e.gewuenscht && gebaut(e.action->objectName()));
}

void Befehlstabelle::setze(Freigabe regel, bool an) {
    for (Eintrag& e : m_eintraege)
        if (e.freigabe == regel) {
            e.gewuenscht = an;
            aktualisiere(e);
        }
}

void Befehlstabelle::setze(const QString& name, bool an) {
    const auto it = m_eintraege.find(name);
    if (it == m_eintraege.end()) return;
    it->gewuenscht = an;
    aktualisiere(*it);
}

} // namespace befehle
