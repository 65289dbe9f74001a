#pragma once
// What the contact and document entry dialogs share. Each family has a member for the main window's
// tab (Tag 0 a new row of the current address, Tag 1 a change of the tab's row) and one for the list
// window (a change of any row of the file, which keeps its links and stamps its own address).
// Shared: the row a change works on, loaded by the opener before the dialog shows; the opening steps,
// run once; the boxes with their widths, the kind box with its "..." pick list and the editor box; the
// save (a new row linked to the current address, or the loaded row) with its failed-save message, and
// the change stamp of the row's address afterwards.
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "records/ArtWahl.h"
#include "records/Eingabe.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

class Eintragsdialog : public ui::Form {
    Q_OBJECT
public:
    // One family: its table <file><endung>, its kind table, and the names its messages use.
    struct Art {
        QString endung;    // "ko"
        QString arten;     // "a1kat"
        QString name;      // "Der Kontakt"
        QString artenName; // "Kontaktarten"
    };

    db::Query tblTable2; // the row changed (by its key)

protected:
    Eintragsdialog(const Art& art, bool ausListe, const Fensterregister::Aufruf& a, QWidget* owner);

    // The opener of both members: the list's member always changes, and a change needs its row; then
    // the dialog is shown modally. `neu` makes the member for the call it gets.
    using Fabrik = std::function<Eintragsdialog*(const Fensterregister::Aufruf&)>;
    static int oeffneEintrag(const Fensterregister::Aufruf& a, bool ausListe, const Fabrik& neu);

    // The opening steps, run once, when the dialog is first shown; a member's own steps follow these.
    void FormActivate() override;

    // Boxes as both families build them: input stops at the column's width.
    static QComboBox* kombo(QWidget* parent, const QString& name, int breite);
    static QLineEdit* feld(QWidget* parent, const QString& name, int breite);
    static QToolButton* punkte(QWidget* parent, const QString& name, const char* hint);
    // A box with its "..." button beside it (none: the box alone).
    static QHBoxLayout* mitKnopf(QWidget* box, QToolButton* knopf);
    // New items for a box whose text stays as it is.
    static void setzeEintraege(QComboBox* c, const QStringList& eintraege);

    // The list window's member (a change of any row of the file).
    bool ausListe() const { return m_ausListe; }
    const Fensterregister::Aufruf& aufruf() const { return m_aufruf; }
    // A change whose row was loaded; its columns.
    bool zeileDa() const;
    db::Field& spalte(const char* name);
    // The log-in record; without it nobody is logged in.
    static eingabe::Anmeldung anmeldung();

    // The kinds, sorted; the box keeps its text. A table that cannot be read says so; the box stays empty.
    void fuelleArten(QComboBox* box);
    // "Alle" and the column's texts of a table of ADRDAT, sorted or "Alle" first; the box keeps its text.
    // A table that cannot be read says `fehler`; "Alle" stays.
    static void fuelleMitAlle(QComboBox* box, const QString& tabelle, const QString& spalte,
                              const QString& fehler, bool sortiert);
    // "Alle" and the editors.
    static void fuelleBearbeiter(QComboBox* box, bool sortiert);
    // The kind pick list; a kind taken over lands in the box, which gets the list's kinds anew.
    void waehleArt(QComboBox* box, TArtWahl::Mitglied mitglied);

    // Saves the row with these columns (a new one linked to the current address; the tab's row moved
    // to it), stamps the row's address as changed and closes with OK. False, with the message, when the
    // row could not be saved: the dialog stays open.
    using Werte = std::vector<std::pair<const char*, QVariant>>;
    bool speichere(const Werte& werte);

private:
    void TouchAddress();

    Art m_art;
    bool m_ausListe;
    Fensterregister::Aufruf m_aufruf;
    qint64 m_eigeneAdr1 = 0; // the loaded row's own link number
};
