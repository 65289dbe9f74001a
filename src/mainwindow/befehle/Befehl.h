#pragma once
// The main window's commands as rows of tables, one table per concern (befehle/<thema>.cpp), and
// where they sit (menus, tool bar, popup menu) and their keys, each in one table (Aufbau.cpp).
// Befehlstabelle turns the rows into actions: right check, error guard, enabling.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <span>

class QAction;
class TSeite01;

namespace befehle {

using Handler = void (*)(TSeite01&);
// A precondition the command tests silently before its right (false: it does nothing).
using Vorbedingung = bool (*)(TSeite01&);
// Precondition of the list commands: the address list is open.
bool listeOffen(TSeite01& w);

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

struct Befehl {
    const char* name;    // objectName of the action
    const char* caption; // menu text; the hint of a tool button
    int recht;           // right number asked before the handler, or keinRecht
    Handler handler;     // nullptr: not built yet, the command stays inactive
    Freigabe freigabe;
    const char* fenster = nullptr; // window classes it opens (blank-separated): inactive until registered
    Vorbedingung vorher = nullptr;
    int art = 0;
    const char* icon = nullptr; // tool buttons: the icon's name under :/icons/
};

// A menu, the tool bar or the popup menu: its entries by name in order; "|" is a separator, and
// "@name" a place where the window puts a widget of its own.
struct Menue {
    const char* name;
    const char* caption;
    Freigabe freigabe;
    const char* eintraege;
};

struct Taste {
    const char* befehl; // a command, or commands as "A|B" that are never enabled together
    const char* taste;  // QKeySequence text
};

// The tables of the concern files.
extern const std::span<const Befehl> kDatei, kWartung, kAdressen, kMarkierung, kFeldinhalt, kAnsicht,
    kVerwandte, kSuchen, kDiverses, kHilfe;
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
    // The command has a handler and all its windows are registered.
    bool gebaut(const QString& name) const;
    // Tests: every command counts as built, as it will with all windows.
    void setAlleGebaut(bool alle);

    // Runs the row's command as its action does: precondition, right, handler, under the guard.
    void fuehreAus(const Befehl& zeile);
    void fuehreAus(const QString& name);

private:
    struct Eintrag {
        const Befehl* zeile = nullptr; // null for a menu
        Freigabe freigabe = Freigabe::Immer;
        QAction* action = nullptr;
        bool gewuenscht = true; // what the enabling last asked for
    };
    void aktualisiere(Eintrag& e);
    TSeite01& m_fenster;
    QHash<QString, Eintrag> m_eintraege;
    bool m_alleGebaut = false;
};

} // namespace befehle
