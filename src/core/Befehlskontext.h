#pragma once
// What a command's handler may use of the main window. The main window implements it; a handler gets
// it from the command table and sees nothing else of the window, so that a subsystem's library can
// own the handlers of its commands (Befehlsregister) without including the main window.
#include "platform/db/Progress.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AdressDateiHost;
class QWidget;

class Befehlskontext {
public:
    // How the list is built again after a command changed what it shows.
    enum class Neuaufbau {
        Liste,   // the file's plain list (own field names applied when the file holds rows)
        Datei,   // the file closed and opened again
        Ansicht, // the file closed and opened again under the workstation's view options
    };

    virtual ~Befehlskontext() = default;

    // The window that owns the command's dialogs and messages.
    virtual QWidget* owner() = 0;
    // The open address file's name; empty when none is open.
    virtual QString datei() const = 0;
    // The keys of the rows the list shows, in its order, the find bar's narrowing included.
    virtual std::vector<qint64> gelisteteSchluessel() const = 0;
    // The same keys without a copy: a million keys copied on the window's thread hold it while the
    // fresh memory is faulted in. The list's own snapshot, unchanged while the list changes.
    virtual std::shared_ptr<const std::vector<qint64>> geteilteSchluessel() const {
        return std::make_shared<const std::vector<qint64>>(gelisteteSchluessel());
    }
    // The key of the list's current address; 0 when there is none.
    virtual qint64 aktuellerSchluessel() const = 0;

    // Reads the list again; its current row stays.
    virtual void listeNeu() = 0;
    virtual void listeNeuAufbauen(Neuaufbau art) = 0;
    // Stands the list on the address with this key; false when the list does not show it.
    virtual bool positioniere(qint64 schluessel) = 0;
    // The list sorted by one field, ascending, in place of the grid's column sort; from its first row.
    virtual void sortiereListe(const QString& feld) { (void)feld; }
    // Switches the commands on and off for what the list now shows.
    virtual void menuesFreigeben() = 0;
    // The list now shows a filter's hits: the window says so until the list is built another way.
    virtual void listeGefiltert() {}
    // The list grid gets the focus when the list page shows.
    virtual void fokusAufListe() = 0;
    // The list page comes to the front and the list grid gets the focus.
    virtual void zeigeListe() = 0;
    // A progress box with "Abbrechen" for a run over many rows (tests put a recording double there).
    virtual std::unique_ptr<db::Progress> fortschritt(const QString& text) = 0;

    // The main window's side of the open address file (open, close, list layout, card edits), for the
    // commands that close the file and open it again around a change of its main table; null in a
    // context without a main window.
    virtual AdressDateiHost* dateiHost() { return nullptr; }
    // Shows the 24 card edits of the own columns, whatever the list columns hide.
    virtual void eigeneKartenfelderZeigen() {}

    // Maintenance (backup, restore, reorganisation): closes every table and database of the data
    // folders (the settings database too unless `steuerOffen`), runs `dialog`, then runs the start
    // sequence again. A context without a main window just runs the dialog.
    virtual void wartung(std::function<void()> dialog, bool steuerOffen) {
        (void)steuerOffen;
        if (dialog) dialog();
    }

    // Runs a statement typed in the SQL entry as the list, with the main window's checks and the previous
    // list back on failure; false when it did not run. A context without a list runs nothing.
    virtual bool sqlEingabeAusfuehren(const QString& anweisung) {
        (void)anweisung;
        return false;
    }
};
