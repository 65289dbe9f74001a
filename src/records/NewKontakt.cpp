#include "records/NewKontakt.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "records/ArtWahl.h"
#include "records/Eingabe.h"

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

QComboBox* kombo(QWidget* parent, const QString& name, int breite) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(16);
    c->lineEdit()->setMaxLength(breite);
    return c;
}

QToolButton* punkte(QWidget* parent, const QString& name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// New items for a box whose text stays as it is.
void setzeEintraege(QComboBox* c, const QStringList& eintraege) {
    const QString text = c->currentText();
    c->clear();
    c->addItems(eintraege);
    c->setEditText(text);
}

QTime ganzeSekunde(const QTime& t) {
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

QString kontaktTabelle(const QString& datei) {
    return datei + QStringLiteral("ko");
}

} // namespace

TNewKontakt::TNewKontakt(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner)
    : ui::Form(owner), m_mitglied(mitglied), m_aufruf(a) {
    const bool erste = mitglied == Mitglied::Kontakt1;
    setObjectName(erste ? QStringLiteral("NewKontakt1") : QStringLiteral("NewKontakt2"));
    setWindowTitle(erste ? QStringLiteral("Kontakt") : QStringLiteral("neuer Kontakt"));

    auto* panel = new QWidget(this);
    cxComboBox1 = kombo(panel, erste ? QStringLiteral("cxComboBox1") : QStringLiteral("AdvComboBox1"), 60);
    SpeedButton1 = punkte(panel, erste ? QStringLiteral("SpeedButton1") : QStringLiteral("Button2"),
                          erste ? "Bearbeiten" : "Art bearbeiten");
    cxDateEdit1 = ui::newDateField(panel, QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 = new QTimeEdit(panel);
    cxTimeEdit1->setObjectName(erste ? QStringLiteral("cxTimeEdit1") : QStringLiteral("DateTimePicker1"));
    cxTimeEdit1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    QWidget* bemerkungsfeld;
    if (erste) {
        cxComboBox2 = kombo(panel, QStringLiteral("cxComboBox2"), 120);
        bemerkungsfeld = cxComboBox2;
    } else {
        AdvEdit4 = new QLineEdit(panel);
        AdvEdit4->setObjectName(QStringLiteral("AdvEdit4"));
        AdvEdit4->setMaxLength(120);
        bemerkungsfeld = AdvEdit4;
    }
    SpeedButton2 = punkte(panel, erste ? QStringLiteral("SpeedButton2") : QStringLiteral("Button1"),
                          erste ? "Bearbeiten" : "Bemerkungvorgabe");
    cxComboBox3 = kombo(panel, erste ? QStringLiteral("cxComboBox3") : QStringLiteral("CBBearbeiter1"), 60);
    cxMemo1 = new QPlainTextEdit(panel);
    cxMemo1->setObjectName(erste ? QStringLiteral("cxMemo1") : QStringLiteral("Memo1"));
    cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxMemo1->setTabChangesFocus(true);
    if (erste) {
        Button3 = punkte(panel, QStringLiteral("Button3"), "Textvorgabe");
        Button3->setFocusPolicy(Qt::NoFocus);
    }

    auto label = [panel](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(buddy);
        return l;
    };
    auto mitKnopf = [](QWidget* feld, QToolButton* knopf) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(feld, 1);
        if (knopf) h->addWidget(knopf);
        return h;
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
    g->setColumnStretch(3, 1);
    g->setRowStretch(4, 1);

    BtnOk1 =
        ui::button(QStringLiteral("&OK"), erste ? QStringLiteral("BtnOk1") : QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(560, 440);

    setTabOrder(cxComboBox1, cxDateEdit1);
    setTabOrder(cxDateEdit1, cxTimeEdit1);
    setTabOrder(cxTimeEdit1, bemerkungsfeld);
    setTabOrder(bemerkungsfeld, cxComboBox3);
    setTabOrder(cxComboBox3, cxMemo1);
    setTabOrder(cxMemo1, BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    // Enter moves on in the one-line boxes; the text box takes it as a new line.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxComboBox1, cxDateEdit1, cxTimeEdit1, bemerkungsfeld, cxComboBox3})
        ui::enterAlwaysMovesNext(w);

    connect(BtnOk1, &QPushButton::clicked, this, &TNewKontakt::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TNewKontakt::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TNewKontakt::SpeedButton2Click);
    if (Button3) connect(Button3, &QToolButton::clicked, this, &TNewKontakt::Button3Click);

    tblTable2.setDatabaseName(QStringLiteral("NEBENDAT"));
    tblTable2.setRequestLive(true);
    tblTable2.setSql(
        QStringLiteral("SELECT * FROM %1 WHERE Lfdnr = :k").arg(db::quoteName(kontaktTabelle(a.datei))));
    tblTable2.bindValue(QStringLiteral(":k"), a.schluessel);
}

int TNewKontakt::oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a) {
    if (a.datei.isEmpty()) return -1;
    Fensterregister::Aufruf aufruf = a;
    if (mitglied == Mitglied::Kontakt2) aufruf.tag = 1;
    TNewKontakt* fenster = mitglied == Mitglied::Kontakt1
                               ? static_cast<TNewKontakt*>(new TNewKontakt1(aufruf, a.owner))
                               : static_cast<TNewKontakt*>(new TNewKontakt2(aufruf, a.owner));
    if (aufruf.tag != 0) {
        bool da = false;
        try {
            fenster->tblTable2.open();
            fenster->tblTable2.first();
            da = !fenster->tblTable2.eof();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Kontakt kann nicht gelesen werden."));
            delete fenster;
            return -1;
        }
        if (!da) {
            // Another workstation deleted it meanwhile: a change never writes another row.
            ui::MessageDlg(
                QStringLiteral("Der Kontakt ist nicht mehr vorhanden.\nBitte laden Sie die Liste neu."),
                ui::MsgType::Information, ui::mbOk);
            delete fenster;
            return -1;
        }
    }
    return Fensterregister::zeigeModal(fenster, aufruf);
}

void TNewKontakt::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Once: the pick lists closing over the dialog must not reload the contact over the input.
    if (m_aktiviert) return;
    m_aktiviert = true;
    FormActivate();
}

void TNewKontakt::FormActivate() {
    if (m_mitglied == Mitglied::Kontakt1) AktAdr1Lfdnr = m_aufruf.adr1Lfdnr;
    cxComboBox1->setEditText(QStringLiteral(" "));
    if (cxComboBox2) cxComboBox2->setEditText(QStringLiteral(" "));
    if (AdvEdit4) AdvEdit4->setText(QStringLiteral(" "));
    FillArtList();
    FillBearbeiterList();
    if (m_mitglied == Mitglied::Kontakt1) FillBemerkungList();
    if (Tag != 0 && tblTable2.active() && !tblTable2.eof()) {
        auto feld = [this](const char* name) { return tblTable2.fieldByName(QLatin1String(name)); };
        cxComboBox1->setEditText(feld("Art").asString());
        cxComboBox3->setEditText(feld("Bearbeiter").asString());
        cxMemo1->setPlainText(feld("Text").asString());
        if (cxComboBox2) cxComboBox2->setEditText(feld("Bemerkung").asString());
        if (AdvEdit4) AdvEdit4->setText(feld("Bemerkung").asString());
        cxDateEdit1->setValue(feld("Datum").asDate());
        cxTimeEdit1->setTime(feld("Zeit").asTime());
        m_eigeneAdr1 = feld("Adr1Lfdnr").asLargeInt();
    } else {
        cxMemo1->clear();
        cxDateEdit1->setValue(QDate::currentDate());
        cxTimeEdit1->setTime(ganzeSekunde(QTime::currentTime()));
    }
    cxComboBox1->setFocus();
}

void TNewKontakt::FillArtList() {
    try {
        QStringList arten = eingabe::texte(QStringLiteral("a1kat"), QStringLiteral("Text"));
        eingabe::sortiere(arten);
        setzeEintraege(cxComboBox1, arten);
    } catch (const db::Error& e) {
        // The box stays empty; the contact itself is still loaded.
        zeigeDbFehler(e, QStringLiteral("Die Kontaktarten können nicht gelesen werden."));
    }
}

void TNewKontakt::FillBearbeiterList() {
    QStringList namen;
    try {
        namen = eingabe::texte(QStringLiteral("a1bea"), QStringLiteral("BName"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Bearbeiter können nicht gelesen werden."));
    }
    namen.prepend(QStringLiteral("Alle"));
    // The first dialog sorts "Alle" among the names; the second keeps it first.
    if (m_mitglied == Mitglied::Kontakt1) eingabe::sortiere(namen);
    setzeEintraege(cxComboBox3, namen);
    QString vorschlag = QStringLiteral(" ");
    try {
        const eingabe::Anmeldung a = eingabe::anmeldung();
        if (!a.name.isEmpty()) vorschlag = a.name;
    } catch (const db::Error&) {
        // Without the log-in record no editor is proposed.
    }
    cxComboBox3->setEditText(vorschlag);
}

void TNewKontakt::FillBemerkungList() {
    QStringList texte;
    try {
        texte = eingabe::texte(QStringLiteral("KtWahl"), QStringLiteral("Text"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Bemerkungen können nicht gelesen werden."));
    }
    texte.prepend(QStringLiteral("Alle"));
    eingabe::sortiere(texte);
    setzeEintraege(cxComboBox2, texte);
}

QString TNewKontakt::bemerkung() const {
    return cxComboBox2 ? cxComboBox2->currentText() : AdvEdit4->text();
}

void TNewKontakt::BtnOk1Click() {
    if (cxDateEdit1->isTyping() && !cxDateEdit1->commitTyped()) return;
    if (!StoreKontakt()) return;
    TouchAddress();
    accept();
}

bool TNewKontakt::StoreKontakt() {
    const QString tabelle = kontaktTabelle(m_aufruf.datei);
    const QDate datum = cxDateEdit1->value();
    const QTime zeit = ganzeSekunde(cxTimeEdit1->time());
    try {
        if (Tag == 0) {
            db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
            if (!d) throw db::Error(QStringLiteral("Die Datenbank NEBENDAT ist nicht geöffnet."));
            db::RowAppender neu(*d, tabelle,
                                {QStringLiteral("ALfdnr"), QStringLiteral("Art"), QStringLiteral("Text"),
                                 QStringLiteral("Bemerkung"), QStringLiteral("Bearbeiter"),
                                 QStringLiteral("Datum"), QStringLiteral("Adr1Lfdnr"),
                                 QStringLiteral("Zeit")});
            neu.append({m_aufruf.adr1Lfdnr, cxComboBox1->currentText(), cxMemo1->toPlainText(), bemerkung(),
                        cxComboBox3->currentText(), datum.isValid() ? QVariant(datum) : QVariant(),
                        m_aufruf.adr1Lfdnr, zeit});
            neu.done();
        } else {
            db::EditGuard b(tblTable2);
            auto feld = [this](const char* name) -> db::Field& {
                return tblTable2.fieldByName(QLatin1String(name));
            };
            // A contact of the log keeps its address; the tab's contact belongs to the current one.
            if (m_mitglied == Mitglied::Kontakt1 && m_aufruf.adr1Lfdnr >= 1) {
                feld("ALfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
                feld("Adr1Lfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
            }
            feld("Art").setAsString(cxComboBox1->currentText());
            feld("Text").setAsString(cxMemo1->toPlainText());
            feld("Bemerkung").setAsString(bemerkung());
            feld("Bearbeiter").setAsString(cxComboBox3->currentText());
            feld("Datum").setAsDate(datum);
            feld("Zeit").setValue(zeit);
            b.post();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Kontakt konnte nicht gespeichert werden."));
        return false;
    }
    return true;
}

void TNewKontakt::TouchAddress() {
    try {
        if (m_mitglied == Mitglied::Kontakt1)
            eingabe::stempleAdresse(m_aufruf.datei, m_aufruf.lfdnr);
        else
            eingabe::stempleAdresseMitNummer(m_aufruf.datei, m_eigeneAdr1);
    } catch (const db::Error& e) {
        // The contact is saved; only the change stamp is missing.
        zeigeDbFehler(e, QStringLiteral("Der Kontakt wurde gespeichert, die Adresse aber nicht als geändert "
                                        "markiert."));
    }
}

void TNewKontakt::SpeedButton1Click() {
    const int tag = TArtWahl::zeige(
        m_mitglied == Mitglied::Kontakt1 ? TArtWahl::Mitglied::KoArt1 : TArtWahl::Mitglied::KoArt2, this);
    const QString gewaehlt = AuswahlText;
    FillArtList();
    if (tag == 1) cxComboBox1->setEditText(gewaehlt);
    cxComboBox1->setFocus();
}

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
    const QString gewaehlt = AuswahlText;
    CloseTabelle(t);
    FillBemerkungList();
    if (tag == 1) cxComboBox2->setEditText(gewaehlt);
    cxComboBox2->setFocus();
}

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
    if (tag == 1 && t.active() && !t.eof()) vorgabe = t.fieldByName(QStringLiteral("Text")).asString();
    CloseTabelle(t);
    if (!vorgabe.isEmpty()) cxMemo1->setPlainText(vorgabe);
    cxMemo1->setFocus();
}
