#pragma once
// The main window's commands as rows of tables, one table per concern (befehle/<thema>.cpp), and
// where they sit (menus, tool bar, popup menu) and their keys, each in one table (Aufbau.cpp).
// Befehlstabelle turns the rows into actions: right check, error guard, enabling. A row's handler is
// the main window's own (views, letter bar, sorting, its bars) or one that a subsystem's library
// registered under the row's name in the handler register; such a handler sees the window only as a
// Befehlskontext.
#include "core/Tabellen.h"

#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <type_traits>

class Befehlskontext;
class QAction;
class QWidget;
class TSeite01;
namespace db {
class Table;
}

namespace befehle {

// The main window's own commands (views, letter bar, sorting, its bars) work on the window itself.
using Handler = void (*)(TSeite01&);
// A row's handler: one of the main window's own, or the name under which a library registered it in
// the handler register (Befehlsregister), usually the row's own object name. Null: none.
struct Ziel {
    constexpr Ziel() = default;
    constexpr Ziel(std::nullptr_t) {}
    constexpr Ziel(Handler h) : eigen(h) {}
    template <class F>
    requires std::is_convertible_v<F, Handler>
    constexpr Ziel(F f) : eigen(f) {}
    constexpr Ziel(const char* name) : name(name) {}
    explicit operator bool() const { return eigen || name; }
    Handler eigen = nullptr;
    const char* name = nullptr;
};
// A precondition the command tests silently (false: it does nothing).
using Vorbedingung = bool (*)(TSeite01&);
// Preconditions: the address list is open; it is open and holds rows; an address file is open.
bool listeOffen(TSeite01& w);
bool listeNichtLeer(TSeite01& w);
bool dateiOffen(TSeite01& w);

// When EnableMenues switches a command (or a menu) on and off.
enum class Freigabe {
    Immer,    // never switched: on as soon as it is built
    Datei,    // while an address file is open
    Zeilen,   // while the list holds rows; off without a file
    NurListe, // while the list holds rows; left as it is without a file
    Anmelden, // while no editor is logged in (with a file open)
    Abmelden, // while an editor is logged in (with a file open)
};

constexpr int keinRecht = 0;

enum Art : int {
    kHaken = 1,     // checkable
    kVerborgen = 2, // in its menu but never shown
};

// What the gate does after the handler, in this order, to bring the window up to date.
enum Nachher : int {
    kEnableMenues = 1, // EnableMenues
    kDetailsNeu = 2,   // refresh the detail tables of the current address
    kListeNeu = 4,     // refresh the list (its current row stays)
    kListeFokus = 8,   // the list grid gets the focus when the list page shows
};

// The gate every command passes: repaint; `vorher` (silent); the right; `bedingung` (silent); the
// handler, under the error guard; the steps of `nachher`. Tables a handler opens for its dialog are
// closed by a `Tabellen` before the `nachher` steps run.
struct Befehl {
    const char* name;    // objectName of the action
    const char* caption; // menu text; the hint of a tool button
    int recht;           // right number asked before the handler, or keinRecht
    Ziel handler;        // nullptr, or a name nobody registered: the command stays inactive
    Freigabe freigabe;
    const char* fenster = nullptr; // window classes it opens (blank-separated): inactive until registered
    Vorbedingung vorher = nullptr; // tested before the right
    int art = 0;
    const char* icon = nullptr;       // tool buttons: the icon's name under :/icons/
    Vorbedingung bedingung = nullptr; // tested after the right
    int nachher = 0;                  // Nachher steps
};

// A menu, the tool bar or the popup menu: its entries by name in order; "|" is a separator, and
// "@name" a place where the window puts a widget of its own.
struct Menue {
    const char* name;
    const char* caption;
    Freigabe freigabe;
    const char* eintraege;
    // A row of buttons in a panel the window provides under this name (tab and card buttons);
    // without such a panel, commands reached by keys and mouse only.
    bool leiste = false;
};

// Where a key acts: everywhere in the window (a menu shortcut, served first), or while the address
// list has the focus (the list's key handler; modifiers other than Alt do not count there), or there
// and in the first card edit.
enum class Bereich { Fenster, Liste, ListeUndKarte };

struct Taste {
    const char* befehl; // a command, or commands as "A|B" that are never enabled together
    const char* taste;  // QKeySequence text
    Bereich bereich = Bereich::Fenster;
};

// The tables of the concern files.
extern const std::span<const Befehl> kDatei, kWartung, kAdressen, kAdressfelder, kMarkierung, kFeldinhalt,
    kAnsicht, kVerwandte, kSuchen, kDiverses, kHilfe, kNebendaten;
// Every table, in that order.
QList<std::span<const Befehl>> alleTabellen();
// Menus (the menu bar "MainMenu1", the tool bar "ToolBar1" and "PopupMenu1" first), and the key map.
extern const std::span<const Menue> kMenues;
extern const std::span<const Taste> kTasten;

// The actions of the tables on one window.
class Befehlstabelle : public QObject {
    Q_OBJECT
public:
    explicit Befehlstabelle(TSeite01& fenster);
    ~Befehlstabelle() override;

    // Makes the action of a row: objectName, caption, icon, visibility, the right check and the
    // guard around the handler; inactive while it is not built or its window not registered.
    QAction* registriere(const Befehl& zeile, QObject* eltern);
    // A menu's own action follows its rule like a command.
    void registriereMenue(const Menue& menue, QAction* a);

    QAction* action(const QString& name) const;
    const Befehl* zeile(const QString& name) const;

    // Switches every action with that rule: on when `an` and built.
    void setze(Freigabe regel, bool an);
    // Switches one action (when built).
    void setze(const QString& name, bool an);
    // The command has a handler (its own, or one in the handler register) and all its windows are
    // registered.
    bool gebaut(const QString& name) const;
    // Tests: every command counts as built, as it will with all windows.
    void setAlleGebaut(bool alle);

    // Runs the row's command as its action does: the gate around its handler.
    void fuehreAus(const Befehl& zeile);
    void fuehreAus(const QString& name);

    // The list's key handler on these widgets: the list grid, and the first card edit.
    void beobachteTasten(QWidget* liste, QWidget* karte);
    // A double click on the widget runs the command.
    void doppelklick(QWidget* w, const QString& befehl);
    // The command a key runs in that place, or null (a pair "A|B": the enabled one).
    const Befehl* befehlFuerTaste(const QKeyCombination& taste, Bereich ort) const;

    // Tests: the gate calls this in place of every handler (rows without one included).
    void setAttrappe(std::function<void(const Befehl&)> attrappe) { m_attrappe = std::move(attrappe); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Eintrag {
        const Befehl* zeile = nullptr; // null for a menu
        Freigabe freigabe = Freigabe::Immer;
        QAction* action = nullptr;
        bool gewuenscht = true; // what the enabling last asked for
    };
    void aktualisiere(Eintrag& e);
    void bringeAufStand(int nachher);
    TSeite01& m_fenster;
    // What the handlers of the handler register see of the window.
    std::unique_ptr<Befehlskontext> m_kontext;
    QHash<QString, Eintrag> m_eintraege;
    bool m_alleGebaut = false;
    std::function<void(const Befehl&)> m_attrappe;
    QWidget* m_liste = nullptr;
    QWidget* m_karte = nullptr;
    QHash<QObject*, QString> m_doppelklicks;
};

} // namespace befehle
