/*
 * Shows stored mail settings one at a time and lets the user enter, change, delete or take over
 * one. The cursor of m_mail is the shared state: the navigator moves it, the panel draws the row
 * under it, and the buttons act on that row. After a move, an entry or a deletion, zeige has to
 * run, since the panel holds copies of the values and does not follow the table by itself. Taking
 * over passes the current row to maileinstellung::uebernehme, which works on the database of
 * m_lokal, and closes the form.
 */
#include "exchange/EMailEVw1.h"

#include "core/DbFehler.h"
#include "exchange/EMailEinstNAe1.h"
#include "exchange/MailEinstellungen.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kKeine = QStringLiteral("...keine Einstellungen vorhanden...");

using ui::info;

// A flag shown, not changed (the values are changed in the entry dialog): neither a click nor the space bar
// toggles it, yet Tab reaches it, so that a screen reader reads it.
class AnzeigeHaken : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt asks this before it reacts to a mouse press. With false for each position, the state
    // changes only through setChecked.
    bool hitButton(const QPoint&) const override { return false; }
    // Accepting the key without acting on it also keeps it from travelling on to the parent
    // widget. Other keys, Tab among them, go the usual way.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select)
            e->accept();
        else
            QCheckBox::keyPressEvent(e);
    }
    // Swallows the release as well, so the base class sees neither half of the keystroke.
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select)
            e->accept();
        else
            QCheckBox::keyReleaseEvent(e);
    }
};

} // namespace

MailEinstellungAnzeige::MailEinstellungAnzeige(QWidget* parent, bool pauseAlsDrehfeld) : QWidget(parent) {
    setObjectName(QStringLiteral("Einstellungsanzeige"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    // Slot 0 is unused, so that the index equals the number in the object names, DBAdvEdit1 to
    // DBAdvEdit9. The order has to match the assignments in zeige.
    const char* labels[] = {nullptr,
                            "SMTP-Serveradresse",
                            "Serverport",
                            "Benutzername",
                            "Absender",
                            "Passwort",
                            "Absendername",
                            "alternative Briefanrede",
                            "Pause in Sekunden",
                            "Proxy Port"};
    // Values are shown, not edited: the window's colour behind them, and a click sets no caret. Tab still
    // reaches them, so that a screen reader reads each value with its label.
    const auto nurAnzeige = [this](QWidget* w, QLabel* label) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        w->setPalette(p);
        w->setFocusPolicy(Qt::TabFocus);
        label->setBuddy(w);
    };
    // Grid row, counted on through both loops: the nine values take rows 0 to 8, the four flags
    // rows 9 to 12.
    int zeile = 0;
    for (int i = 1; i <= 9; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        g->addWidget(label, zeile, 0);
        // In this case DBAdvEdit[8] gets no widget. Code that fills the pause therefore has to
        // test DBSpinEdit1 first, as zeige does.
        if (i == 8 && pauseAlsDrehfeld) {
            DBSpinEdit1 = new QSpinBox(this);
            DBSpinEdit1->setObjectName(QStringLiteral("DBSpinEdit1"));
            // The spin box clamps what it is given: a stored pause of 1200 would be shown as 999.
            DBSpinEdit1->setRange(0, 999);
            DBSpinEdit1->setReadOnly(true);
            DBSpinEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
            nurAnzeige(DBSpinEdit1, label);
            g->addWidget(DBSpinEdit1, zeile++, 1);
            continue;
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBAdvEdit%1").arg(i));
        e->setReadOnly(true);
        e->setMinimumWidth(280);
        nurAnzeige(e, label);
        DBAdvEdit[i] = e;
        g->addWidget(e, zeile++, 1);
    }
    const char* haken[] = {nullptr, "vorm Versenden nachfragen", "Server erfordert Authentifizierung",
                           "SSL/TLS", "Meldung nach dem Versenden zeigen"};
    for (int i = 1; i <= 4; ++i) {
        auto* c = new AnzeigeHaken(QString::fromUtf8(haken[i]), this);
        c->setObjectName(QStringLiteral("cxDBCheckBox%1").arg(i));
        // Done here and not through nurAnzeige, because a check box carries its own text and has
        // no label to be tied to.
        QPalette p = c->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        c->setPalette(p);
        c->setFocusPolicy(Qt::TabFocus);
        cxDBCheckBox[i] = c;
        g->addWidget(c, zeile++, 1);
    }
}

// Draws the current row of z. If the table is closed or empty, no field is read: the texts become
// empty, the spin box shows 0 and the flags are unchecked.
void MailEinstellungAnzeige::zeige(db::DataSet& z) {
    const bool da = z.active() && !z.isEmpty();
    auto text = [&](const char* f) { return da ? z.fieldByName(QLatin1String(f)).asString() : QString(); };
    // A null number gives an empty text, so that it can be told from a stored 0. The spin box has
    // no empty state and gets asInteger instead.
    auto zahl = [&](const char* f) {
        if (!da || z.fieldByName(QLatin1String(f)).isNull()) return QString();
        return QString::number(z.fieldByName(QLatin1String(f)).asLargeInt());
    };
    DBAdvEdit[1]->setText(text("ServerAdr"));
    DBAdvEdit[2]->setText(zahl("ServerPort"));
    DBAdvEdit[3]->setText(text("Benutzername"));
    DBAdvEdit[4]->setText(text("Absender"));
    DBAdvEdit[5]->setText(da ? maileinstellung::passwortMaske(z) : QString());
    DBAdvEdit[6]->setText(text("Absendername"));
    DBAdvEdit[7]->setText(text("ABAnrede"));
    if (DBSpinEdit1)
        DBSpinEdit1->setValue(da ? z.fieldByName(QStringLiteral("PiS")).asInteger() : 0);
    else
        DBAdvEdit[8]->setText(zahl("PiS"));
    DBAdvEdit[9]->setText(zahl("iPPort"));
    // Same order as the captions in the constructor: flag 2, SAuth, belongs to the box about
    // authentication. Reordering one list alone would put values beside the wrong text.
    const char* flags[] = {nullptr, "beMSDlg", "SAuth", "bSSL", "ShowMessage"};
    for (int i = 1; i <= 4; ++i)
        cxDBCheckBox[i]->setChecked(da && z.fieldByName(QLatin1String(flags[i])).asBoolean());
}

// Both tables are kept as references, so they have to outlive the form.
TEMailEVw1::TEMailEVw1(db::Table& a1eMail, db::Table& eMailLokal, QWidget* owner)
    : ui::Form(owner), m_mail(a1eMail), m_lokal(eMailLokal) {
    setObjectName(QStringLiteral("EMailEVw1"));
    setWindowTitle(QStringLiteral("eMail-Einstellungsverwaltung"));
    auto* lay = new QVBoxLayout(this);
    Anzeige = new MailEinstellungAnzeige(this, true);
    lay->addWidget(Anzeige);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    auto navKnopf = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(DBNavigator1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setMinimumWidth(36);
        nav->addWidget(b);
        return b;
    };
    NavErster1 = navKnopf("NavErster1", QStringLiteral("|<"), QStringLiteral("zur ersten Einstellung"));
    NavVoriger1 = navKnopf("NavVoriger1", QStringLiteral("<"), QStringLiteral("zur vorigen Einstellung"));
    NavNaechster1 =
        navKnopf("NavNaechster1", QStringLiteral(">"), QStringLiteral("zur nächsten Einstellung"));
    NavLetzter1 = navKnopf("NavLetzter1", QStringLiteral(">|"), QStringLiteral("zur letzten Einstellung"));
    nav->addStretch();
    // The count stands beside the navigator; both are hidden while a setting is entered.
    LblAnzahl1 = new QLabel(DBNavigator1);
    LblAnzahl1->setObjectName(QStringLiteral("LblAnzahl1"));
    nav->addWidget(LblAnzahl1);
    lay->addWidget(DBNavigator1);

    BtnNeu1 = ui::button(QStringLiteral("&Neu"), QStringLiteral("BtnNeu1"), this, false,
                         QStringLiteral("Taste Einfg"));
    BtnDel1 = ui::button(QStringLiteral("&Löschen"), QStringLiteral("BtnDel1"), this, false,
                         QStringLiteral("Taste Entf"));
    BtnEdit1 = ui::button(QStringLiteral("&Ändern"), QStringLiteral("BtnEdit1"), this, false,
                          QStringLiteral("Taste A oder a"));
    Button1 = ui::button(QStringLiteral("&Übernehmen"), QStringLiteral("Button1"), this, false,
                         QStringLiteral("Leertaste"));
    BtnAbr1 = ui::button(QStringLiteral("&Zurück"), QStringLiteral("BtnAbr1"), this, false,
                         QStringLiteral("Taste Esc"));
    lay->addLayout(ui::buttonRow({BtnNeu1, BtnDel1, BtnEdit1, Button1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);

    // Takes the cursor step as a member function pointer, so the four buttons share the check for
    // rows and the redraw.
    auto bewege = [this](void (db::DataSet::*schritt)()) {
        if (!hatZeilen()) return;
        (m_mail.*schritt)();
        // Stepping past the end leaves no current row. From row 3 of 3, next reaches the end and
        // last goes back to row 3, so the panel keeps showing a setting.
        if (m_mail.eof()) m_mail.last();
        zeige();
    };
    // The handlers copy bewege, because the local lambda is gone once the constructor returns.
    connect(NavErster1, &QToolButton::clicked, this, [=] { bewege(&db::DataSet::first); });
    connect(NavVoriger1, &QToolButton::clicked, this, [=] { bewege(&db::DataSet::prior); });
    connect(NavNaechster1, &QToolButton::clicked, this, [=] { bewege(&db::DataSet::next); });
    connect(NavLetzter1, &QToolButton::clicked, this, [=] { bewege(&db::DataSet::last); });
    connect(BtnNeu1, &QPushButton::clicked, this, &TEMailEVw1::BtnNeu1Click);
    connect(BtnDel1, &QPushButton::clicked, this, &TEMailEVw1::BtnDel1Click);
    connect(BtnEdit1, &QPushButton::clicked, this, &TEMailEVw1::BtnEdit1Click);
    connect(Button1, &QPushButton::clicked, this, &TEMailEVw1::Button1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests for an open table first, so isEmpty is not asked of a closed one.
bool TEMailEVw1::hatZeilen() {
    return m_mail.active() && !m_mail.isEmpty();
}

void TEMailEVw1::zeige() {
    Anzeige->zeige(m_mail);
    LblAnzahl1->setText(QStringLiteral("Anz. Einstellungen: ") +
                        QString::number(m_mail.active() ? m_mail.recordCount() : 0));
}

void TEMailEVw1::FormActivate() {
    // The panel draws the row under the cursor, so the move has to come before zeige.
    if (m_mail.active()) m_mail.first();
    zeige();
}

// Opens the entry dialog for a new setting (tag 1) or for the current one (tag 0). Only a change
// needs an existing row; a new setting can be entered into an empty table.
void TEMailEVw1::bearbeite(int tag) {
    if (tag == 0 && !hatZeilen()) {
        info(kKeine);
        return;
    }
    auto* d = new TEMailEinstNAe1(m_mail, tag, this);
    d->setWindowTitle(tag == 1 ? QStringLiteral("eMail-Einstellung - Neu")
                               : QStringLiteral("eMail-Einstellung - Ändern"));
    DBNavigator1->hide();
    ui::execModal(d);
    delete d;
    DBNavigator1->show();
    // Runs whatever the dialog's result was, because the row, the cursor and the count may have
    // changed.
    zeige();
}

void TEMailEVw1::BtnNeu1Click() {
    bearbeite(1);
}

void TEMailEVw1::BtnEdit1Click() {
    bearbeite(0);
}

void TEMailEVw1::BtnDel1Click() {
    if (!hatZeilen()) {
        info(kKeine);
        return;
    }
    try {
        m_mail.del();
        // Goes to the first remaining setting. If the deleted one was the last, zeige below shows
        // empty fields and a count of 0.
        m_mail.first();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die eMail-Einstellung konnte nicht gelöscht werden.\n\n"));
    }
    zeige();
}

void TEMailEVw1::Button1Click() {
    if (!hatZeilen()) {
        info(kKeine);
        // With nothing to take over, the form closes as cancelled, unlike the change and delete
        // buttons, which leave it open.
        reject();
        return;
    }
    try {
        db::Database* lokal = m_lokal.database();
        // Thrown inside the try block, so a missing database is reported by the same handler as a
        // failed takeover.
        if (!lokal) throw db::Error(QStringLiteral("Die lokale Datenbank ist nicht geöffnet."));
        maileinstellung::uebernehme(m_mail, *lokal);
        // uebernehme gets the database and not this table, so an open m_lokal has to be read again
        // to show the new values.
        if (m_lokal.active()) {
            m_lokal.refresh();
            m_lokal.first();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die eMail-Einstellung konnte nicht übernommen werden.\n\n"));
        // After an error the form stays open, so the user can try again or choose another setting.
        return;
    }
    accept();
}
