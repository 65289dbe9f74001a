/*
 * Lists the rows of "Personen" in a grid, from which a person can be added, edited, deleted or
 * activated, or the standard file chosen. A small second dialog takes the data of one person; the
 * caller sets its Tag before showing it, 0 for a new person and 1 for an existing one. Checks on
 * new entries and all writes go through the functions in namespace stunden, and after adding,
 * editing or deleting, neuLesen brings tblDatei4 and the grid up to date. The list window closes
 * with Accepted only after the active person or the standard file was really changed; "Ende"
 * closes it with Rejected.
 */
#include "calendar/Personenverwaltung1.h"

#include "calendar/Stunden.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both the add and the edit handler hand this one pointer to ModalFenster together with the dialog
// they create.
TPersonBearbeiten1* PersonBearbeiten1 = nullptr;

// breite counts characters, not pixels, and QLineEdit applies the limit to setText as well as to
// typing.
QLineEdit* feld(QWidget* parent, const char* name, int breite) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(breite);
    return e;
}

} // namespace

// ---- person dialog

TPersonBearbeiten1::TPersonBearbeiten1(db::Database& stunden, qint64 nummer, QWidget* owner)
    : ui::Form(owner), m_db(stunden), m_nummer(nummer) {
    setObjectName(QStringLiteral("TPersonBearbeiten1"));
    setWindowTitle(QStringLiteral("Personenverwaltung"));
    ui::enterAlwaysMovesNext(this);
    // Nine characters, sign included, allow values from -99999999 to 999999999, so the toLongLong
    // calls on this text cannot overflow.
    AdvEdit3 = feld(this, "AdvEdit3", 9);
    AdvEdit3->setAlignment(Qt::AlignCenter);
    // Digits with a sign: a negative number is typed to be refused with its message.
    AdvEdit3->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), AdvEdit3));
    AdvEdit3->setMaximumWidth(110);
    AdvEdit1 = feld(this, "AdvEdit1", 60);
    AdvEdit2 = feld(this, "AdvEdit2", 40);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nummer"), AdvEdit3);
    form->addRow(QStringLiteral("Name"), AdvEdit1);
    form->addRow(QStringLiteral("Vorname"), AdvEdit2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    resize(400, 170);
    connect(BtnSp1, &QPushButton::clicked, this, &TPersonBearbeiten1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the fields according to Tag. This cannot be done in the constructor, because the caller
// sets Tag only after the dialog has been created.
void TPersonBearbeiten1::FormActivate() {
    if (Tag != 0) {
        QString name, vorname;
        try {
            // If this query throws, both texts stay empty; if the next one does, the name is kept.
            // After the message the fields show whatever was read, and BtnSp1Click refuses to save
            // while one of the two is blank.
            const QVariant n =
                m_db.scalar(QStringLiteral("SELECT Name FROM \"Personen\" WHERE Nummer = ?"), {}, {m_nummer});
            name = n.toString();
            vorname = m_db.scalar(QStringLiteral("SELECT Vorname FROM \"Personen\" WHERE Nummer = ?"), {},
                                  {m_nummer})
                          .toString();
        } catch (const db::Error& e) {
            zeigeDbFehler(e);
        }
        AdvEdit3->setText(QString::number(m_nummer));
        AdvEdit1->setText(name);
        AdvEdit2->setText(vorname);
        // The number identifies the row and stays fixed while editing. Saving uses m_nummer, not
        // the text of this field.
        AdvEdit3->setReadOnly(true);
        AdvEdit3->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
        AdvEdit2->setFocus();
    } else {
        AdvEdit3->clear();
        AdvEdit1->clear();
        AdvEdit2->clear();
        AdvEdit3->setReadOnly(false);
        AdvEdit3->setStyleSheet(QString());
        AdvEdit3->setFocus();
    }
}

// Discards a refused entry and puts the cursor there for a new one; the other fields keep their
// text.
void TPersonBearbeiten1::leere(QLineEdit* f) {
    f->clear();
    f->setFocus();
}

// Checks first, then writes, and reaches accept() only when the write did not throw.
// SpBtnNewDay1Click relies on this: after Accepted it takes the number in AdvEdit3 as that of a
// stored person.
void TPersonBearbeiten1::BtnSp1Click() {
    using stunden::Pruefung;
    const QString name = AdvEdit1->text(), vorname = AdvEdit2->text(), nummerText = AdvEdit3->text();
    Pruefung p;
    try {
        // An existing person needs only the two names checked, since the number cannot change.
        // trimmed() serves the test alone: three blanks count as empty, while " abc" is passed on
        // to be stored with its leading blank.
        if (Tag != 0) {
            p = name.trimmed().isEmpty()      ? Pruefung::NameLeer
                : vorname.trimmed().isEmpty() ? Pruefung::VornameLeer
                                              : Pruefung::Ok;
        } else {
            // The validator also lets an empty text and a lone "-" through, so the number is
            // handed over as text and not yet converted.
            p = stunden::pruefeNeu(m_db, nummerText, name, vorname);
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Personen konnten nicht gelesen werden."));
        return;
    }
    switch (p) {
    case Pruefung::NameLeer:
        ShowHinweis(QStringLiteral("...ein Name muss angegeben werden..."));
        leere(AdvEdit1);
        return;
    case Pruefung::VornameLeer:
        ShowHinweis(QStringLiteral("...ein Vorname muss angegeben werden..."));
        leere(AdvEdit2);
        return;
    // The one refusal without a message: the field is just emptied and focused.
    case Pruefung::NummerUngueltig:
        leere(AdvEdit3);
        return;
    case Pruefung::NummerNichtPositiv:
        ShowHinweis(QStringLiteral("...Nummer muss grösser Null sein..."));
        leere(AdvEdit3);
        return;
    case Pruefung::NummerVorhanden:
        ShowHinweis(QStringLiteral("...Nummer ") + nummerText + QStringLiteral(" ist schon vorhanden..."));
        leere(AdvEdit3);
        return;
    // Unlike the other refusals this one ends the dialog. The caller gets Rejected, so no number
    // is taken over and the list goes back to its first row.
    case Pruefung::TabelleVorhanden:
        ShowHinweis(QStringLiteral("Datei ") + stunden::tabellenname(nummerText.trimmed().toLongLong()) +
                    QStringLiteral(" ist schon vorhanden.\n"));
        reject();
        return;
    case Pruefung::Ok:
        break;
    }
    try {
        if (Tag != 0)
            stunden::aendere(m_db, m_nummer, name, vorname);
        else
            stunden::legeAn(m_db, nummerText.trimmed().toLongLong(), name, vorname);
    } catch (const db::Error& e) {
        // Neither the row nor the table is left behind; the entries stay for another try.
        zeigeDbFehler(e, Tag != 0 ? QStringLiteral("Die Person wurde nicht geändert.")
                                  : QStringLiteral("Die Person wurde nicht angelegt."));
        return;
    }
    accept();
}

// ---- persons window

TPersonenverwaltung1::TPersonenverwaltung1(db::Database& stunden, QWidget* owner)
    : ui::Form(owner), m_db(stunden) {
    setObjectName(QStringLiteral("TPersonenverwaltung1"));
    setWindowTitle(QStringLiteral("Personenverwaltung"));
    // setWindowFlags replaces the whole set, so every wanted title bar button has to be named;
    // minimise is not among them.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    tblDatei4.setObjectName(QStringLiteral("tblDatei4"));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvToolBar1"));
    SpBtnTerminEnde1 = ui::barButton(leiste, "SpBtnTerminEnde1", "ende", "Ende", "Ende");
    SpBtnNewDay1 = ui::barButton(leiste, "SpBtnNewDay1", "neu", "Neu", "neue Daten eingeben");
    SpBtnEdit1 = ui::barButton(leiste, "SpBtnEdit1", "aendern", "Ändern", "aktuellen Datensatz bearbeiten");
    SpBtnDel1 = ui::barButton(leiste, "SpBtnDel1", "loeschen", "Löschen", "aktuellen Datensatz löschen");
    SpBtnAktiv1 = ui::barButton(leiste, "SpBtnAktiv1", "person", "Aktivieren", "aktuelle Person aktivieren");
    SpeedButton1 = ui::barButton(leiste, "SpeedButton1", "oeffnen", "Standard", "Standarddatei auswählen");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SpBtnNewDay1, SpBtnEdit1, SpBtnDel1, SpBtnAktiv1, SpeedButton1})
        l->addWidget(b);
    // The stretch sets "Ende" apart at the far end of the bar, away from the buttons that work on
    // persons.
    l->addStretch();
    l->addWidget(SpBtnTerminEnde1);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QList<grid::Column> spalten;
    for (auto [feldname, breite] :
         {std::pair{"Nummer", 90}, std::pair{"Name", 200}, std::pair{"Vorname", 180}}) {
        grid::Column c{QString::fromLatin1(feldname)};
        c.width = breite;
        c.headerAlignment = Qt::AlignCenter;
        spalten << c;
    }
    DBGrid1->setColumns(spalten);
    DBGrid1->setEmptyText(QStringLiteral("<...keine Daten vorhanden...>"));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setFindPanelVisible(true);
    DBGrid1->setFindInfoText(QStringLiteral("Text zur Suche mit Eingabetaste abschließen..."));
    DBGrid1->setAutoSortQuery(true);
    // Vorname is the last column and takes up the remaining width, so its 180 above is only a
    // starting value.
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->view()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    resize(640, 440);

    connect(SpBtnTerminEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpBtnNewDay1, &QToolButton::clicked, this, &TPersonenverwaltung1::SpBtnNewDay1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TPersonenverwaltung1::SpBtnEdit1Click);
    connect(SpBtnDel1, &QToolButton::clicked, this, &TPersonenverwaltung1::SpBtnDel1Click);
    connect(SpBtnAktiv1, &QToolButton::clicked, this, &TPersonenverwaltung1::SpBtnAktiv1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPersonenverwaltung1::SpeedButton1Click);
    // Requests from the grid itself run the same handlers as the buttons. They do not pass through
    // the enabled state of a button, which is why the handlers test for an open dataset or a
    // current row themselves. Activating a row makes that person active; it does not open the edit
    // dialog.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TPersonenverwaltung1::SpBtnNewDay1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TPersonenverwaltung1::SpBtnDel1Click);
    connect(DBGrid1, &grid::DataGrid::rowActivated, this, &TPersonenverwaltung1::SpBtnAktiv1Click);
}

// Closes the dataset before giving it database and SQL, so running this again starts afresh. When
// opening fails the window stays up with an empty grid: hatZeilen() is then false, which disables
// the buttons that need a row, and "Neu" returns at once because the dataset is not active.
void TPersonenverwaltung1::FormActivate() {
    try {
        tblDatei4.close();
        tblDatei4.setDatabase(&m_db);
        tblDatei4.setSql(QStringLiteral("SELECT * FROM \"Personen\""));
        tblDatei4.open();
        tblDatei4.first();
    } catch (const db::Error&) {
        ShowHinweis(QStringLiteral("Datei Personen nicht gefunden"));
    }
    DBGrid1->setDataSet(tblDatei4.active() ? &tblDatei4 : nullptr);
    DBGrid1->setSort(QStringLiteral("Nummer"), Qt::AscendingOrder);
    UpdateButtons(hatZeilen());
    DBGrid1->view()->setFocus();
}

// QDialog sends accept, reject and the close button through done, so the clean-up belongs here.
// The grid is detached first and so does not hold the dataset while it is being closed.
void TPersonenverwaltung1::done(int r) {
    DBGrid1->setDataSet(nullptr);
    tblDatei4.close();
    ui::Form::done(r);
}

// Key presses go to the focused view and not to the window, hence the filter. A and Shift+A open
// the edit dialog, while Ctrl+A and Alt+A pass on as usual. Returning true keeps the letter from
// the view, which would otherwise use it for its keyboard search.
bool TPersonenverwaltung1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_A && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            SpBtnEdit1Click();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// Only these three need a current row; "Neu", "Standard" and "Ende" stay usable with an empty
// list.
void TPersonenverwaltung1::UpdateButtons(bool zeilen) {
    SpBtnEdit1->setEnabled(zeilen);
    SpBtnDel1->setEnabled(zeilen);
    SpBtnAktiv1->setEnabled(zeilen);
}

// The order matters: isEmpty() is asked only of an open dataset.
bool TPersonenverwaltung1::hatZeilen() {
    return tblDatei4.active() && !tblDatei4.isEmpty();
}

// Returns 0 without a row, but also for a row whose Nummer is 0; a caller that must tell them
// apart asks hatZeilen() too.
qint64 TPersonenverwaltung1::aktuelleNummer() {
    if (!hatZeilen()) return 0;
    return tblDatei4.fieldByName(QStringLiteral("Nummer")).asLargeInt();
}

// Reads the database on each call, so it can throw db::Error and is called inside a try block.
// SpeedButton1Click takes 0 to mean that the standard file is active.
qint64 TPersonenverwaltung1::aktiveNummer() {
    return stunden::leseStamm(m_db).nummer;
}

// Rereads the rows and places the cursor: 7 goes to person 7, 0 to the first row. The buttons are
// not touched, so a caller that may have changed the number of rows calls UpdateButtons
// afterwards.
void TPersonenverwaltung1::neuLesen(qint64 aufNummer) {
    if (tblDatei4.active()) {
        tblDatei4.refresh();
        if (aufNummer > 0)
            tblDatei4.locate(QStringLiteral("Nummer"), aufNummer);
        else
            tblDatei4.first();
    }
    update();
    DBGrid1->view()->setFocus();
}

void TPersonenverwaltung1::SpBtnNewDay1Click() {
    if (!tblDatei4.active()) return;
    qint64 neu = 0;
    {
        ModalFenster<TPersonBearbeiten1> dlg(PersonBearbeiten1, new TPersonBearbeiten1(m_db, 0, this));
        dlg->Tag = 0;
        dlg->setWindowTitle(QStringLiteral("neuer Eintrag"));
        // dlg is tested again once zeige() has returned, before the field is read. After a
        // cancelled dialog neu stays 0.
        if (dlg.zeige() == QDialog::Accepted && dlg) neu = dlg->AdvEdit3->text().trimmed().toLongLong();
    }
    neuLesen(neu);
    UpdateButtons(hatZeilen());
}

void TPersonenverwaltung1::SpBtnEdit1Click() {
    const qint64 nummer = aktuelleNummer();
    // A number of 0 alone does not stop the edit, since a row may hold that value; only a missing
    // row does.
    if (nummer == 0 && !hatZeilen()) return;
    {
        ModalFenster<TPersonBearbeiten1> dlg(PersonBearbeiten1, new TPersonBearbeiten1(m_db, nummer, this));
        dlg->Tag = 1;
        dlg->setWindowTitle(QStringLiteral("Eintrag Bearbeiten"));
        dlg.zeige();
    }
    // Editing neither adds nor removes a row, so the cursor returns to the same person and the
    // buttons keep their state.
    neuLesen(nummer);
}

void TPersonenverwaltung1::SpBtnDel1Click() {
    if (!hatZeilen()) return;
    const qint64 nummer = aktuelleNummer();
    try {
        // The active person is refused before the question is asked; another person or the
        // standard file has to be made active first.
        if (nummer == aktiveNummer()) {
            ShowHinweis(QStringLiteral("...die Person ist aktuell aktiv und kann nicht gelöscht werden..."));
            DBGrid1->view()->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    if (!ui::confirmDestructive(
            QStringLiteral("aktuelle Persion wirklich löschen?...\n\n\t\tHinweis\nes werden "
                           "auch alle zugehörigen Stundendaten gelöscht!\n")))
        return;
    try {
        stunden::loesche(m_db, nummer);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Person %1 wurde nicht gelöscht.").arg(nummer));
    }
    // Runs after a failed delete as well, so the list shows what the table now holds, starting at
    // the first row.
    neuLesen(0);
    UpdateButtons(hatZeilen());
}

void TPersonenverwaltung1::SpBtnAktiv1Click() {
    if (!hatZeilen()) return;
    const qint64 nummer = aktuelleNummer();
    try {
        if (nummer == aktiveNummer()) {
            ShowHinweis(QStringLiteral("...die Person ist zur Zeit aktiv..."));
            DBGrid1->view()->setFocus();
            return;
        }
        // Number and both names come from the same current row, as nothing moves the cursor in
        // between. If this throws, the window stays open for another try.
        stunden::aktiviere(m_db, nummer, tblDatei4.fieldByName(QStringLiteral("Name")).asString(),
                           tblDatei4.fieldByName(QStringLiteral("Vorname")).asString());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Person wurde nicht aktiviert."));
        return;
    }
    accept();
}

// Works without any row, because the standard file does not depend on the list. If it is already
// active, the user gets a message and the window stays open.
void TPersonenverwaltung1::SpeedButton1Click() {
    try {
        if (aktiveNummer() == 0) {
            ShowHinweis(QStringLiteral("...die Person/Datei ist zur Zeit aktiv..."));
            DBGrid1->view()->setFocus();
            return;
        }
        stunden::waehleStandard(m_db);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Standarddatei wurde nicht ausgewählt."));
        return;
    }
    accept();
}
