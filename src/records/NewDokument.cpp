#include "records/NewDokument.h"

#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/ArtWahl.h"
#include "records/Eingabe.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* feld(QWidget* parent, const QString& name, int breite) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(breite);
    return e;
}

QToolButton* punkte(QWidget* parent, const QString& name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

QString dokumentTabelle(const QString& datei) {
    return datei + QStringLiteral("do");
}

} // namespace

TNewDokument::TNewDokument(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner)
    : ui::Form(owner), m_mitglied(mitglied), m_aufruf(a) {
    const bool erste = mitglied == Mitglied::Dokument1;
    auto n = [erste](const char* eins, const char* zwei) { return QLatin1String(erste ? eins : zwei); };
    setObjectName(n("NewDokument1", "NewDokument2"));
    setWindowTitle(erste ? QStringLiteral(" ") : QStringLiteral("neues Dokument"));

    auto* panel = new QWidget(this);
    cxComboBox1 = new QComboBox(panel);
    cxComboBox1->setObjectName(n("cxComboBox1", "AdvComboBox1"));
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    cxComboBox1->setMaxVisibleItems(16);
    cxComboBox1->lineEdit()->setMaxLength(60);
    SpeedButton1 = punkte(panel, n("SpeedButton1", "Button2"), "Art bearbeiten");
    QWidget* bearbeiterfeld;
    if (erste) {
        cxComboBox2 = new QComboBox(panel);
        cxComboBox2->setObjectName(QStringLiteral("cxComboBox2"));
        cxComboBox2->setEditable(true);
        cxComboBox2->setInsertPolicy(QComboBox::NoInsert);
        cxComboBox2->lineEdit()->setMaxLength(60);
        bearbeiterfeld = cxComboBox2;
    } else {
        AdvEdit3 = feld(panel, QStringLiteral("AdvEdit3"), 60);
        bearbeiterfeld = AdvEdit3;
    }
    cxTextEdit2 = feld(panel, n("cxTextEdit2", "AdvEdit6"), 60);
    cxTextEdit3 = feld(panel, n("cxTextEdit3", "AdvEdit2"), 240);
    SpeedButton2 = punkte(panel, n("SpeedButton2", "Button1"), "Dokument suchen");
    cxTextEdit4 = feld(panel, n("cxTextEdit4", "AdvEdit5"), 360);
    SpeedButton3 = punkte(panel, n("SpeedButton3", "Button3"), "Dokument suchen");
    cxTextEdit5 = feld(panel, n("cxTextEdit5", "AdvEdit4"), 60);
    cxTextEdit6 = feld(panel, n("cxTextEdit6", "AdvEdit1"), 120);
    if (!erste) {
        SpeedButton2->setFocusPolicy(Qt::NoFocus);
        SpeedButton3->setFocusPolicy(Qt::NoFocus);
    }

    auto* g = new QGridLayout(panel);
    int zeile = 0;
    auto reihe = [&](const char* text, QWidget* w, QToolButton* knopf) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(w);
        g->addWidget(l, zeile, 0);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(w, 1);
        if (knopf) h->addWidget(knopf);
        g->addLayout(h, zeile, 1);
        ++zeile;
    };
    reihe("Art", cxComboBox1, SpeedButton1);
    reihe("Bearbeiter", bearbeiterfeld, nullptr);
    reihe("Datum Zeit", cxTextEdit2, nullptr);
    reihe("Dokument", cxTextEdit3, SpeedButton2);
    reihe("Dokument (alternative)", cxTextEdit4, SpeedButton3);
    reihe("Dateiname", cxTextEdit5, nullptr);
    reihe("Beschreibung", cxTextEdit6, nullptr);
    g->setColumnStretch(1, 1);

    BtnOk1 = ui::button(QStringLiteral("&OK"), n("BtnOk1", "BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), n("BtnAbr1", "BtnAbbruch1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(620, sizeHint().height());

    for (QWidget* w : std::initializer_list<QWidget*>{cxComboBox1, bearbeiterfeld, cxTextEdit2, cxTextEdit3,
                                                      cxTextEdit4, cxTextEdit5, cxTextEdit6})
        ui::enterAlwaysMovesNext(w);

    connect(BtnOk1, &QPushButton::clicked, this, &TNewDokument::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TNewDokument::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TNewDokument::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TNewDokument::SpeedButton3Click);

    tblTable2.setDatabaseName(QStringLiteral("NEBENDAT"));
    tblTable2.setRequestLive(true);
    tblTable2.setSql(
        QStringLiteral("SELECT * FROM %1 WHERE Lfdnr = :k").arg(db::quoteName(dokumentTabelle(a.datei))));
    tblTable2.bindValue(QStringLiteral(":k"), a.schluessel);
}

int TNewDokument::oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a) {
    if (a.datei.isEmpty()) return -1;
    Fensterregister::Aufruf aufruf = a;
    if (mitglied == Mitglied::Dokument2) aufruf.tag = 1;
    TNewDokument* fenster = mitglied == Mitglied::Dokument1
                                ? static_cast<TNewDokument*>(new TNewDokument1(aufruf, a.owner))
                                : static_cast<TNewDokument*>(new TNewDokument2(aufruf, a.owner));
    if (aufruf.tag != 0) {
        bool da = false;
        try {
            fenster->tblTable2.open();
            fenster->tblTable2.first();
            da = !fenster->tblTable2.eof();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Das Dokument kann nicht gelesen werden."));
            delete fenster;
            return -1;
        }
        if (!da) {
            ui::MessageDlg(
                QStringLiteral("Das Dokument ist nicht mehr vorhanden.\nBitte laden Sie die Liste neu."),
                ui::MsgType::Information, ui::mbOk);
            delete fenster;
            return -1;
        }
    }
    return Fensterregister::zeigeModal(fenster, aufruf);
}

void TNewDokument::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Once: the pick list and the file dialog closing over it must not reload the document.
    if (m_aktiviert) return;
    m_aktiviert = true;
    FormActivate();
}

QString TNewDokument::bearbeiter() const {
    return cxComboBox2 ? cxComboBox2->currentText() : AdvEdit3->text();
}

void TNewDokument::FormActivate() {
    if (m_mitglied == Mitglied::Dokument1) AktAdr1Lfdnr = m_aufruf.adr1Lfdnr;
    eingabe::Anmeldung anmeldung;
    try {
        anmeldung = eingabe::anmeldung();
    } catch (const db::Error&) {
        // Without the log-in record no editor is proposed.
    }
    auto setzeBearbeiter = [this](const QString& s) {
        if (cxComboBox2)
            cxComboBox2->setEditText(s);
        else
            AdvEdit3->setText(s);
    };
    cxComboBox1->setEditText(QStringLiteral(" "));
    cxTextEdit5->setText(QStringLiteral(" "));
    FillArtList();
    FillBearbeiterList();
    if (!anmeldung.name.isEmpty()) setzeBearbeiter(anmeldung.name);
    if (Tag != 0 && tblTable2.active() && !tblTable2.eof()) {
        auto f = [this](const char* name) { return tblTable2.fieldByName(QLatin1String(name)); };
        cxComboBox1->setEditText(f("Art").asString());
        cxTextEdit6->setText(f("Bemerkung").asString());
        cxTextEdit3->setText(f("Text").asString());
        cxTextEdit4->setText(f("Text2").asString());
        cxTextEdit5->setText(f("Datei").asString());
        setzeBearbeiter(f("Bearbeiter").asString());
        // The column keeps the date alone.
        const QDate anlage = f("Anlage").asDate();
        cxTextEdit2->setText(anlage.isValid() ? anlage.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        m_eigeneAdr1 = f("Adr1Lfdnr").asLargeInt();
    } else {
        setzeBearbeiter(anmeldung.name);
        cxTextEdit2->setText(eingabe::datumZeitText(QDateTime::currentDateTime()));
        cxTextEdit3->clear();
        cxTextEdit4->clear();
        cxTextEdit6->clear();
    }
    // Under a log-in the logged-in editor records the document, a change too.
    if (anmeldung.aktiv) setzeBearbeiter(anmeldung.name);
    cxComboBox1->setFocus();
}

void TNewDokument::FillArtList() {
    try {
        QStringList arten = eingabe::texte(QStringLiteral("a1da"), QStringLiteral("Text"));
        eingabe::sortiere(arten);
        const QString text = cxComboBox1->currentText();
        cxComboBox1->clear();
        cxComboBox1->addItems(arten);
        cxComboBox1->setEditText(text);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Dokumentarten können nicht gelesen werden."));
    }
}

void TNewDokument::FillBearbeiterList() {
    if (!cxComboBox2) return;
    QStringList namen;
    try {
        namen = eingabe::texte(QStringLiteral("a1bea"), QStringLiteral("BName"));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Die Bearbeiter können nicht gelesen werden."));
    }
    namen.prepend(QStringLiteral("Alle"));
    eingabe::sortiere(namen);
    const QString text = cxComboBox2->currentText();
    cxComboBox2->clear();
    cxComboBox2->addItems(namen);
    cxComboBox2->setEditText(text);
}

QString TNewDokument::waehleDatei() {
    QFileDialog d(this, QStringLiteral("Öffnen"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("alle Dateien (*)"));
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    const QString pfad = d.selectedFiles().first();
    return QFileInfo(pfad).isFile() ? pfad : QString();
}

void TNewDokument::SpeedButton2Click() {
    const QString pfad = waehleDatei();
    if (pfad.isEmpty()) {
        cxTextEdit3->setFocus();
        return;
    }
    cxTextEdit3->setText(pfad);
    cxTextEdit5->setText(QFileInfo(pfad).fileName().toLower());
}

void TNewDokument::SpeedButton3Click() {
    const QString pfad = waehleDatei();
    if (pfad.isEmpty()) {
        cxTextEdit4->setFocus();
        return;
    }
    cxTextEdit4->setText(pfad);
}

void TNewDokument::SpeedButton1Click() {
    const int tag = TArtWahl::zeige(TArtWahl::Mitglied::DokArt1, this);
    const QString gewaehlt = AuswahlText;
    FillArtList();
    if (tag == 1) cxComboBox1->setEditText(gewaehlt);
    cxComboBox1->setFocus();
}

void TNewDokument::BtnOk1Click() {
    const QString pfad = cxTextEdit3->text();
    if (pfad.isEmpty()) {
        cxTextEdit3->setFocus();
        return;
    }
    if (!QFileInfo(pfad).isFile()) {
        AuswahlText =
            (m_mitglied == Mitglied::Dokument1 ? QStringLiteral("Dokument ") : QStringLiteral("Datei ")) +
            pfad + QStringLiteral(" nicht gefunden.\n") +
            QStringLiteral("Bitte prüfen Sie, ob Ihre Angaben richtig sind.\n");
        ui::MessageDlg(AuswahlText, ui::MsgType::Error, ui::mbOk);
        cxTextEdit3->setFocus();
        return;
    }
    if (!SpeicherDatei()) return;
    TouchAddress();
    accept();
}

bool TNewDokument::SpeicherDatei() {
    QDateTime anlage;
    if (!eingabe::leseDatumZeit(cxTextEdit2->text(), anlage)) {
        // A stored date is never replaced by a silent "now".
        ui::MessageDlg(QStringLiteral("„%1“ ist kein gültiges Datum.\nBitte geben Sie Datum und Zeit als "
                                      "TT.MM.JJJJ hh:mm ein oder lassen Sie das Feld für jetzt leer.")
                           .arg(cxTextEdit2->text()),
                       ui::MsgType::Error, ui::mbOk);
        cxTextEdit2->setFocus();
        return false;
    }
    try {
        if (Tag == 0) {
            db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
            if (!d) throw db::Error(QStringLiteral("Die Datenbank NEBENDAT ist nicht geöffnet."));
            db::RowAppender neu(*d, dokumentTabelle(m_aufruf.datei),
                                {QStringLiteral("ALfdnr"), QStringLiteral("Art"), QStringLiteral("Bemerkung"),
                                 QStringLiteral("Text"), QStringLiteral("Text2"), QStringLiteral("Datei"),
                                 QStringLiteral("Bearbeiter"), QStringLiteral("Adr1Lfdnr"),
                                 QStringLiteral("Anlage")});
            neu.append({m_aufruf.adr1Lfdnr, cxComboBox1->currentText(), cxTextEdit6->text(),
                        cxTextEdit3->text(), cxTextEdit4->text(), cxTextEdit5->text(), bearbeiter(),
                        m_aufruf.adr1Lfdnr, anlage.date()});
            neu.done();
        } else {
            db::EditGuard b(tblTable2);
            auto f = [this](const char* name) -> db::Field& {
                return tblTable2.fieldByName(QLatin1String(name));
            };
            // A document of the list keeps its address; the tab's document belongs to the current one.
            if (m_mitglied == Mitglied::Dokument1 && m_aufruf.adr1Lfdnr >= 1) {
                f("ALfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
                f("Adr1Lfdnr").setAsInteger(m_aufruf.adr1Lfdnr);
            }
            f("Art").setAsString(cxComboBox1->currentText());
            f("Bemerkung").setAsString(cxTextEdit6->text());
            f("Text").setAsString(cxTextEdit3->text());
            f("Text2").setAsString(cxTextEdit4->text());
            f("Datei").setAsString(cxTextEdit5->text());
            f("Bearbeiter").setAsString(bearbeiter());
            f("Anlage").setAsDate(anlage.date());
            b.post();
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Das Dokument konnte nicht gespeichert werden."));
        return false;
    }
    return true;
}

void TNewDokument::TouchAddress() {
    try {
        if (m_mitglied == Mitglied::Dokument1)
            eingabe::stempleAdresse(m_aufruf.datei, m_aufruf.lfdnr);
        else
            eingabe::stempleAdresseMitNummer(m_aufruf.datei, m_eigeneAdr1);
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Das Dokument wurde gespeichert, die Adresse aber nicht als geändert "
                                        "markiert."));
    }
}
