/*
 * Builds and runs the entry dialog for one contact, in two variants that share one class and
 * differ in widget names, the remark field and the pick windows they open. The constructor lays
 * out the fields, FormActivate fills the lists and then shows the stored row or the defaults for a
 * new contact, and StoreKontakt hands the field contents to the base's speichere. The pick buttons
 * open a preset table in DM1, show a window by class name, read the choice and close the table
 * again. The remark and the first kind of pick travel back through the shared AuswahlText, so it
 * is cleared before the window opens.
 */
#include "records/NewKontakt.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include "platform/ui/TimeField.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drops the fraction of a second, so 14:05:09.730 becomes 14:05:09; an invalid time becomes
// midnight. Defaults, saving and the handover to the appointment all use it and so agree on whole
// seconds.
QTime ganzeSekunde(const QTime& t) {
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

// What makes the shared base a contact dialog: "ko" is the ending of the register's table name,
// added to the name of the address file.
const Eintragsdialog::Art kKontakt{QStringLiteral("ko"), QStringLiteral("a1kat"),
                                   QStringLiteral("Der Kontakt"), QStringLiteral("Kontaktarten")};

} // namespace

// Exactly one of cxComboBox2 and AdvEdit4 is created here, and Button3 only for the first variant.
// The others stay null, and later code tests these pointers, so a new use of them needs the same
// test or a check of m_mitglied.
TNewKontakt::TNewKontakt(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner)
    : Eintragsdialog(kKontakt, mitglied == Mitglied::Kontakt2, a, owner), m_mitglied(mitglied) {
    const bool erste = mitglied == Mitglied::Kontakt1;
    setObjectName(erste ? QStringLiteral("NewKontakt1") : QStringLiteral("NewKontakt2"));
    setWindowTitle(erste ? QStringLiteral("Kontakt") : QStringLiteral("neuer Kontakt"));

    auto* panel = new QWidget(this);
    cxComboBox1 = kombo(panel, erste ? QStringLiteral("cxComboBox1") : QStringLiteral("AdvComboBox1"), 60);
    SpeedButton1 = punkte(panel, erste ? QStringLiteral("SpeedButton1") : QStringLiteral("Button2"),
                          erste ? "Bearbeiten" : "Art bearbeiten");
    cxDateEdit1 = ui::newDateField(panel, QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 =
        ui::newTimeField(panel, erste ? "cxTimeEdit1" : "DateTimePicker1", QStringLiteral("HH:mm:ss"));
    // Points to whichever remark widget exists, so that label, layout, tab order and Enter
    // handling are written once for both variants.
    QWidget* bemerkungsfeld;
    if (erste) {
        cxComboBox2 = kombo(panel, QStringLiteral("cxComboBox2"), 120);
        bemerkungsfeld = cxComboBox2;
    } else {
        AdvEdit4 = feld(panel, QStringLiteral("AdvEdit4"), 120);
        bemerkungsfeld = AdvEdit4;
    }
    SpeedButton2 = punkte(panel, erste ? QStringLiteral("SpeedButton2") : QStringLiteral("Button1"),
                          erste ? "Bearbeiten" : "Bemerkungvorgabe");
    cxComboBox3 = kombo(panel, erste ? QStringLiteral("cxComboBox3") : QStringLiteral("CBBearbeiter1"), 60);
    cxMemo1 = new QPlainTextEdit(panel);
    cxMemo1->setObjectName(erste ? QStringLiteral("cxMemo1") : QStringLiteral("Memo1"));
    cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines are not wrapped, so the only line breaks seen are those that are in the text
    // itself.
    cxMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the text box instead of entering a tab character; otherwise the tab order below
    // would end here for keyboard users.
    cxMemo1->setTabChangesFocus(true);
    if (erste) {
        Button3 = punkte(panel, QStringLiteral("Button3"), "Textvorgabe");
        // Both buttons carry the same text "Bearbeiten" in this variant; the accessible names tell
        // them apart.
        SpeedButton1->setAccessibleName(QStringLiteral("Art bearbeiten"));
        SpeedButton2->setAccessibleName(QStringLiteral("Bemerkung bearbeiten"));
    }

    auto label = [panel](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(buddy);
        return l;
    };
    auto* g = new QGridLayout(panel);
    g->addWidget(label("Art", cxComboBox1), 0, 0);
    g->addLayout(mitKnopf(cxComboBox1, SpeedButton1), 0, 1, 1, 3);
    g->addWidget(label("Datum", cxDateEdit1), 1, 0);
    g->addWidget(cxDateEdit1, 1, 1);
    g->addWidget(label("Zeit", cxTimeEdit1), 1, 2, Qt::AlignRight);
    g->addWidget(cxTimeEdit1, 1, 3);
    g->addWidget(label("Bemerkung", bemerkungsfeld), 2, 0);
    g->addLayout(mitKnopf(bemerkungsfeld, SpeedButton2), 2, 1, 1, 3);
    g->addWidget(label("Bearbeiter", cxComboBox3), 3, 0);
    g->addWidget(cxComboBox3, 3, 1, 1, 3);
    g->addWidget(label("Text", cxMemo1), 4, 0, Qt::AlignTop);
    auto* text = new QHBoxLayout;
    text->setSpacing(2);
    text->addWidget(cxMemo1, 1);
    // The text preset stands beside the text box, level with its first line.
    if (Button3) text->addWidget(Button3, 0, Qt::AlignTop);
    g->addLayout(text, 4, 1, 1, 3);
    // The last column and the text row take all spare space, so enlarging the window enlarges the
    // text box and not the one-line rows.
    g->setColumnStretch(3, 1);
    g->setRowStretch(4, 1);

    BtnOk1 =
        ui::button(QStringLiteral("&OK"), erste ? QStringLiteral("BtnOk1") : QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    BtnTermin1 = ui::button(QStringLiteral("&Terminplaner"), QStringLiteral("BtnTermin1"), this);
    // Asked once, while the dialog is being built; a later registration does not enable the button
    // of this instance.
    BtnTermin1->setEnabled(Fensterregister::instanz().contains(QStringLiteral("TNewTgDaten1")));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    knoepfe->insertWidget(0, BtnTermin1);
    lay->addLayout(knoepfe);
    resize(560, 440);

    // As the window reads: each "..." right after its field, the button row from the left.
    QList<QWidget*> folge{cxComboBox1,    SpeedButton1, cxDateEdit1, cxTimeEdit1,
                          bemerkungsfeld, SpeedButton2, cxComboBox3, cxMemo1};
    if (Button3) folge << Button3;
    folge << BtnTermin1 << BtnOk1 << BtnAbr1;
    // Links neighbours pair by pair: the first variant has 12 widgets and so 11 links, the second
    // 11 widgets and 10 links. The list order is therefore the tab order, and a new widget must be
    // put in at its place.
    for (qsizetype i = 1; i < folge.size(); ++i)
        setTabOrder(folge[i - 1], folge[i]);
    // Enter moves on in the one-line boxes; the text box takes it as a new line.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxComboBox1, cxDateEdit1, cxTimeEdit1, bemerkungsfeld, cxComboBox3})
        ui::enterAlwaysMovesNext(w);

    connect(BtnOk1, &QPushButton::clicked, this, &TNewKontakt::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTermin1, &QPushButton::clicked, this, &TNewKontakt::BtnTermin1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TNewKontakt::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TNewKontakt::SpeedButton2Click);
    if (Button3) connect(Button3, &QToolButton::clicked, this, &TNewKontakt::Button3Click);
}

// The two casts give both branches of the conditional the common base type, which C++ does not
// find by itself for two sibling classes. The owner comes from the caller's a, the other data from
// the Aufruf that oeffneEintrag passes in.
int TNewKontakt::oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a) {
    return oeffneEintrag(a, mitglied == Mitglied::Kontakt2, [&](const Fensterregister::Aufruf& aufruf) {
        return mitglied == Mitglied::Kontakt1 ? static_cast<TNewKontakt*>(new TNewKontakt1(aufruf, a.owner))
                                              : static_cast<TNewKontakt*>(new TNewKontakt2(aufruf, a.owner));
    });
}

// The order matters: lists first, stored values last. FillBearbeiterList presets the logged-on
// name, which must stay for a new contact but give way to the stored editor of an existing one.
void TNewKontakt::FormActivate() {
    Eintragsdialog::FormActivate();
    cxComboBox1->setEditText(QStringLiteral(" "));
    if (cxComboBox2) cxComboBox2->setEditText(QStringLiteral(" "));
    if (AdvEdit4) AdvEdit4->setText(QStringLiteral(" "));
    fuelleArten(cxComboBox1);
    FillBearbeiterList();
    if (m_mitglied == Mitglied::Kontakt1) FillBemerkungList();
    if (zeileDa()) {
        cxComboBox1->setEditText(spalte("Art").asString());
        cxComboBox3->setEditText(spalte("Bearbeiter").asString());
        cxMemo1->setPlainText(spalte("Text").asString());
        if (cxComboBox2) cxComboBox2->setEditText(spalte("Bemerkung").asString());
        if (AdvEdit4) AdvEdit4->setText(spalte("Bemerkung").asString());
        cxDateEdit1->setValue(spalte("Datum").asDate());
        cxTimeEdit1->setTime(spalte("Zeit").asTime());
    } else {
        cxMemo1->clear();
        cxDateEdit1->setValue(QDate::currentDate());
        cxTimeEdit1->setTime(ganzeSekunde(QTime::currentTime()));
    }
    cxComboBox1->setFocus();
}

void TNewKontakt::FillBearbeiterList() {
    // The first dialog sorts "Alle" among the names; the second keeps it first.
    fuelleBearbeiter(cxComboBox3, m_mitglied == Mitglied::Kontakt1);
    // Without a logged-on name the field shows a single blank, like the other empty fields.
    const QString name = anmeldung().name;
    cxComboBox3->setEditText(name.isEmpty() ? QStringLiteral(" ") : name);
}

// Only for the first variant, as cxComboBox2 is null in the second. Runs on activation and again
// after the remark window, which may have changed the texts.
void TNewKontakt::FillBemerkungList() {
    fuelleMitAlle(cxComboBox2, QStringLiteral("KtWahl"), QStringLiteral("Text"),
                  QStringLiteral("Die Bemerkungen können nicht gelesen werden."), true);
}

// Returns the text untrimmed. An untouched field can hold the single blank set by FormActivate, so
// a caller that asks for "empty" must trim first.
QString TNewKontakt::bemerkung() const {
    return cxComboBox2 ? cxComboBox2->currentText() : AdvEdit4->text();
}

void TNewKontakt::BtnOk1Click() {
    // A date still being typed is not yet the field's value. It is committed first; if that fails,
    // nothing is saved and the dialog stays open.
    if (cxDateEdit1->isTyping() && !cxDateEdit1->commitTyped()) return;
    StoreKontakt();
}

void TNewKontakt::BtnTermin1Click() {
    if (cxDateEdit1->isTyping() && !cxDateEdit1->commitTyped()) return;
    // The appointment starts as the contact stands in the dialog, saved or not; a blank remark leaves
    // the reason to the appointment dialog.
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("neuer Kontakttermin");
    a.tag = 3;
    a.datei = aufruf().datei;
    a.werte = {{QStringLiteral("Bearbeiter"), cxComboBox3->currentText().trimmed()},
               {QStringLiteral("Notiz"), cxMemo1->toPlainText()},
               {QStringLiteral("Datum"), cxDateEdit1->value()},
               {QStringLiteral("Zeit"), ganzeSekunde(cxTimeEdit1->time())}};
    // Trimmed for the test only: " " sends no Grund at all, while " Rückruf" is passed on with its
    // blank.
    if (!bemerkung().trimmed().isEmpty()) a.werte.insert(QStringLiteral("Grund"), bemerkung());
    Fensterregister::instanz().zeige(QStringLiteral("TNewTgDaten1"), a);
}

// An invalid date goes out as an empty QVariant rather than as an invalid QDate. The texts are
// passed as they stand, without trimming.
bool TNewKontakt::StoreKontakt() {
    const QDate datum = cxDateEdit1->value();
    return speichere({{"Art", cxComboBox1->currentText()},
                      {"Text", cxMemo1->toPlainText()},
                      {"Bemerkung", bemerkung()},
                      {"Bearbeiter", cxComboBox3->currentText()},
                      {"Datum", datum.isValid() ? QVariant(datum) : QVariant()},
                      {"Zeit", ganzeSekunde(cxTimeEdit1->time())}});
}

void TNewKontakt::SpeedButton1Click() {
    waehleArt(cxComboBox1,
              m_mitglied == Mitglied::Kontakt1 ? TArtWahl::Mitglied::KoArt1 : TArtWahl::Mitglied::KoArt2);
}

// Both branches offer the texts of KtWahl, but through different work tables and windows. The
// second variant recognises a choice by AuswahlText no longer being empty; the first goes by the
// returned tag 1, so there even an empty text can be taken over.
void TNewKontakt::SpeedButton2Click() {
    if (m_mitglied == Mitglied::Kontakt2) {
        // The remark presets of the contacts.
        db::Table& t = DM1->tblTGWahl1;
        if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("KtWahl"))) return;
        try {
            t.setIndexName(QStringLiteral("TGWahl-00"));
        } catch (const db::Error&) {
            // Without the index the texts come in their stored order.
        }
        t.first();
        // Cleared before the window opens, or the text of an earlier pick would be taken for a new
        // one after a cancel.
        AuswahlText.clear();
        Fensterregister::instanz().zeige(QStringLiteral("TGrundWahl2"), this,
                                         QStringLiteral("Kontaktbemerkungauswahl"));
        CloseTabelle(t);
        if (!AuswahlText.isEmpty()) AdvEdit4->setText(AuswahlText);
        AdvEdit4->setFocus();
        return;
    }
    db::Table& t = DM1->tblDatei2;
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("KtWahl"))) {
        ui::MessageDlg(QStringLiteral("...kann Datei <KtWahl> nicht öffnen..."), ui::MsgType::Information,
                       ui::mbOk);
        return;
    }
    t.first();
    AuswahlText.clear();
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("TBemAWahl1"), this);
    // Copied at once, because AuswahlText is shared and the closing and refilling below come
    // before its use.
    const QString gewaehlt = AuswahlText;
    CloseTabelle(t);
    // Refilled after the window and before the choice is entered, so that changed texts appear in
    // the list and the chosen one is what remains in the field.
    FillBemerkungList();
    if (tag == 1) cxComboBox2->setEditText(gewaehlt);
    cxComboBox2->setFocus();
}

// Unlike the remark, the preset is not passed in AuswahlText but read from the row the table
// stands on.
void TNewKontakt::Button3Click() {
    db::Table& t = DM1->tblDatei4;
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("GWMemo"))) {
        ui::MessageDlg(QStringLiteral("...kann Datei <GWMemo> nicht öffnen..."), ui::MsgType::Information,
                       ui::mbOk);
        return;
    }
    t.first();
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("TGrundWahlMemo1"), this);
    // The list closes on the row it took over.
    QString vorgabe;
    // Must be read before CloseTabelle, while the row is still there. The checks cover a cancelled
    // window, a closed table and an empty one.
    if (tag == 1 && t.active() && !t.eof()) vorgabe = t.fieldByName(QStringLiteral("Text")).asString();
    CloseTabelle(t);
    // Replaces the whole text, not just the selection; an empty preset leaves what was typed.
    if (!vorgabe.isEmpty()) cxMemo1->setPlainText(vorgabe);
    cxMemo1->setFocus();
}
