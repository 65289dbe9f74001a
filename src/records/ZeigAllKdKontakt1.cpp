/*
 * Supplies the contact version of the list window: which table and date column to load, what to
 * show below the grid for the current row, and which right and texts go with editing and deleting.
 * The base does the loading, editing and deleting itself. Printing takes its own path: choose a
 * form, ask for the scope, open tblQDruck1 for that scope, then print. Each of these steps can end
 * the run before anything is printed.
 */
#include "records/ZeigAllKdKontakt1.h"

#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "printing/Fensterteile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Used both to test whether the entry dialog is registered and to open it, so the two cannot drift
// apart.
const char* const kEingabeKontakt = "TNewKontakt2";
// Changing and deleting a contact ask the right the main window's contact tab asks.
constexpr int kRechtKontakt = 102;

listen::Listenfenster::Art artKontakt() {
    listen::Listenfenster::Art a;
    a.name = QStringLiteral("ZeigAllKdKontakt1");
    a.titel = QStringLiteral("Kundenkontaktdaten");
    a.layout = QStringLiteral("Kontakt2");
    a.zustand = QStringLiteral("WSAKo");
    a.anzahl = QStringLiteral(" Kontakte");
    return a;
}

} // namespace

TZeigAllKdKontakt1::TZeigAllKdKontakt1(const QString& datei, const QDate& von, const QDate& bis,
                                       QWidget* owner)
    : listen::Listenfenster(artKontakt(), datei, owner), m_von(von), m_bis(bis) {
    using druckfenster::knopf;
    AdvToolButton3 = knopf(leiste(), "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton2 = knopf(leiste(), "AdvToolButton2", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste(), "AdvToolButton5", "Bearbeiten", "Kontakt bearbeiten", "aendern", 80);
    AdvToolButton6 = knopf(leiste(), "AdvToolButton6", "Löschen", "aktuellen Kontak löschen", "loeschen", 80);
    AdvToolButton1 = knopf(leiste(), "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    setzeKnoepfe({AdvToolButton3, AdvToolButton2, AdvToolButton5, AdvToolButton6, AdvToolButton1});
    // The entry dialog comes from another part of the program; without it the button stays inactive.
    AdvToolButton5->setEnabled(Fensterregister::instanz().contains(QLatin1String(kEingabeKontakt)));

    using listen::spalte;
    DBGrid1->setColumns({spalte("Datum", "Datum", 100, Qt::AlignCenter, "dd.MM.yyyy"),
                         spalte("Art", "Art", 220), spalte("Bemerkung", "Bemerkung", 300),
                         spalte("Bearbeiter", "Bearbeiter", 150)});

    // Memo and address pane sit side by side with equal stretch in a strip of fixed height, so a
    // taller window does not enlarge them.
    DBMemo1 = neuesMemo();
    DBMemo1->setAccessibleName(QStringLiteral("Text des Kontakts"));
    Shader1 = new listen::Adressbereich(datei, this, true);
    Shader1->setObjectName(QStringLiteral("Shader1"));
    auto* mitte = new QWidget(this);
    auto* mitteLay = new QHBoxLayout(mitte);
    mitteLay->setContentsMargins(4, 4, 4, 4);
    mitteLay->addWidget(DBMemo1, 1);
    mitteLay->addWidget(Shader1, 1);
    mitte->setFixedHeight(190);
    fuegeEin(mitte);
    resize(801, 617);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton3Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton6Click);
}

bool TZeigAllKdKontakt1::ladeListe() {
    // No order: the contacts come as they were stored until the user sorts the grid.
    return oeffneBereich(datei() + QStringLiteral("Ko"), QStringLiteral("Datum"), QString(), m_von, m_bis,
                         QStringLiteral("Suchwert nicht gefunden!\n"),
                         QStringLiteral("...nichts gefunden...\n"));
}

// Memo and pane are set together in both cases. Without a current row the memo is emptied and the
// pane gets 0, so neither keeps data of the row shown before.
void TZeigAllKdKontakt1::zeigeZeile() {
    const bool da = hatZeilen() && !tblQTable1.eof();
    DBMemo1->setPlainText(da ? tblQTable1.fieldByName(QStringLiteral("Text")).asString() : QString());
    Shader1->zeige(da ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0);
}

void TZeigAllKdKontakt1::AdvToolButton5Click() {
    // The A key calls this directly, past the button, so a disabled button must stop it here.
    if (!AdvToolButton5->isEnabled()) return;
    bearbeite(QLatin1String(kEingabeKontakt), QStringLiteral("Kontakt bearbeiten"), kRechtKontakt);
}

void TZeigAllKdKontakt1::AdvToolButton6Click() {
    loescheZeile(kRechtKontakt, QStringLiteral("Kontakt wirklich löschen?"),
                 QStringLiteral("Der Kontakt konnte nicht gelöscht werden."));
}

void TZeigAllKdKontakt1::AdvToolButton2Click() {
    drucken(512);
}

void TZeigAllKdKontakt1::AdvToolButton3Click() {
    drucken(2048);
}

// The fallback "Datum" applies to the print only: the list itself is loaded without an order, but
// a print from an unsorted grid goes by date.
listen::Sortierung TZeigAllKdKontakt1::druckSortierung() const {
    return Listenfenster::druckSortierung(QStringLiteral("Datum"));
}

void TZeigAllKdKontakt1::drucken(int optionswort) {
    const QString vorlage = druckvorlage(optionswort, 10);
    if (vorlage.isEmpty()) return;
    // Starts as neither of the two valid answers, 0 for the whole range and 1 for the current
    // address.
    int wahl = -1;
    {
        // The inner block destroys the dialog before the print starts, so its answer is copied out
        // first. Tag is preset to -1; if the dialog is closed without setting it, the test below
        // ends the run.
        TKontaktDrWahl1 w(this);
        w.Tag = -1;
        ui::execModal(&w);
        wahl = w.Tag;
    }
    if (wahl != 0 && wahl != 1) return;
    if (!listen::hauptTabelleDa(datei())) return;
    // The query below is not opened in every case. Closing it first keeps the active() test from
    // finding a result left from an earlier print.
    tblQDruck1.close();
    // The range and the grid's order, with "nur Kontaktdaten der aktuellen Adresse" that address's only;
    // the column filters stay the list's.
    const qint64 adr1 = wahl == 1 ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0;
    // An adr1 of 0 goes with the whole range, so it must not be passed on when one address was
    // asked for. With choice 1 and link number 0 the query stays closed and nothing is printed,
    // instead of the contacts of the whole range.
    if (wahl == 0 || adr1 >= 1)
        listen::oeffneDruckabfrage(tblQDruck1, datei() + QStringLiteral("Ko"), QStringLiteral("Datum"), m_von,
                                   m_bis, druckSortierung(), adr1);
    if (tblQDruck1.active()) listen::PrintKontaktList(druckauftrag(optionswort, vorlage), tblQDruck1);
    druckEnde();
}

void TZeigAllKdKontakt1::keyPressEvent(QKeyEvent* e) {
    // Keys of the window itself: only while none of its controls holds the focus.
    const bool selbst = fensterHatFokus();
    // Without the mask, Delete on the number pad would carry a modifier and fail the test below.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (selbst && mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        AdvToolButton6Click();
        return;
    }
    // Compared by key alone, so Shift+A also opens the entry dialog. While the memo or another
    // control has the focus, the letter goes to the base handler instead.
    if (selbst && e->key() == Qt::Key_A) {
        AdvToolButton5Click();
        return;
    }
    Listenfenster::keyPressEvent(e);
}
