/*
 * Fills and saves the entry form of one secondary address. FormActivate reads the main address
 * afresh, then fills the controls by Tag: 0 from the main address and the presets, 1 from the
 * list's current row. BitBtnSpn1Click turns the controls into columns and writes them through the
 * shared DM1->Table2. Both work on m_bezug, m_hauptLfdnr and m_kdNr, so FormActivate has to run
 * before a save.
 */
#include "addresses/NewNebenAdresse2.h"

#include "addresses/Adresseingabe.h"
#include "addresses/Eingabehilfen.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "addresses/Nebenadressen.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TNewNebenAdresse2* NewNebenAdresse2 = nullptr;

// The Bezug is copied, so a link number drawn during a save reaches the caller only through
// adr1Lfdnr(). Its liste pointer is not owned and must stay valid as long as the form uses it.
TNewNebenAdresse2::TNewNebenAdresse2(const Bezug& bezug, QWidget* owner)
    : Adressformular(
          {.titel = false, .notizen = false, .bild = false, .umsatz = true, .lUmsatz = true, .kdNr = false},
          owner),
      m_bezug(bezug) {
    setObjectName(QStringLiteral("NewNebenAdresse2"));
    setWindowTitle(QStringLiteral("neue Nebenadresse"));
    // A secondary address has no own fields, no flags and no last visit.
    for (QWidget** seite : {&TabEingene1, &TabSheet1}) {
        // removeTab only takes the page out of the tab widget and does not destroy it, hence the
        // delete. Looping over the addresses of the members lets the loop null them as well.
        TPageControl1->removeTab(TPageControl1->indexOf(*seite));
        delete *seite;
        *seite = nullptr;
    }
    for (const char* name : {"CBSBrief1", "CBSMail1", "CBSperre1", "CBMarke1", "CBSFax1"})
        if (QCheckBox* c = haken(QLatin1String(name))) c->hide();
    if (QWidget* w = findChild<QWidget*>(QStringLiteral("DateTimePicker7"))) w->hide();
    if (QLabel* l = label(QStringLiteral("DateTimePicker7"))) l->hide();
    // The lookups, keys and page stepping.
    m_hilfen = new Eingabehilfen(this, Eingabehilfen::Form::Nebenadresse);
    connect(BitBtnSpn1, &QPushButton::clicked, this, &TNewNebenAdresse2::BitBtnSpn1Click);
}

QString TNewNebenAdresse2::tabelle() const {
    return m_bezug.datei + QStringLiteral("Nn");
}

void TNewNebenAdresse2::FormActivate() {
    TPageControl1->setCurrentIndex(0);
    m_gespeichert = false;
    // Must precede the filling: FillFromHauptadresse reads the m_hauptLfdnr set here, and a later
    // save takes m_kdNr and the link number from it.
    LocateAktAdresse();
    if (db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"))) {
        try {
            if (d->tableExists(tabelle())) laengenBegrenzen(d->fieldDefs(tabelle()));
        } catch (const db::Error&) {
            // Without the table's widths the form's own limits hold.
        }
    }
    // The reset comes first because LoadNebenAdresse may return without filling anything; the form
    // is then empty instead of showing the previous address. With another Tag the controls stay as
    // they are.
    if (Tag == 0 || Tag == 1) {
        ResetForm();
        m_hilfen->FillLookupCombos();
        try {
            if (Tag == 0)
                FillFromHauptadresse();
            else
                LoadNebenAdresse();
        } catch (const db::Error& e) {
            zeigeDbFehler(e);
        }
    }
    ersteSeite();
}

void TNewNebenAdresse2::LocateAktAdresse() {
    // Starts from "none found", so each early return below leaves -1 and no customer number
    // behind.
    m_hauptLfdnr = -1;
    m_kdNr.clear();
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    if (m_bezug.lfdnr < 0 || !adressen) return;
    try {
        // The main address's row as it is now: another workstation may have numbered or deleted it.
        db::Query zeile;
        OeffneAbfrage(zeile, QStringLiteral("ADRESSE"),
                      QStringLiteral("SELECT KdNr, Adr1Lfdnr FROM %1 WHERE rowid = :k")
                          .arg(db::quoteName(m_bezug.datei)),
                      {{QStringLiteral(":k"), m_bezug.lfdnr}});
        if (zeile.isEmpty()) return;
        m_hauptLfdnr = m_bezug.lfdnr;
        // The stored link number replaces the one the list window handed over, which may be out of
        // date: if the caller passed 0 and the row now holds 57, the save uses 57 and draws no new
        // number.
        m_bezug.adr1Lfdnr = zeile.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
        m_kdNr = zeile.fieldByName(QStringLiteral("KdNr")).asString();
        if (DM1->tblAdresse1.active()) DM1->tblAdresse1.findKey(m_hauptLfdnr);
    } catch (const db::Error&) {
        // An error after the key was taken over, for instance in findKey, also counts as not
        // found.
        m_hauptLfdnr = -1;
    }
}

void TNewNebenAdresse2::ResetForm() {
    adressfelder::Werte w;
    // Builds an empty value for each field according to its kind. The result of paar is
    // dereferenced unchecked, so every name in felder() must have a pair.
    for (const QString& c : nebenadressen::felder())
        w.insert(c, adressfelder::leerwert(adressfelder::paar(c)->art));
    adressfelder::insFormular(this, w);
    // Also clears typed text in editable combo boxes that belong to none of the fields above.
    for (auto* c : findChildren<QComboBox*>())
        c->setEditText(QString());
}

void TNewNebenAdresse2::FillFromHauptadresse() {
    adresseingabe::Adresse haupt;
    // Only the main address itself: a key that finds no row gives no values.
    if (m_hauptLfdnr >= 0) adresseingabe::adresseLesen(m_bezug.datei, m_hauptLfdnr, haupt);
    db::Table& st2 = DM1->tblStamm2;
    bool mitVorgabe = false;
    // The switch NKdVor is taken from the first row of tblStamm2, which moves that shared table's
    // cursor. With the table closed it counts as off.
    if (st2.active()) {
        st2.first();
        mitVorgabe = st2.fieldByName(QStringLiteral("NKdVor")).asBoolean();
    }
    const adressfelder::Werte w =
        nebenadressen::vorbelegung(haupt.werte, nebenadressen::vorgabenLesen(&adressenModul().tblKoNa1),
                                   nebenadressen::werteAus(&DM1->tblvbn1), mitVorgabe);
    adressfelder::insFormular(this, w);
}

void TNewNebenAdresse2::LoadNebenAdresse() {
    db::Query* q = m_bezug.liste;
    // Without a current row in the list the form keeps the empty values from ResetForm.
    if (!q || !q->active() || q->isEmpty() || q->eof()) return;
    adressfelder::insFormular(this, nebenadressen::ausZeile(*q));
}

// Opens the table, makes sure of a link number, finds the row to change and writes it. Each
// failure returns before accept(), so the form stays open with the user's input and the save can
// be tried again.
void TNewNebenAdresse2::BitBtnSpn1Click() {
    db::Table& t = DM1->Table2;
    if (!t.active() && !OpenTabelle(t, QStringLiteral("NEBENDAT"), tabelle())) return;
    // A reference into m_bezug: a number drawn below survives a failed save, so the next click
    // finds it at 1 or more and draws no second one.
    qint64& adr1Lfdnr = m_bezug.adr1Lfdnr;
    if (adr1Lfdnr < 1) {
        // A row under 0 would belong to every address without a link number: the main address gets
        // its number first.
        if (m_hauptLfdnr < 0) {
            ui::MessageDlg(QStringLiteral("...die Hauptadresse ist nicht mehr vorhanden...\n\n"
                                          "Bitte die Eingabe abbrechen."),
                           ui::MsgType::Error, ui::mbOk);
            return;
        }
        try {
            adr1Lfdnr = nummeriereAdresse(m_bezug.datei, m_hauptLfdnr);
        } catch (const db::Error& e) {
            zeigeSpeicherFehler(
                e, QStringLiteral("Die Hauptadresse hat noch keine laufende Nummer, und sie kann "
                                  "ihr aus %1 nicht gegeben werden.")
                       .arg(m_bezug.datei + QStringLiteral("nr")));
            return;
        }
    }
    // Built only now because the link number, possibly drawn just above, is part of the columns.
    const QVariantMap spalten = nebenadressen::spalten(adressfelder::ausFormular(this), m_kdNr, adr1Lfdnr);
    try {
        if (Tag == 1) {
            // The row selected in the list, by its key.
            db::Query* liste = m_bezug.liste;
            const qint64 key = liste && liste->active() && !liste->isEmpty() ? liste->currentKey() : -1;
            // findKey also places Table2 on the row that the Modify below changes, so it must
            // succeed first. A miss is tried once more after refresh, since the table's view may
            // be older than the list's; a key of -1 fails both times.
            if (key < 0 || !t.findKey(key)) {
                t.refresh();
                if (key < 0 || !t.findKey(key)) {
                    ui::MessageDlg(
                        QStringLiteral("...die Nebenadresse ist nicht mehr vorhanden...\n\n"
                                       "Sie wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                                       "Bitte die Eingabe abbrechen."),
                        ui::MsgType::Error, ui::mbOk);
                    return;
                }
            }
        }
        db::EditGuard b(t, Tag == 1 ? db::EditGuard::Modify : db::EditGuard::Insert);
        nebenadressen::schreibe(t, spalten);
        b.post();
    } catch (const db::Error& e) {
        if (e.kind() == db::Error::Kind::Replaced)
            zeigeSpeicherFehler(
                e,
                QStringLiteral("...die Nebenadresse kann nicht in %1 gespeichert werden...").arg(tabelle()));
        else
            zeigeDbFehler(
                e,
                QStringLiteral("...die Nebenadresse kann nicht in %1 gespeichert werden...").arg(tabelle()));
        return;
    }
    // Reached only after the post went through, so gespeichert() never reports a row that was
    // refused.
    m_gespeichert = true;
    accept();
}
