/*
 * Searches several address files for one value, and registers the dialog, its result windows and
 * the command that opens it. The first page ticks the files and picks the kind of search; changing
 * to the second page loads the fields of the first ticked file. BitBtn1Click checks the access
 * right and calls SearchFiles, which passes the ticks, mode and value to dateisuche, reports on
 * the files and opens the result window for the kind. The boxes themselves hold the state, so the
 * value may be cleared only after the search has read it.
 */
#include "search/SuchInDateien1.h"

#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"
#include "search/AdrFound1.h"
#include "search/SuchInDateien1Suche.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The array behind knoepfe needs room for one pointer per text. Indexes count from 0 but object
// names from 1: with "RadioButton", knoepfe[0] is named RadioButton1. Sharing the parent g makes
// the buttons exclude each other.
QGroupBox* radioGruppe(QWidget* parent, const char* name, const QString& titel, const QStringList& texte,
                       QRadioButton** knoepfe, const char* knopfName) {
    auto* g = new QGroupBox(titel, parent);
    g->setObjectName(QLatin1String(name));
    auto* lay = new QVBoxLayout(g);
    for (int i = 0; i < texte.size(); ++i) {
        knoepfe[i] = new QRadioButton(texte.at(i), g);
        knoepfe[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(knopfName)).arg(i + 1));
        lay->addWidget(knoepfe[i]);
    }
    return g;
}

// Keeps the order of the list, which is what makes the first ticked file well defined in
// FirstTickedFile.
QStringList angehakt(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) t << l->item(i)->text();
    return t;
}

// Compares the whole text with regard to case and sets the first match only; without a match it
// returns false and changes nothing.
bool hake(QListWidget* l, const QString& text, bool an) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == text) {
            l->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

// Earlier ticks are lost, since clear() deletes the old items.
void fuelle(QListWidget* l, const QStringList& texte) {
    l->clear();
    for (const QString& t : texte) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto* it = new QListWidgetItem(t, l);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Needed even though the box starts empty: Qt draws a check box only for an item that has
        // a check state.
        it->setCheckState(Qt::Unchecked);
    }
}

using ui::info;

} // namespace

TSuchInDateien1::TSuchInDateien1(QWidget* owner, const QString& datei) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("SuchInDateien1"));
    setWindowTitle(QStringLiteral("Suche in Adressdatei"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    cxCheckListBox1 = new QListWidget(TabSheet1);
    cxCheckListBox1->setObjectName(QStringLiteral("cxCheckListBox1"));
    cxCheckListBox1->setAccessibleName(QStringLiteral("Adressdateien"));
    cxRadioGroup1 =
        radioGruppe(TabSheet1, "cxRadioGroup1", QString(),
                    {QStringLiteral("in Adressdatei suchen"), QStringLiteral("in Nebenadressen suchen"),
                     QStringLiteral("in Ansprechpartner suchen")},
                    cxRadioButton, "cxRadioButton");
    auto* l1 = new QVBoxLayout(TabSheet1);
    l1->addWidget(cxCheckListBox1, 1);
    l1->addWidget(cxRadioGroup1);
    PageControl1->addTab(TabSheet1, QStringLiteral(" Adressdateien auswählen "));

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    AdvPanel2 = new QWidget(TabSheet2);
    AdvPanel2->setObjectName(QStringLiteral("AdvPanel2"));
    auto* kopf = new QLabel(QStringLiteral("Felder"), AdvPanel2);
    kopf->setObjectName(QStringLiteral("AdvPanel2Caption"));
    kopf->setAlignment(Qt::AlignCenter);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    CheckListBox1 = new QListWidget(AdvPanel2);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(QStringLiteral("Felder"));
    kopf->setBuddy(CheckListBox1);
    auto* lp = new QVBoxLayout(AdvPanel2);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(kopf);
    lp->addWidget(CheckListBox1, 1);
    RadioGroup1 = radioGruppe(
        TabSheet2, "RadioGroup1", QStringLiteral(" "),
        {QStringLiteral("am Anfang"), QStringLiteral("Teilstring"), QStringLiteral("ganzes Wort")},
        RadioButton, "RadioButton");
    auto* wertLabel = new QLabel(QStringLiteral("Suchbegriff"), TabSheet2);
    wertLabel->setObjectName(QStringLiteral("Label1"));
    AdvEdit1 = new QLineEdit(TabSheet2);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    wertLabel->setBuddy(AdvEdit1);
    Button1 = new QPushButton(QStringLiteral("alles &markieren"), TabSheet2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("alle Markierungen zu&rück"), TabSheet2);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(RadioGroup1);
    rechts->addWidget(wertLabel);
    rechts->addWidget(AdvEdit1);
    rechts->addStretch();
    rechts->addWidget(Button1);
    rechts->addWidget(Button2);
    auto* l2 = new QHBoxLayout(TabSheet2);
    l2->addWidget(AdvPanel2, 1);
    l2->addLayout(rechts);
    PageControl1->addTab(TabSheet2, QStringLiteral(" Such&kriterium festlegen "));

    AdvPanel1 = new QWidget(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    BitBtn1 = new QPushButton(QStringLiteral("&Suchen"), AdvPanel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Zurück"), AdvPanel1);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    // Enter moves on: neither button is pressed by it.
    for (QPushButton* b : {BitBtn1, BtnAbr1})
        b->setAutoDefault(false);
    auto* lb = new QHBoxLayout(AdvPanel1);
    lb->addStretch();
    lb->addWidget(BitBtn1);
    lb->addWidget(BtnAbr1);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(AdvPanel1);
    resize(488, 410);

    // These three handle keys themselves, so the form has to see Delete and Enter before they do;
    // see eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(cxCheckListBox1), static_cast<QWidget*>(CheckListBox1),
                       static_cast<QWidget*>(AdvEdit1)})
        w->installEventFilter(this);

    // Connected after the pages are added, so the page change that the first addTab causes does
    // not reach the handler.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { SetAllFieldTicks(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetAllFieldTicks(false); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(true); });
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// 0 is the address file, 1 the secondary addresses, 2 the contact persons. With no button checked
// it gives -1, which the callers raise to 0 before using it as a kind.
int TSuchInDateien1::art() const {
    for (int i = 0; i < 3; ++i)
        if (cxRadioButton[i]->isChecked()) return i;
    return -1;
}

// 0 is the start of the field, 1 a part of it, 2 a whole word; -1 means none is checked, and
// SearchFiles passes that on unchanged.
int TSuchInDateien1::modus() const {
    for (int i = 0; i < 3; ++i)
        if (RadioButton[i]->isChecked()) return i;
    return -1;
}

// A number outside 0 to 2 is ignored and leaves the present choice.
void TSuchInDateien1::setArt(int a) {
    if (a >= 0 && a < 3) cxRadioButton[a]->setChecked(true);
}

void TSuchInDateien1::setModus(int m) {
    if (m >= 0 && m < 3) RadioButton[m]->setChecked(true);
}

bool TSuchInDateien1::hakeDatei(const QString& name, bool an) {
    return hake(cxCheckListBox1, name, an);
}

bool TSuchInDateien1::hakeFeld(const QString& label, bool an) {
    return hake(CheckListBox1, label, an);
}

// Gives all listed files, ticked or not; the search itself takes its files from angehakt.
QStringList TSuchInDateien1::dateien() const {
    QStringList l;
    for (int i = 0; i < cxCheckListBox1->count(); ++i)
        l << cxCheckListBox1->item(i)->text();
    return l;
}

QStringList TSuchInDateien1::felder() const {
    QStringList l;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        l << CheckListBox1->item(i)->text();
    return l;
}

// Resets to the first page, the address file kind and the mode "Teilstring". The files are listed
// anew and so start unticked, while the field list keeps its content until PageControl1Change
// refills it.
void TSuchInDateien1::FormActivate() {
    PageControl1->setCurrentIndex(0);
    cxCheckListBox1->clear();
    AdvEdit1->clear();
    setArt(0);
    setModus(1);
    ListAddressFiles();
    cxCheckListBox1->setFocus();
}

void TSuchInDateien1::ListAddressFiles() {
    // Every table of the database of main tables is an address file; none is hidden.
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
    QStringList namen;
    // An unknown alias, a closed database and a failure while reading the names all end in the
    // same message.
    bool offen = d && d->isOpen();
    if (offen) {
        try {
            namen = d->tableNames();
        } catch (const db::Error&) {
            offen = false;
        }
    }
    if (!offen) {
        ui::MessageDlg(QStringLiteral("Kann Datenbank BVNDaten5.tdbd nicht öffnen\n"), ui::MsgType::Error,
                       ui::mbOk);
        // Runs from the event loop, so the form is rejected only after FormActivate has finished,
        // not in the middle of it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    fuelle(cxCheckListBox1, namen);
}

QString TSuchInDateien1::FirstTickedFile() const {
    const QStringList l = angehakt(cxCheckListBox1);
    return l.isEmpty() ? QString() : l.first();
}

// Fills the field list on entering the second page. Only the first ticked file supplies the
// columns: with the second and fourth file ticked, the second one's fields are offered, though
// SearchFiles goes through both. Without a ticked file the old list stays; if the table cannot be
// opened, the list is left empty. Each refill also drops the field ticks, so going back to the
// first page and returning loses them.
void TSuchInDateien1::PageControl1Change() {
    if (m_datei.isEmpty()) return;
    const QString datei = FirstTickedFile();
    if (datei.isEmpty() || PageControl1->currentIndex() != 1) return;
    CheckListBox1->clear();
    const int a = qMax(0, art());
    db::Table Table1;
    // The kind decides both the alias and the table name derived from the file, so a new choice on
    // the first page takes effect at the next page change.
    if (OpenTabelle(Table1, QLatin1String(dateisuche::artDaten(a).alias), dateisuche::tabelleVon(datei, a))) {
        fuelle(CheckListBox1,
               dateisuche::feldliste(a, Table1.fieldNames(), dateisuche::eigeneSpalten(m_datei)));
    }
    CloseTabelle(Table1);
}

void TSuchInDateien1::SetAllFieldTicks(bool an) {
    if (m_datei.isEmpty()) return;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
}

// With schliessen the dialog is accepted whatever the outcome, even when the right is missing or
// the search was cancelled or found nothing. The Delete key passes false and keeps it open for
// another value.
void TSuchInDateien1::BitBtn1Click(bool schliessen) {
    // The search over address files asks the right of the search in several fields.
    if (HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 57, true)) SearchFiles();
    // Must follow SearchFiles, which reads the value from this box.
    AdvEdit1->clear();
    // The box lies on the second page, so it gets the focus only while that page shows.
    if (PageControl1->currentIndex() == 1) AdvEdit1->setFocus();
    if (schliessen) accept();
}

// Checks the value before the files, so an empty value returns without touching the result tables.
// After that it runs the search, reports file by file and opens the result window only if there
// are hits.
void TSuchInDateien1::SearchFiles() {
    if (AdvEdit1->text().isEmpty()) {
        info(QStringLiteral("...Suchkriterium fehlt..."));
        if (PageControl1->currentIndex() == 1) AdvEdit1->setFocus();
        return;
    }
    QStringList dateiliste;
    for (const QString& d : angehakt(cxCheckListBox1))
        if (!d.isEmpty()) dateiliste << d;
    if (dateiliste.isEmpty()) {
        // A value without a ticked file still empties the result tables.
        try {
            dateisuche::leereErgebnisse();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die Suchergebnisse können nicht geleert werden.\n"));
        }
        return;
    }

    dateisuche::Suche s;
    s.art = qMax(0, art());
    s.modus = modus();
    s.wert = AdvEdit1->text();
    // Ticked fields go along by their labels; no tick at all is not refused here.
    s.labels = angehakt(CheckListBox1);
    s.anmeldung = dateisuche::leseAnmeldung();
    dateisuche::Ergebnis e;
    try {
        // Lives only inside the try block, so the progress window is gone before any message box
        // or result window appears.
        ui::ProgressDialog fortschritt(this, QStringLiteral("Suche in Adressdateien..."));
        e = dateisuche::sucheDateien(s, dateiliste, &fortschritt);
    } catch (const db::Error& f) {
        zeigeDbFehler(f,
                      QStringLiteral("Die Suche in den Adressdateien ist fehlgeschlagen; die Ergebnisse der "
                                     "letzten Suche bleiben erhalten.\n"));
        return;
    }
    // Cancelled: nothing was written, the last search's hits stay.
    if (e.abgebrochen) return;
    // A file gets at most one message, tested in this order: missing, failed, no hit. The last is
    // given only for contact persons; for the other kinds a file without hits passes silently. No
    // branch returns, so if one file is missing and another has hits, the message comes first and
    // the result window still opens.
    for (const dateisuche::DateiErgebnis& d : e.dateien) {
        if (d.fehlt)
            info(QStringLiteral("Datei ") + d.tabelle + QStringLiteral(" nicht gefunden"));
        else if (!d.fehler.isEmpty())
            // A file whose statement failed is named, with the engine's reason.
            ui::MessageDlgWithDetails(QStringLiteral("...") + d.tabelle +
                                          QStringLiteral(" nicht gefunden..."),
                                      d.fehler, ui::MsgType::Information, ui::mbOk);
        else if (s.art == dateisuche::kAnsprechpartner && !d.ohneBedingung && d.treffer == 0)
            info(QStringLiteral("...") + d.tabelle + QStringLiteral(" nicht gefunden..."));
    }
    if (e.treffer() < 1) {
        info(QStringLiteral("...nichts gefunden..."));
        return;
    }
    // The kind chooses the window, and this dialog becomes its owner.
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    Fensterregister::instanz().zeige(QLatin1String(dateisuche::artDaten(s.art).fenster), aufruf);
}

// Catches Delete when the focus is on a widget without the event filter, such as a button, and the
// key travels up to the form.
void TSuchInDateien1::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        BitBtn1Click(false);
        return;
    }
    ui::Form::keyPressEvent(e);
}

// Returning true swallows the key. Delete therefore starts the search instead of removing a
// character in AdvEdit1, and does not reach keyPressEvent for a second search.
bool TSuchInDateien1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete) {
            BitBtn1Click(false);
            return true;
        }
        // Key_Enter is the one on the number pad. In the file list Enter is not turned into a step
        // to the next control but goes on to the base class.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != cxCheckListBox1) {
            focusNextChild();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// ---- registration

namespace {

// Gives 0 when no window could be made for the class or its results could not be read.
int zeigeFundfenster(const Fensterregister::Aufruf& a, const QString& klasse) {
    TAdrFound1* w = neuesFundfenster(klasse, a.owner);
    if (!w) return 0;
    // The window shows its kind's result table; one it cannot read shows no window.
    if (!w->oeffneErgebnis()) {
        // zeigeModal is not reached on this path, so the window has to be freed here.
        delete w;
        return 0;
    }
    return Fensterregister::zeigeModal(w, a);
}

} // namespace

// Adds one opener for the dialog and one per result kind, so windows are opened by class name
// through the register.
void registriereDateisuche(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(QStringLiteral("TSuchInDateien1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TSuchInDateien1(a.owner, a.datei), a);
    });
    for (const fundliste::Art& art : fundliste::arten()) {
        const QString klasse = QLatin1String(art.klasse);
        // The name is captured by value because the opener is called long after the loop variable
        // is gone.
        r.addOeffner(klasse,
                     [klasse](const Fensterregister::Aufruf& a) { return zeigeFundfenster(a, klasse); });
    }
    // Takes owner and file from the command's context; with an empty file name the dialog offers
    // no fields, as PageControl1Change returns at once.
    befehle.add(QStringLiteral("globaleSuche1"), [](Befehlskontext& k) {
        Fensterregister::Aufruf a;
        a.owner = k.owner();
        a.datei = k.datei();
        Fensterregister::instanz().zeige(QStringLiteral("TSuchInDateien1"), a);
    });
}
