/*
 * Edits the resubmission of one address: date, time, reason, done mark and a longer text.
 * FormActivate fills the controls from the address row in DM1->tblQAdresse1 and from a supplement
 * row in tblTable1, BtnSp1Click writes both back, and FormClose brings WVLDa into line and closes
 * the supplement table. The address query is shared with the rest of the program, so its cursor
 * may have moved between these steps; aufAdresse is called again before a row is written. m_lfdnr
 * is the key of the address row, m_nummer the link number of the supplement row, and 0 means none
 * for both.
 */
#include "records/WVorlage1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"

#include "platform/ui/TimeField.h"
#include "platform/ui/UnsavedInput.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "records/Wiedervorlage.h"

namespace {

// The time of day to the whole second, as it is stored.
QTime ganzeSekunde(const QTime& t) {
    // 10:30:15.750 becomes 10:30:15, and an invalid time becomes midnight.
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

} // namespace

TWVorlage1::TWVorlage1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_adr1(adr1Lfdnr), m_lfdnr(lfdnr > 0 ? lfdnr : 0) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("WVorlage1"));
    setWindowTitle(QStringLiteral("Wiedervorlage"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    cxDateEdit1 = ui::newDateField(panel, QStringLiteral("cxDateEdit1"));
    DateTimePicker1 = ui::newTimeField(panel, "DateTimePicker1", QStringLiteral("HH:mm:ss"));
    AdvEdit1 = new QLineEdit(panel);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(80);
    Button1 = new QToolButton(panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("..."));
    Button1->setToolTip(QStringLiteral("Grundvorgabe"));
    ui::sideButton(Button1, QStringLiteral("Grund aus der Vorgabe wählen"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("erledigt"), panel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo instead of being typed into it, which keeps the controls after it within
    // reach of the keyboard.
    Memo1->setTabChangesFocus(true);

    auto label = [panel](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(buddy);
        return l;
    };
    auto* g = new QGridLayout(panel);
    g->addWidget(label("Datum", cxDateEdit1), 0, 0);
    g->addWidget(cxDateEdit1, 0, 1);
    g->addWidget(label("Zeit", DateTimePicker1), 0, 2, Qt::AlignRight);
    g->addWidget(DateTimePicker1, 0, 3);
    g->addWidget(label("Grund", AdvEdit1), 1, 0);
    auto* grund = new QHBoxLayout;
    grund->setSpacing(2);
    grund->addWidget(AdvEdit1, 1);
    grund->addWidget(Button1);
    g->addLayout(grund, 1, 1, 1, 4);
    g->addWidget(cxCheckBox1, 2, 1, 1, 3);
    g->addWidget(label("Text", Memo1), 3, 0, Qt::AlignTop);
    g->addWidget(Memo1, 3, 1, 1, 4);
    g->setColumnStretch(4, 1);
    g->setRowStretch(3, 1);

    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    BtnTermin1 = ui::button(QStringLiteral("&Terminplaner"), QStringLiteral("BtnTermin1"), this);
    // Inactive until the appointment dialog is there.
    BtnTermin1->setEnabled(Fensterregister::instanz().contains(QStringLiteral("TNewTgDaten12")));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    knoepfe->insertWidget(0, BtnTermin1);
    lay->addLayout(knoepfe);
    resize(560, 400);

    ui::tabOrderAsLaidOut(this);
    // Enter moves on in the one-line controls (it presses the "..."); the memo takes it as a new line.
    for (QWidget* w : std::initializer_list<QWidget*>{cxDateEdit1, DateTimePicker1, AdvEdit1, cxCheckBox1})
        ui::enterAlwaysMovesNext(w);

    connect(BtnSp1, &QPushButton::clicked, this, &TWVorlage1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QToolButton::clicked, this, &TWVorlage1::Button1Click);
    connect(BtnTermin1, &QPushButton::clicked, this, &TWVorlage1::BtnTermin1Click);
}

// The list stands on the address row the dialog opened for.
bool TWVorlage1::aufAdresse() {
    // Answers false when the query is closed or empty or no longer holds the key. The search runs
    // only when the cursor has left the row, and when it succeeds it moves the shared cursor for
    // everyone who uses this query.
    db::Query& q = DM1->tblQAdresse1;
    if (!q.active() || q.isEmpty()) return false;
    if (q.currentKey() == m_lfdnr) return true;
    return q.findKey(m_lfdnr);
}

// Once: a pick list closing over the dialog must not refill the user's input.
void TWVorlage1::FormActivate() {
    Memo1->clear();
    db::Query& q = DM1->tblQAdresse1;
    // The list stands on the address handed in; one it does not hold is not edited.
    if (m_lfdnr && !aufAdresse()) m_lfdnr = 0;
    // Closed first, because the table name is about to change; for a file "adr" it becomes
    // "adrzu".
    tblTable1.close();
    tblTable1.setDatabaseName(QStringLiteral("NEBENDAT"));
    tblTable1.setTableName(m_datei + QStringLiteral("zu"));
    try {
        tblTable1.open();
    } catch (const db::Error& e) {
        // Without the supplement table nothing is stored: the text would go missing there.
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlage kann nicht bearbeitet werden."));
        // Queued, so that the dialog is closed from the event loop and not in the middle of its
        // own activation.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    try {
        // The supplement row hangs off the address's link number, as every other reader finds it.
        m_nummer = !m_lfdnr ? 0 : m_adr1 >= 1 ? m_adr1 : wiedervorlage::zusatzNummer(q);
        // A successful locate also puts tblTable1 on the row from which the memo is filled below.
        // m_gefunden can only be true when an address is set, so the reads from the query in that
        // branch have their row.
        m_gefunden = m_nummer >= 1 && tblTable1.locate(QStringLiteral("Adr1Lfdnr"), m_nummer);
        const QString grund = m_lfdnr ? q.fieldByName(QStringLiteral("WVLGrund")).asString() : QString();
        AdvEdit1->setText(grund);
        if (m_gefunden) {
            cxDateEdit1->setValue(q.fieldByName(QStringLiteral("ADKontakt")).asDate());
            // An empty reason means there is no resubmission to continue, so the current time is
            // offered instead of the stored one.
            DateTimePicker1->setTime(grund.isEmpty() ? ganzeSekunde(QTime::currentTime())
                                                     : q.fieldByName(QStringLiteral("WVLZeit")).asTime());
            // WVLGrund means two things: in the supplement table it holds the long memo text, in
            // the address row the one-line reason.
            Memo1->setPlainText(tblTable1.fieldByName(QStringLiteral("WVLGrund")).asString());
            cxCheckBox1->setChecked(q.fieldByName(QStringLiteral("Erledigt")).asBoolean());
        } else {
            // Without a supplement row the proposal is today at 10:00, not done; a reason stored
            // with the address is still shown.
            cxDateEdit1->setValue(QDate::currentDate());
            DateTimePicker1->setTime(QTime(10, 0));
            cxCheckBox1->setChecked(false);
        }
        // This overrides the stored date set above: a resubmission without a reason starts from
        // today.
        if (grund.isEmpty()) cxDateEdit1->setValue(QDate::currentDate());
    } catch (const db::Error&) {
        // After a failed read the date is still today; controls filled before the error keep their
        // contents.
        cxDateEdit1->setValue(QDate::currentDate());
    }
    cxDateEdit1->setFocus();
}

void TWVorlage1::BtnSp1Click() {
    // A date still being typed is not yet the field's value. It is committed first, and if that
    // fails the dialog stays open with nothing written.
    if (cxDateEdit1->isTyping() && !cxDateEdit1->commitTyped()) return;
    // A single blank counts as a reason.
    if (AdvEdit1->text().isEmpty()) {
        AdvEdit1->clear();
        AdvEdit1->setFocus();
        return;
    }
    // Read once, so that the address row and the supplement row get the same time.
    const QTime zeit = ganzeSekunde(DateTimePicker1->time());
    try {
        db::Query& q = DM1->tblQAdresse1;
        // Other code may have moved the shared cursor since opening, and editing without this
        // check could hit another address. The throw leads to the same message as a database error
        // and leaves the dialog open with the input intact.
        if (!aufAdresse()) throw db::Error(QStringLiteral("Die Adresse ist nicht mehr vorhanden."));
        {
            // The braces end this guard before the one for the supplement table is created.
            db::EditGuard b(q);
            q.fieldByName(QStringLiteral("ADKontakt")).setAsDate(cxDateEdit1->value());
            q.fieldByName(QStringLiteral("WVLGrund")).setAsString(AdvEdit1->text());
            q.fieldByName(QStringLiteral("WVLNotiz")).setAsString(Memo1->toPlainText());
            q.fieldByName(QStringLiteral("WVLZeit")).setValue(zeit);
            q.fieldByName(QStringLiteral("Erledigt")).setAsBoolean(cxCheckBox1->isChecked());
            b.post();
        }
        // Without a link number there is no supplement row to attach; the memo text is then kept
        // in WVLNotiz of the address row alone.
        if (m_nummer >= 1) {
            // The row found on opening may have gone meanwhile: then it is created again.
            const bool da = m_gefunden && tblTable1.locate(QStringLiteral("Adr1Lfdnr"), m_nummer);
            db::EditGuard b(tblTable1, da ? db::EditGuard::Modify : db::EditGuard::Insert);
            // A new row gets the link number in both key fields, 40 in each for link number 40; an
            // existing row keeps its keys.
            if (!da) {
                tblTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).setAsInteger(m_nummer);
                tblTable1.fieldByName(QStringLiteral("ALfdnr")).setAsInteger(m_nummer);
            }
            tblTable1.fieldByName(QStringLiteral("WVLGrund")).setAsString(Memo1->toPlainText());
            tblTable1.fieldByName(QStringLiteral("Zeit")).setValue(zeit);
            b.post();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Wiedervorlage konnte nicht gespeichert werden."));
        return;
    }
    accept();
}

void TWVorlage1::Button1Click() {
    // The list of reasons opens its table itself, sorted by text.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    aufruf.caption = QStringLiteral("Wiedervorlagegrundauswahl");
    aufruf.tabelle = QStringLiteral("WVLWahl");
    // Cleared before the list opens, so that an empty text afterwards means nothing was picked and
    // the reason already typed is kept.
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("TGrundWahl2"), aufruf);
    if (!AuswahlText.isEmpty()) AdvEdit1->setText(AuswahlText);
    AdvEdit1->setFocus();
}

void TWVorlage1::BtnTermin1Click() {
    // Committed as in BtnSp1Click, so that the appointment gets the date the user sees.
    if (cxDateEdit1->isTyping() && !cxDateEdit1->commitTyped()) return;
    // The appointment starts as the resubmission stands in the dialog, for the address's customer.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    aufruf.caption = QStringLiteral("neuer Wiedervorlagetermin");
    aufruf.tag = 2;
    aufruf.datei = m_datei;
    // The appointment window is told -1 for no address, unlike this dialog, which uses 0.
    aufruf.lfdnr = m_lfdnr ? m_lfdnr : -1;
    QString kdNr;
    try {
        if (m_lfdnr && aufAdresse()) kdNr = DM1->tblQAdresse1.fieldByName(QStringLiteral("KdNr")).asString();
    } catch (const db::Error&) {
        // Without the address the appointment has no customer number.
    }
    // These are the values standing in the controls, saved or not, and nothing is read back from
    // the appointment window here.
    aufruf.werte = {{QStringLiteral("Grund"), AdvEdit1->text()},
                    {QStringLiteral("Notiz"), Memo1->toPlainText()},
                    {QStringLiteral("Datum"), cxDateEdit1->value()},
                    {QStringLiteral("Zeit"), ganzeSekunde(DateTimePicker1->time())},
                    {QStringLiteral("KdNr"), kdNr}};
    Fensterregister::instanz().zeige(QStringLiteral("TNewTgDaten12"), aufruf);
}

void TWVorlage1::done(int r) {
    // FormClose runs before the base class ends the dialog, for OK and cancel alike.
    FormClose();
    ui::Form::done(r);
}

void TWVorlage1::FormClose() {
    // Makes a second call harmless to the data: WVLDa is written and the table closed at most once
    // per dialog.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // WVLDa follows the stored reason, however the dialog closes.
    try {
        db::Query& q = DM1->tblQAdresse1;
        // The reason is read from the row and not from the control: after OK it is the new text,
        // after a cancel the one stored before.
        if (m_lfdnr && aufAdresse()) {
            db::EditGuard b(q);
            q.fieldByName(QStringLiteral("WVLDa"))
                .setAsBoolean(!q.fieldByName(QStringLiteral("WVLGrund")).asString().isEmpty());
            b.post();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    // Outside the try block, so the supplement table is closed even when WVLDa could not be
    // written or no address was set.
    CloseTabelle(tblTable1);
}
