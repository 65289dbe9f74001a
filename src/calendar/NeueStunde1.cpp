/*
 * Dialog for creating or changing one day of working hours. The constructor only builds the
 * controls; FormActivate fills them, with the defaults when Tag is 0 and otherwise from the row
 * numbered m_lfdnr. A new start date pulls the end date along through a signal, so code that sets
 * both pickers itself blocks that signal first. OK passes the entries to the stunden functions,
 * which calculate and store them, and the dialog is accepted only when that ends without a
 * database error.
 */
#include "calendar/NeueStunde1.h"

#include "calendar/Zeitregeln.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/KalenderTexte.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include "platform/ui/TimeField.h"
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QDateTimeEdit* zeitpunkt(QWidget* parent, const char* name) {
    // Typed over, a time alone ("15:17") keeps the day; a date and a time set both.
    auto* e = ui::newDateTimeField(parent, name, QStringLiteral("dd.MM.yyyy  HH:mm"));
    e->setCalendarPopup(true);
    e->setMinimumWidth(170);
    return e;
}

// The settings row of the appointment defaults (database A1DAT), on its first row.
bool oeffneStammtermin(db::Table& t) {
    db::Database* d = db::Database::byAlias(QStringLiteral("A1DAT"));
    // A missing or closed A1DAT is answered with false just like an empty table. InitNew then
    // keeps its built-in times, and BtnSp1Click works with empty weekday names.
    if (!d || !d->isOpen()) return false;
    t.setDatabase(d);
    t.setTableName(QStringLiteral("stammtermin"));
    t.open();
    t.first();
    return !t.isEmpty();
}

} // namespace

TNeueStunde1::TNeueStunde1(db::Database& stunden, const QString& tabelle, qint64 lfdnr, QWidget* owner)
    : ui::Form(owner), m_db(stunden), m_tabelle(tabelle), m_lfdnr(lfdnr) {
    setObjectName(QStringLiteral("TNeueStunde1"));
    setWindowTitle(QStringLiteral("Neu"));
    ui::enterAlwaysMovesNext(this);

    AdvDateTimePicker1 = zeitpunkt(this, "AdvDateTimePicker1");
    AdvDateTimePicker2 = zeitpunkt(this, "AdvDateTimePicker2");
    AdvEdit1 = new QLineEdit(QStringLiteral("0"), this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setAlignment(Qt::AlignCenter);
    // The validator limits typing to whole numbers, but an emptied field is still possible.
    // BtnSp1Click hands the text on as it stands, without converting it here.
    AdvEdit1->setValidator(new QIntValidator(0, 9999, AdvEdit1));
    AdvEdit1->setMaximumWidth(90);

    auto* gruppe = new QGroupBox(this);
    gruppe->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    AdvOfficeRadioGroup1 = new QButtonGroup(this);
    auto* raster = new QGridLayout(gruppe);
    static const char* const kArten[] = {"Feiertag", "Urlaub", "Krank", "Fehltag"};
    for (int i = 0; i < 4; ++i) {
        Art[i] = new QRadioButton(QString::fromUtf8(kArten[i]), gruppe);
        Art[i]->setObjectName(QStringLiteral("Art%1").arg(i));
        // The button id is the index in kArten, so art() answers 0 for Feiertag up to 3 for
        // Fehltag. kSpalten in FormActivate has to keep the same order, or a stored row would tick
        // the wrong button.
        AdvOfficeRadioGroup1->addButton(Art[i], i);
        raster->addWidget(Art[i], i / 2, i % 2);
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    ui::keepEnter(Memo1);

    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Anfangszeit"), AdvDateTimePicker1);
    form->addRow(QStringLiteral("Endzeit"), AdvDateTimePicker2);
    form->addRow(QStringLiteral("Pause in Minuten"), AdvEdit1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(gruppe);
    auto* notiz = new QLabel(QStringLiteral("Notiz"), this);
    notiz->setBuddy(Memo1);
    lay->addWidget(notiz);
    lay->addWidget(Memo1, 1);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    resize(420, 420);

    connect(BtnSp1, &QPushButton::clicked, this, &TNeueStunde1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    // Bound to the date alone: a change of the start time on the same day leaves the end
    // untouched.
    connect(AdvDateTimePicker1, &QDateTimeEdit::dateChanged, this, &TNeueStunde1::AdvDateTimePicker1Change);
}

int TNeueStunde1::art() const {
    return AdvOfficeRadioGroup1->checkedId();
}

void TNeueStunde1::setzeArt(int art) {
    // An exclusive group does not let its checked button be unchecked. Lifting the exclusivity for
    // the loop lets -1 clear all four buttons.
    AdvOfficeRadioGroup1->setExclusive(false);
    for (int i = 0; i < 4; ++i)
        Art[i]->setChecked(i == art);
    AdvOfficeRadioGroup1->setExclusive(true);
}

// Prepares the entry for a new row. The pause is not touched here and keeps the 0 given by the
// constructor.
void TNeueStunde1::InitNew() {
    setzeArt(-1);
    QTime anfang(8, 0), ende(17, 0);
    try {
        db::Table t;
        if (oeffneStammtermin(t)) {
            const QTime a = t.fieldByName(QStringLiteral("VorAnfT")).asTime();
            const QTime b = t.fieldByName(QStringLiteral("VorEndT")).asTime();
            // Each time is replaced on its own, so a row with only VorEndT filled still starts at
            // 08:00. Building the time anew from hour, minute and second drops the milliseconds.
            if (a.isValid()) anfang = QTime(a.hour(), a.minute(), a.second());
            if (b.isValid()) ende = QTime(b.hour(), b.minute(), b.second());
        }
    } catch (const db::Error&) {
        // The defaults of a working day stay 08:00 to 17:00.
    }
    const QDate heute = zeitregeln::heute();
    const QSignalBlocker sperre(AdvDateTimePicker1);
    AdvDateTimePicker1->setDateTime(QDateTime(heute, anfang));
    AdvDateTimePicker2->setDateTime(QDateTime(heute, ende));
    Memo1->clear();
}

void TNeueStunde1::FormActivate() {
    if (Tag == 0) {
        InitNew();
    } else {
        try {
            db::Query q;
            q.setDatabase(&m_db);
            q.setSql(QStringLiteral("SELECT * FROM %1 WHERE Lfdnr = :n").arg(db::quoteName(m_tabelle)));
            q.bindValue(QStringLiteral(":n"), m_lfdnr);
            q.open();
            if (!q.isEmpty()) {
                const QSignalBlocker sperre(AdvDateTimePicker1);
                AdvDateTimePicker1->setDateTime(q.fieldByName(QStringLiteral("Anfangszeit")).asDateTime());
                AdvDateTimePicker2->setDateTime(q.fieldByName(QStringLiteral("Endzeit")).asDateTime());
                AdvEdit1->setText(QString::number(q.fieldByName(QStringLiteral("Pause")).asLargeInt()));
                Memo1->setPlainText(q.fieldByName(QStringLiteral("Notiz")).asString());
                int art = -1;
                static const char* const kSpalten[] = {"Feiertag", "Urlaub", "Krank", "Fehltag"};
                // The first column holding 1 or more wins, and the search stops there. A row with
                // both Urlaub and Krank set shows Urlaub (1); a row with none leaves -1, which
                // clears the group.
                for (int i = 0; i < 4 && art < 0; ++i)
                    if (q.fieldByName(QLatin1String(kSpalten[i])).asLargeInt() >= 1) art = i;
                setzeArt(art);
            }
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Datensatz konnte nicht gelesen werden."));
        }
    }
    AdvDateTimePicker1->setFocus();
}

void TNeueStunde1::AdvDateTimePicker1Change() {
    // The end follows the start's day and keeps its own time.
    const QTime zeit = AdvDateTimePicker2->time();
    // With an end of 17:00 on the 3rd, moving the start to the 5th gives an end of 17:00 on the
    // 5th.
    AdvDateTimePicker2->setDateTime(
        QDateTime(AdvDateTimePicker1->date(), QTime(zeit.hour(), zeit.minute(), zeit.second())));
}

void TNeueStunde1::BtnSp1Click() {
    // Without an open database holding Personen the dialog gives up and closes unsaved, whereas a
    // failed store further down leaves it open.
    if (!m_db.isOpen() || !m_db.tableExists(QStringLiteral("Personen"))) {
        ShowHinweis(QStringLiteral("Datei Personen nicht gefunden"));
        reject();
        return;
    }
    stunden::Eingabe e;
    e.start = AdvDateTimePicker1->dateTime();
    e.ende = AdvDateTimePicker2->dateTime();
    // The pickers show the order that is stored.
    if (e.ende.moment() < e.start.moment()) {
        // Only the pickers are swapped here; e keeps the order as entered and goes to berechne
        // that way. An entry from 17:00 to 08:00 on one day is shown as 08:00 to 17:00. The
        // blocker keeps the first assignment from moving the end's date.
        const QSignalBlocker sperre(AdvDateTimePicker1);
        AdvDateTimePicker1->setDateTime(e.ende.toDateTime());
        AdvDateTimePicker2->setDateTime(e.start.toDateTime());
    }
    e.pause = AdvEdit1->text();
    e.art = art();
    e.notiz = Memo1->toPlainText();
    try {
        db::Table termin;
        const bool namen = oeffneStammtermin(termin);
        // The function handed over reads from termin by reference, so the table has to stay open
        // until berechne returns. Without a settings row the name stays empty.
        const stunden::Tageswerte w = stunden::berechne(e, [&](int tag) {
            QString name;
            if (namen) GetWochentagLang(termin, tag, name);
            return name;
        });
        const stunden::Stamm stamm = stunden::leseStamm(m_db);
        // Tag 0 passes 0 in place of a row number, other modes pass the number of the row being
        // changed. The answer is kept for gespeichert().
        m_gespeichert = stunden::speichere(m_db, m_tabelle, stamm, w, Tag == 0 ? 0 : m_lfdnr);
    } catch (const db::Error& fehler) {
        // The entries stay in the dialog for another try.
        zeigeDbFehler(fehler, QStringLiteral("Der Datensatz wurde nicht gespeichert."));
        return;
    }
    accept();
}
