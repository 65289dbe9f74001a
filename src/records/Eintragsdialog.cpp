/*
 * Carries the shared course of the dialogs that add or change one row of a table belonging to an
 * address file. oeffneEintrag builds the dialog through the caller's factory, opens the row if one
 * is to be changed, and shows the window modally. The helpers build and fill the input boxes, and
 * speichere writes the values, stamps the address and closes. Tag chooses the path: 0 appends a
 * row, anything else edits the one found by its key. m_ausListe decides which address the row and
 * the stamp belong to.
 */
#include "records/Eintragsdialog.h"

#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

// Only prepares the query; a new entry never needs it open. The table name is the file's name plus
// the ending of the kind, quoted because a name cannot be bound like the key.
Eintragsdialog::Eintragsdialog(const Art& art, bool ausListe, const Fensterregister::Aufruf& a,
                               QWidget* owner)
    : ui::Form(owner), m_art(art), m_ausListe(ausListe), m_aufruf(a) {
    ui::askBeforeDroppingInput(this);
    tblTable2.setDatabaseName(QStringLiteral("NEBENDAT"));
    tblTable2.setRequestLive(true);
    tblTable2.setSql(
        QStringLiteral("SELECT * FROM %1 WHERE Lfdnr = :k").arg(db::quoteName(a.datei + art.endung)));
    tblTable2.bindValue(QStringLiteral(":k"), a.schluessel);
}

// Returns -1 when no window was shown: no file, a read error, or a row that is gone. Otherwise the
// result is that of the modal run.
int Eintragsdialog::oeffneEintrag(const Fensterregister::Aufruf& a, bool ausListe, const Fabrik& neu) {
    if (a.datei.isEmpty()) return -1;
    Fensterregister::Aufruf aufruf = a;
    // From a list there is always an existing row, so the call is turned into a change. This
    // happens on a copy, so that the factory and the window register see the same tag.
    if (ausListe) aufruf.tag = 1;
    Eintragsdialog* fenster = neu(aufruf);
    if (aufruf.tag != 0) {
        bool da = false;
        try {
            fenster->tblTable2.open();
            fenster->tblTable2.first();
            da = !fenster->tblTable2.eof();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, fenster->m_art.name + QStringLiteral(" kann nicht gelesen werden."));
            // The window has not been handed to zeigeModal yet, so each early return must delete
            // it here.
            delete fenster;
            return -1;
        }
        if (!da) {
            // Another workstation deleted it meanwhile: a change never writes another row.
            ui::MessageDlg(fenster->m_art.name +
                               QStringLiteral(" ist nicht mehr vorhanden.\nBitte laden Sie die Liste neu."),
                           ui::MsgType::Information, ui::mbOk);
            delete fenster;
            return -1;
        }
    }
    return Fensterregister::zeigeModal(fenster, aufruf);
}

// Once: a pick list or file dialog closing over the dialog must not reload the row over the input.
void Eintragsdialog::FormActivate() {
    // The tab passes on its current address; opened from a list, the shared number is left as it
    // was.
    if (!m_ausListe) AktAdr1Lfdnr = m_aufruf.adr1Lfdnr;
    // Remembers the link number stored in the row, by which TouchAddress later finds the address
    // of a row opened from a list.
    if (zeileDa()) m_eigeneAdr1 = spalte("Adr1Lfdnr").asLargeInt();
}

// An editable box whose typed text is accepted but not added to the list. `breite` is the largest
// number of characters, not a width on the screen.
QComboBox* Eintragsdialog::kombo(QWidget* parent, const QString& name, int breite) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(16);
    c->lineEdit()->setMaxLength(breite);
    return c;
}

QLineEdit* Eintragsdialog::feld(QWidget* parent, const QString& name, int breite) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(breite);
    return e;
}

QToolButton* Eintragsdialog::punkte(QWidget* parent, const QString& name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    ui::sideButton(b, b->toolTip());
    return b;
}

// The layout has no parent yet, so the caller must add it to another one. The box takes all spare
// width; `knopf` may be null.
QHBoxLayout* Eintragsdialog::mitKnopf(QWidget* box, QToolButton* knopf) {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(box, 1);
    if (knopf) h->addWidget(knopf);
    return h;
}

// Clearing an editable box also empties its text, and adding entries selects the first one. The
// text is therefore saved and put back, even when it is not among the new entries.
void Eintragsdialog::setzeEintraege(QComboBox* c, const QStringList& eintraege) {
    const QString text = c->currentText();
    c->clear();
    c->addItems(eintraege);
    c->setEditText(text);
}

// True only for a change with its row loaded; Tag is tested first, since a new entry has no open
// query.
bool Eintragsdialog::zeileDa() const {
    return Tag != 0 && tblTable2.active() && !tblTable2.eof();
}

db::Field& Eintragsdialog::spalte(const char* name) {
    return tblTable2.fieldByName(QLatin1String(name));
}

eingabe::Anmeldung Eintragsdialog::anmeldung() {
    try {
        return eingabe::anmeldung();
    } catch (const db::Error&) {
        // Without the log-in record no editor is proposed.
        return {};
    }
}

void Eintragsdialog::fuelleArten(QComboBox* box) {
    try {
        QStringList arten = eingabe::texte(m_art.arten, QStringLiteral("Text"));
        eingabe::sortiere(arten);
        setzeEintraege(box, arten);
    } catch (const db::Error& e) {
        // The box stays empty; the row itself is still loaded.
        zeigeDbFehler(e, QStringLiteral("Die %1 können nicht gelesen werden.").arg(m_art.artenName));
    }
}

// "Alle" is put in before sorting, so it heads the list only when unsorted; sorted, it takes its
// alphabetical place, for example after "Albers". If the table cannot be read, "Alle" is the only
// entry.
void Eintragsdialog::fuelleMitAlle(QComboBox* box, const QString& tabelle, const QString& spalte,
                                   const QString& fehler, bool sortiert) {
    QStringList texte;
    try {
        texte = eingabe::texte(tabelle, spalte);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, fehler);
    }
    texte.prepend(QStringLiteral("Alle"));
    if (sortiert) eingabe::sortiere(texte);
    setzeEintraege(box, texte);
}

void Eintragsdialog::fuelleBearbeiter(QComboBox* box, bool sortiert) {
    fuelleMitAlle(box, QStringLiteral("a1bea"), QStringLiteral("BName"),
                  QStringLiteral("Die Bearbeiter können nicht gelesen werden."), sortiert);
}

// The kinds are loaded again even after Esc, because the list may have added or deleted some. The
// choice is copied out of the shared AuswahlText first, and the box keeps its old text unless a
// kind was taken.
void Eintragsdialog::waehleArt(QComboBox* box, TArtWahl::Mitglied mitglied) {
    const int tag = TArtWahl::zeige(mitglied, this);
    const QString gewaehlt = AuswahlText;
    fuelleArten(box);
    if (tag == 1) box->setEditText(gewaehlt);
    box->setFocus();
}

// False means nothing was accepted: the message was shown and the dialog stays open with the
// input.
bool Eintragsdialog::speichere(const Werte& werte) {
    try {
        if (Tag == 0) {
            db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
            // Thrown so that the handler below reports it like any other failed save.
            if (!d) throw db::Error(QStringLiteral("Die Datenbank NEBENDAT ist nicht geöffnet."));
            // Names and values are matched by position, so both lists must grow together. A new
            // row gets the address's link number in both columns.
            QStringList spalten{QStringLiteral("ALfdnr"), QStringLiteral("Adr1Lfdnr")};
            QVariantList zeile{m_aufruf.adr1Lfdnr, m_aufruf.adr1Lfdnr};
            for (const auto& [name, wert] : werte) {
                spalten << QLatin1String(name);
                zeile << wert;
            }
            db::RowAppender neu(*d, m_aufruf.datei + m_art.endung, spalten);
            neu.append(zeile);
            neu.done();
        } else {
            db::EditGuard b(tblTable2);
            // A row of the list keeps its address; the tab's row belongs to the current one.
            if (!m_ausListe && m_aufruf.adr1Lfdnr >= 1) {
                spalte("ALfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
                spalte("Adr1Lfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
            }
            for (const auto& [name, wert] : werte)
                spalte(name).setValue(wert);
            b.post();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, m_art.name + QStringLiteral(" konnte nicht gespeichert werden."));
        return false;
    }
    // Comes after the save, so a failed save never marks the address as changed. TouchAddress
    // handles database errors itself, so the dialog still closes when only the stamp fails.
    TouchAddress();
    accept();
    return true;
}

// A row opened from a list knows its address only by the link number, the tab knows the address's
// key. When no address matches, nothing is stamped and no message appears.
void Eintragsdialog::TouchAddress() {
    try {
        if (m_ausListe)
            eingabe::stempleAdresseMitNummer(m_aufruf.datei, m_eigeneAdr1);
        else
            eingabe::stempleAdresse(m_aufruf.datei, m_aufruf.lfdnr);
    } catch (const db::Error& e) {
        // The row is saved; only the change stamp is missing.
        zeigeDbFehler(e, m_art.name + QStringLiteral(" wurde gespeichert, die Adresse aber nicht als "
                                                     "geändert markiert."));
    }
}
