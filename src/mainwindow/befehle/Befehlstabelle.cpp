/*
 * Turns the command rows into QActions on one window and runs them. Each action is stored under
 * its name in m_eintraege, where enabling, key lookup and double clicks find it again. An action
 * is on only when two answers agree: what setze last asked for, and whether gebaut finds its
 * handler and windows; aktualisiere combines them whenever one may have changed. Menu clicks, keys
 * and double clicks all end in fuehreAus, which holds the checks, the handler and the update
 * afterwards. Actions have to be registered before setze is called, since a rule switched earlier
 * leaves no trace on later entries.
 */
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/Befehlsschutz.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Kontext.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QTabWidget>

namespace befehle {

// The order of the tests matters: DM1 may be null and is dereferenced only by the last one.
bool listeOffen(TSeite01& w) {
    return DM1 && !w.gestoppt() && DM1->tblQAdresse1.active();
}

// listeOffen runs first, so isEmpty is asked only of an open table and with DM1 set.
bool listeNichtLeer(TSeite01& w) {
    return listeOffen(w) && !DM1->tblQAdresse1.isEmpty();
}

// This asks DateiOffen and not the list query, so it can hold while listeOffen does not.
bool dateiOffen(TSeite01& w) {
    return DM1 && !w.gestoppt() && DateiOffen;
}

// A new concern table needs its extern declaration in Befehl.h and an entry here. The list copies
// only the spans; the rows stay where they are, so their addresses remain valid for registriere.
QList<std::span<const Befehl>> alleTabellen() {
    return {kDatei,   kWartung,   kAdressen, kAdressfelder, kMarkierung, kFeldinhalt,
            kAnsicht, kVerwandte, kSuchen,   kDiverses,     kHilfe,      kNebendaten};
}

// The window becomes the QObject parent and so deletes this table with its other children. The
// context is built on the same window reference and belongs to the table.
Befehlstabelle::Befehlstabelle(TSeite01& fenster)
    : QObject(&fenster), m_fenster(fenster), m_kontext(std::make_unique<FensterKontext>(fenster)) {
    // A window or handler registered later makes its commands active at once (and inactive when it
    // goes).
    const auto alle = [this] {
        // The wish stored in gewuenscht is kept, so a command whose window has just been
        // registered comes on only if its rule currently allows it.
        for (Eintrag& e : m_eintraege)
            aktualisiere(e);
    };
    // Passing this as the context object lets Qt drop both connections when the table is
    // destroyed; the lambda captures this and must not run after that.
    connect(&Fensterregister::instanz(), &Fensterregister::geaendert, this, alle);
    connect(&Befehlsregister::instanz(), &Befehlsregister::geaendert, this, alle);
}

// Defined here because the header only forward-declares Befehlskontext, and unique_ptr needs the
// complete type to delete it.
Befehlstabelle::~Befehlstabelle() = default;

// The action belongs to eltern, while the row is kept by address in both the entry and the click
// handler; it must outlive the table, as the static arrays do. Names must be unique: a second row
// with the same name replaces the entry, and the first action is then no longer switched.
QAction* Befehlstabelle::registriere(const Befehl& zeile, QObject* eltern) {
    auto* a = new QAction(QString::fromUtf8(zeile.caption), eltern);
    a->setObjectName(QLatin1String(zeile.name));
    if (zeile.icon) {
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(zeile.icon))));
        a->setToolTip(a->text());
    }
    // art is a set of bits: 1 makes the action checkable, 2 hides it, 3 does both.
    a->setCheckable(zeile.art & kHaken);
    a->setVisible(!(zeile.art & kVerborgen));
    // The pointer is copied into the lambda, so the click handler depends on the row itself and
    // not on this call's parameter.
    connect(a, &QAction::triggered, this, [this, z = &zeile] { fuehreAus(*z); });
    Eintrag e;
    e.zeile = &zeile;
    e.freigabe = zeile.freigabe;
    e.action = a;
    m_eintraege.insert(a->objectName(), e);
    // gewuenscht starts as true, so a built command is on from here until setze says otherwise,
    // whatever its rule.
    aktualisiere(m_eintraege[a->objectName()]);
    return a;
}

// The entry keeps a null row, which gebaut counts as built, so the rule alone decides. The action
// must already carry menue.name as its objectName: aktualisiere looks the entry up by that name,
// and this method does not set it. The enabled state is left untouched until the next update.
void Befehlstabelle::registriereMenue(const Menue& menue, QAction* a) {
    Eintrag e;
    e.freigabe = menue.freigabe;
    e.action = a;
    m_eintraege.insert(QLatin1String(menue.name), e);
}

// The registered handler is looked up at every run, not kept from registriere, so a library that
// comes or goes later is taken into account. With neither a handler nor a test dummy the call ends
// before any check.
void Befehlstabelle::fuehreAus(const Befehl& zeile) {
    Befehlsregister::Handler registriert;
    if (zeile.handler.name)
        registriert = Befehlsregister::instanz().handler(QLatin1String(zeile.handler.name));
    if (!zeile.handler.eigen && !registriert && !m_attrappe) return;
    // A return inside the lambda leaves only the lambda, but the nachher steps are in it too. A
    // failed precondition, a refused right or an exception from the handler therefore skips them.
    schutz::ausfuehren(QString::fromUtf8(zeile.caption), [&] {
        m_fenster.RefreshSeite();
        // Tested ahead of the right, so a command with nothing to work on does not get as far as
        // HasZugriffsrecht.
        if (zeile.vorher && !zeile.vorher(m_fenster)) return;
        if (zeile.recht != keinRecht && !m_fenster.HasZugriffsrecht(zeile.recht)) {
            // A refused switch keeps its old tick.
            QAction* a = action(QLatin1String(zeile.name));
            // Qt flips a checkable action before it emits triggered. A click on an unticked entry
            // arrives here ticked, and this sets it back. setChecked emits toggled but not
            // triggered, so the command does not start again.
            if (a && a->isCheckable()) a->setChecked(!a->isChecked());
            return;
        }
        if (zeile.bedingung && !zeile.bedingung(m_fenster)) return;
        // The dummy takes the handler's place only after all checks, so tests still exercise
        // rights and preconditions.
        if (m_attrappe)
            m_attrappe(zeile);
        else if (zeile.handler.eigen)
            zeile.handler.eigen(m_fenster);
        else
            registriert(*m_kontext);
        bringeAufStand(zeile.nachher);
    });
}

// The window is tested again because the handler has run in between. The steps are bits: 5
// refreshes the list (4) and then calls EnableMenues (1). With 0 nothing happens here, not even
// the repaint at the end.
void Befehlstabelle::bringeAufStand(int nachher) {
    if (!nachher || !DM1 || m_fenster.gestoppt()) return;
    // The casts give the braced list one element type. Closed detail tables are passed over, not
    // opened.
    if (nachher & kDetailsNeu)
        for (db::DataSet* t :
             {static_cast<db::DataSet*>(&DM1->tblDoku1), static_cast<db::DataSet*>(&DM1->tblKontakt1),
              static_cast<db::DataSet*>(&DM1->tblAnsprech1), static_cast<db::DataSet*>(&DM1->tblAdr2)})
            if (t->active()) t->refresh();
    if ((nachher & kListeNeu) && DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    // Counted after the refresh, so that the counters and enabling see what the command changed.
    if (nachher & kEnableMenues) m_fenster.EnableMenues();
    // Page 0 is the list page; on another page the focus stays where it is.
    if ((nachher & kListeFokus) && m_fenster.cxPageControl1->currentIndex() == 0)
        m_fenster.DBGrid1->setFocus();
    m_fenster.RefreshSeite();
}

// Either widget may be null: it gets no filter, and since an event's object is not null,
// eventFilter cannot match it.
void Befehlstabelle::beobachteTasten(QWidget* liste, QWidget* karte) {
    m_liste = liste;
    m_karte = karte;
    if (liste) liste->installEventFilter(this);
    if (karte) karte->installEventFilter(this);
}

// Only the key and the Alt state are compared. With the focus in the list, Shift+Del finds the
// same row as Del, while Alt+Del finds none.
const Befehl* Befehlstabelle::befehlFuerTaste(const QKeyCombination& taste, Bereich ort) const {
    const bool alt = taste.keyboardModifiers().testFlag(Qt::AltModifier);
    for (const Taste& t : kTasten) {
        if (t.bereich == Bereich::Fenster) continue;
        // The list accepts its own rows and the shared ones; the card accepts only shared rows,
        // which at present means Esc alone.
        if (ort == Bereich::ListeUndKarte && t.bereich != Bereich::ListeUndKarte) continue;
        const QKeyCombination k = QKeySequence(QString::fromLatin1(t.taste))[0];
        if (k.key() != taste.key() || k.keyboardModifiers().testFlag(Qt::AltModifier) != alt) continue;
        for (const QString& name : QString::fromLatin1(t.befehl).split(QLatin1Char('|'))) {
            const auto it = m_eintraege.constFind(name);
            if (it == m_eintraege.constEnd() || !it->zeile) continue;
            // In a pair the first command that is on wins: F8-style texts such as "A|B" give B
            // when A is off. With a test dummy the enabled state is ignored, so the first
            // registered name is taken.
            if (m_attrappe || (it->action->isEnabled() && gebaut(name))) return it->zeile;
        }
        // The matching row settles the search even if its command is off. The caller then gets
        // null and leaves the key to the widget.
        return nullptr;
    }
    return nullptr;
}

// A widget holds one command; a second call replaces the first. Qt does not install the same
// filter twice on an object, so a widget also watched for keys still reports each event once.
void Befehlstabelle::doppelklick(QWidget* w, const QString& befehl) {
    m_doppelklicks.insert(w, befehl);
    w->installEventFilter(this);
}

bool Befehlstabelle::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && m_doppelklicks.contains(o)) {
        const QString name = m_doppelklicks.value(o);
        // Only gebaut is asked, not the wish from setze; the row's own preconditions and right
        // decide the rest.
        if (gebaut(name)) fuehreAus(name);
        // The double click is consumed even when the command did not run, so the widget does not
        // also react to it.
        return true;
    }
    if (e->type() == QEvent::KeyPress && (o == m_liste || o == m_karte)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const Bereich ort = o == m_liste ? Bereich::Liste : Bereich::ListeUndKarte;
        // A key with a command is swallowed, even if the gate then refuses it; other keys go on to
        // the grid or edit.
        if (const Befehl* z = befehlFuerTaste(k->keyCombination(), ort)) {
            fuehreAus(*z);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

// An unknown name or a menu's name has no row and does nothing. The enabled state is not looked at
// here.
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

// An unknown name is not built, even in the test mode; a menu is. Every window named must be
// registered: MDZugriffsrechte1 lists "TZugriffverwaltung1 TGetZugBearb1" and stays off while one
// of the two is absent.
bool Befehlstabelle::gebaut(const QString& name) const {
    const auto it = m_eintraege.constFind(name);
    if (it == m_eintraege.constEnd()) return false;
    const Befehl* z = it->zeile;
    if (!z || m_alleGebaut) return true;
    if (!z->handler) return false;
    // Past the previous test a row without its own handler must have a handler name, so name is
    // not null here.
    if (!z->handler.eigen && !Befehlsregister::instanz().contains(QLatin1String(z->handler.name)))
        return false;
    if (!z->fenster) return true;
    const QStringList fenster = QString::fromLatin1(z->fenster).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& f : fenster)
        if (!Fensterregister::instanz().contains(f)) return false;
    return true;
}

// This replaces only the answer of gebaut; a command that its rule has switched off stays off.
void Befehlstabelle::setAlleGebaut(bool alle) {
    m_alleGebaut = alle;
    for (Eintrag& e : m_eintraege)
        aktualisiere(e);
}

void Befehlstabelle::aktualisiere(Eintrag& e) {
    e.action->setEnabled(e.gewuenscht && gebaut(e.action->objectName()));
}

// The wish is stored for commands that are not built as well, and takes effect once their handler
// and windows are registered.
void Befehlstabelle::setze(Freigabe regel, bool an) {
    for (Eintrag& e : m_eintraege)
        if (e.freigabe == regel) {
            e.gewuenscht = an;
            aktualisiere(e);
        }
}

// Overrides a single action until the next call for its rule overwrites the wish. Unknown names
// are ignored.
void Befehlstabelle::setze(const QString& name, bool an) {
    const auto it = m_eintraege.find(name);
    if (it == m_eintraege.end()) return;
    it->gewuenscht = an;
    aktualisiere(*it);
}

} // namespace befehle
