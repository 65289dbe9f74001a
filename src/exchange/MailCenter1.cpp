/*
 * Runs the window from which e-mails go to the current address or to all addresses of one file.
 * FormActivate opens three settings tables, the address query and the log database, and fills the
 * form from them; FormClose writes the choices back and closes everything again. The address query
 * feeds both the grid and the two fields above it. For a run, StartMailRun copies the form into a
 * job with a fixed list of address keys and hands it to serienmail, which does the sending. The
 * settings used for sending are read from the workstation's row and not from the named settings.
 */
#include "exchange/MailCenter1.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "core/schema/Catalogue.h"
#include "exchange/EMailProtokoll1.h"
#include "exchange/HeMailEinstellung1.h"
#include "exchange/MailEinstellungen.h"
#include "exchange/MailText.h"
#include "exchange/SerienMail.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAdrDat = QStringLiteral("ADRDAT");
const QString kA1Dat = QStringLiteral("A1DAT");
// Alias of the log database: OpenMailLogDatabase opens it, FormClose closes it.
const QString kLog = QStringLiteral("ADREMAIL");
// Key of the stored grid layout, used for loading in FormActivate and for saving in FormClose; a
// new value would lose touch with layouts already saved.
const QString kLayout = QStringLiteral("HEMail1");

using ui::info;

grid::Column spalte(const char* feld, const char* titel, int breite) {
    grid::Column c(feld, titel);
    c.width = breite;
    c.headerAlignment = Qt::AlignCenter;
    return c;
}

// Opens a settings table of the centre on its first row; false after the engine's message.
bool oeffne(db::Table& t, const QString& alias, const QString& name) {
    try {
        // Closed first, so that the same table object can be bound and opened again.
        t.close();
        t.setDatabaseName(alias);
        t.setTableName(name);
        t.open();
        t.first();
        return true;
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...kann Datei %1 nicht öffnen...\n\n").arg(name));
        return false;
    }
}

// The first row to write: the table's first, or a new one when it has none.
void ersteZeileBearbeiten(db::Table& t) {
    t.first();
    // Leaves the table in insert or edit state; the caller has to post, or cancel after an error.
    t.isEmpty() ? t.append() : t.edit();
}

void setze(db::Table& t, const char* feld, const QVariant& v) {
    // A column the table does not have is skipped silently, so the remaining values are still
    // stored.
    if (db::Field* f = t.findField(QLatin1String(feld))) f->setValue(v);
}

int zahl(db::Table& t, const char* feld) {
    // A closed or empty table and a missing column all read as 0, which is also the first choice
    // of both radio groups.
    if (!t.active() || t.isEmpty()) return 0;
    db::Field* f = t.findField(QLatin1String(feld));
    return f ? f->asInteger() : 0;
}

} // namespace

// Creates the widgets and connections and opens no data; tables and query follow in FormActivate.
// The local lambdas capture by reference and are used within the constructor alone.
TMailCenter1::TMailCenter1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("MailCenter1"));
    setWindowTitle(QStringLiteral("eMailCenter"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    tbleMail1.setObjectName(QStringLiteral("tbleMail1"));
    tbleMail2.setObjectName(QStringLiteral("tbleMail2"));
    tbleMailLokal1.setObjectName(QStringLiteral("tbleMailLokal1"));
    auto* lay = new QVBoxLayout(this);

    // ---- tool bar
    auto* leiste = new QHBoxLayout;
    auto knopf = [&](const char* name, const char* text, const char* hint, const char* icon) {
        QToolButton* b = ui::barButton(this, name, icon, text, hint);
        leiste->addWidget(b);
        return b;
    };
    AdvToolButton1 = knopf("AdvToolButton1", "Zurück", "Zurück", "ende");
    SpBtnNew1 = knopf("SpBtnNew1", "eMail senden", "eMail verschicken", "email");
    AdvToolButton3 =
        knopf("AdvToolButton3", "Einstellungen", "eMail - Einstellungen bearbeiten", "einstellungen");
    AdvToolButton2 = knopf("AdvToolButton2", "Protokolldatei", "Protokolldatei zeigen", "liste");
    AdvToolButton4 = knopf("AdvToolButton4", "Sortierung zurück", "Sortierung zurücksetzen", "sortieren");
    leiste->addStretch();
    lay->addLayout(leiste);

    // ---- the current address's e-mail fields and the caption line
    auto* adresse = new QGroupBox(QStringLiteral("aktuelle eMail-Adresse"), this);
    adresse->setObjectName(QStringLiteral("AdvPanel2"));
    auto* ag = new QHBoxLayout(adresse);
    auto adressFeld = [&](const char* name, const QString& label) {
        auto* l = new QLabel(label, adresse);
        ag->addWidget(l);
        auto* e = new QLineEdit(adresse);
        e->setObjectName(QLatin1String(name));
        // The fields are plain copies of the current row, filled by zeigeAdresse; typing into them
        // would reach no table.
        e->setReadOnly(true);
        l->setBuddy(e);
        // The settings page has radio buttons "eMail 1" and "eMail 2" of its own.
        e->setAccessibleName(label + QStringLiteral(" der aktuellen Adresse"));
        ag->addWidget(e, 1);
        ui::enterAlwaysMovesNext(e);
        return e;
    };
    DBAdvEdit1 = adressFeld("DBAdvEdit1", QStringLiteral("eMail 1"));
    DBAdvEdit3 = adressFeld("DBAdvEdit3", QStringLiteral("eMail 2"));
    lay->addWidget(adresse);
    GradientLabel3 = new QLabel(QStringLiteral("unbenannt"), this);
    GradientLabel3->setObjectName(QStringLiteral("GradientLabel3"));
    GradientLabel3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(GradientLabel3);

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));

    // ---- page "&Adressen"
    DBGrid1 = new grid::DataGrid(AdvOfficePager1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({spalte("EMail1", "eMail 1", 180), spalte("EMail2", "eMail 2", 160),
                         spalte("Name", "Name", 130), spalte("Vorname", "Vorname", 100),
                         spalte("Firma1", "Firma 1", 150), spalte("Firma2", "Firma 2", 120),
                         spalte("Land", "Land", 50), spalte("Plz", "Plz", 60), spalte("Ort", "Ort", 120),
                         spalte("Strasse", "Straße", 150)});
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setColumnFiltersVisible(false);
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setFindInfoText(QStringLiteral("Text zur Suche mit Eingabetaste abschließen..."));
    DBGrid1->setDefaultFind(true);
    AdvOfficePager1->addTab(DBGrid1, QStringLiteral("&Adressen"));

    // ---- page " Text "
    auto* textSeite = new QWidget(AdvOfficePager1);
    textSeite->setObjectName(QStringLiteral("AdvOfficePage2"));
    auto* tl = new QVBoxLayout(textSeite);
    auto* tleiste = new QHBoxLayout;
    auto tknopf = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(textSeite);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        ui::sideButton(b, hint);
        tleiste->addWidget(b);
        return b;
    };
    SpeedButton1 = tknopf("SpeedButton1", QStringLiteral("&Neu"), QStringLiteral("Neu..."));
    SpeedButton2 = tknopf("SpeedButton2", QStringLiteral("Ö&ffnen"), QStringLiteral("Öffnen, Strg + O"));
    SpeedButton3 =
        tknopf("SpeedButton3", QStringLiteral("&Speichern"), QStringLiteral("Speichern, Strg + S"));
    SpeedButton5 = tknopf("SpeedButton5", QStringLiteral("Speichern &unter..."), QString());
    SpeedButton6 = tknopf("SpeedButton6", QStringLiteral("Ausschneiden"), QString());
    SpeedButton7 = tknopf("SpeedButton7", QStringLiteral("Kopieren"), QString());
    SpeedButton8 = tknopf("SpeedButton8", QStringLiteral("Einfügen"), QString());
    // These four carry no action.
    for (QToolButton* b : {SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8})
        b->setEnabled(false);
    tleiste->addStretch();
    tl->addLayout(tleiste);
    cxRichEdit1 = new QTextEdit(textSeite);
    cxRichEdit1->setObjectName(QStringLiteral("cxRichEdit1"));
    cxRichEdit1->setAccessibleName(QStringLiteral("Text der eMail"));
    // Sending and saving both take toPlainText(), so pasted formatting would be shown here and
    // then lost.
    cxRichEdit1->setAcceptRichText(false);
    QFont schrift = cxRichEdit1->font();
    schrift.setPointSize(12);
    cxRichEdit1->setFont(schrift);
    tl->addWidget(cxRichEdit1, 1);
    AdvOfficePager1->addTab(textSeite, QStringLiteral(" Text "));

    // ---- page "&Einstellungen"
    auto* einst = new QWidget(AdvOfficePager1);
    einst->setObjectName(QStringLiteral("AdvOfficePage3"));
    auto* eg = new QGridLayout(einst);
    // Current row of the layout; the last widget placed in a row advances it with zeile++.
    int zeile = 0;
    auto* betreff = new QLabel(QStringLiteral("Betreff"), einst);
    eg->addWidget(betreff, zeile, 0);
    AdvEdit1 = new QLineEdit(einst);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    betreff->setBuddy(AdvEdit1);
    AdvEdit1->setMaxLength(250);
    ui::enterAlwaysMovesNext(AdvEdit1);
    eg->addWidget(AdvEdit1, zeile++, 1, 1, 3);
    // Numbered from 1 like the captions and object names; the loops in LoadMailOptions and
    // StartMailRun use the same range 1 to 6.
    for (int i = 1; i <= 6; ++i) {
        const QString label = QStringLiteral("Anhang %1").arg(i);
        auto* anhang = new QLabel(label, einst);
        eg->addWidget(anhang, zeile, 0);
        auto* e = new QLineEdit(einst);
        e->setObjectName(QStringLiteral("AdvFileNameEdit%1").arg(i));
        anhang->setBuddy(e);
        AdvFileNameEdit[i] = e;
        eg->addWidget(e, zeile, 1, 1, 2);
        auto* wahl = new QToolButton(einst);
        wahl->setObjectName(QStringLiteral("AdvFileNameEdit%1Knopf").arg(i));
        wahl->setText(QStringLiteral("..."));
        wahl->setToolTip(label);
        ui::sideButton(wahl, label + QStringLiteral(" wählen"));
        eg->addWidget(wahl, zeile++, 3);
        // The edit field and its label are captured by value, because both are locals of this loop
        // and are gone when the button is clicked.
        connect(wahl, &QToolButton::clicked, this, [this, e, label] {
            QFileDialog d(this, label);
            d.setObjectName(QStringLiteral("OpenDialog2"));
            d.setFileMode(QFileDialog::ExistingFile);
            d.setOption(QFileDialog::DontUseNativeDialog, true);
            // Starts in the folder of the attachment already entered, so a neighbouring file is
            // quickly chosen.
            if (!e->text().isEmpty()) d.setDirectory(QFileInfo(e->text()).absolutePath());
            if (ui::execModal(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
                e->setText(d.selectedFiles().first());
            e->setFocus();
        });
    }
    auto* briefanrede = new QLabel(QStringLiteral("alternative Briefanrede"), einst);
    eg->addWidget(briefanrede, zeile, 0);
    cxTextEdit1 = new QLineEdit(einst);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    briefanrede->setBuddy(cxTextEdit1);
    // QLineEdit applies this limit to text set from code too, so a longer salutation from the
    // settings is cut to 100 characters on loading.
    cxTextEdit1->setMaxLength(100);
    ui::enterAlwaysMovesNext(cxTextEdit1);
    eg->addWidget(cxTextEdit1, zeile++, 1, 1, 3);
    AdvOfficeCheckBox1 = new QCheckBox(QStringLiteral("in Protokolldatei eintragen"), einst);
    AdvOfficeCheckBox1->setObjectName(QStringLiteral("AdvOfficeCheckBox1"));
    ui::enterAlwaysMovesNext(AdvOfficeCheckBox1);
    eg->addWidget(AdvOfficeCheckBox1, zeile, 1);
    auto* pause = new QHBoxLayout;
    auto* pauseLabel = new QLabel(QStringLiteral("Pause in Sekunden"), einst);
    pause->addWidget(pauseLabel);
    AdvSpinEdit1 = new QSpinBox(einst);
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    pauseLabel->setBuddy(AdvSpinEdit1);
    AdvSpinEdit1->setRange(0, 999);
    ui::enterAlwaysMovesNext(AdvSpinEdit1);
    pause->addWidget(AdvSpinEdit1);
    pause->addStretch();
    eg->addLayout(pause, zeile++, 2, 1, 2);

    // Builds a radio group whose button ids are the positions in `texte`. These ids are what gets
    // stored in eMailAn and eMailFeld and passed to the run, so reordering the texts changes the
    // meaning of stored values. The first button is checked at once, so the group has a choice
    // from the beginning.
    auto gruppe = [&](const char* name, const QString& titel, const QStringList& texte,
                      QButtonGroup*& knoepfe) {
        auto* g = new QGroupBox(titel, einst);
        g->setObjectName(QLatin1String(name));
        auto* gl = new QVBoxLayout(g);
        knoepfe = new QButtonGroup(g);
        for (int i = 0; i < texte.size(); ++i) {
            auto* r = new QRadioButton(texte[i], g);
            r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            knoepfe->addButton(r, i);
            gl->addWidget(r);
        }
        knoepfe->button(0)->setChecked(true);
        return g;
    };
    AdvOfficeRadioGroup1 = gruppe(
        "AdvOfficeRadioGroup1", QStringLiteral(" eMail an "),
        {QStringLiteral("aktuelle Adresse"), QStringLiteral("alle sichtbaren Adressen")}, m_empfaenger);
    AdvOfficeRadioGroup2 =
        gruppe("AdvOfficeRadioGroup2", QStringLiteral(" welches eMail-Feld "),
               {QStringLiteral("eMail 1"), QStringLiteral("eMail 2"), QStringLiteral("beide")}, m_feld);
    auto* gruppen = new QHBoxLayout;
    gruppen->addWidget(AdvOfficeRadioGroup1);
    gruppen->addWidget(AdvOfficeRadioGroup2);
    gruppen->addStretch();
    eg->addLayout(gruppen, zeile++, 1, 1, 3);

    // The contact group is kept but never shown: its flag follows the named setting (KTE).
    cxGroupBox2 = new QGroupBox(QStringLiteral(" Kontaktverwaltung "), einst);
    cxGroupBox2->setObjectName(QStringLiteral("cxGroupBox2"));
    auto* kg = new QGridLayout(cxGroupBox2);
    cxCheckBox2 = new QCheckBox(QStringLiteral("eintragen"), cxGroupBox2);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    kg->addWidget(cxCheckBox2, 0, 1);
    // Builds one row of the contact group: label, editable list and a "..." button, which is
    // returned through the reference `knopf`. The caller connects that button later.
    auto kombi = [&](const char* name, const char* knopfName, const QString& label, const QString& hint,
                     int z, QPushButton*& knopf) {
        kg->addWidget(new QLabel(label, cxGroupBox2), z, 0);
        auto* c = new QComboBox(cxGroupBox2);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::InsertAlphabetically);
        ui::enterAlwaysMovesNext(c);
        kg->addWidget(c, z, 1);
        knopf = new QPushButton(QStringLiteral("..."), cxGroupBox2);
        knopf->setObjectName(QLatin1String(knopfName));
        knopf->setToolTip(hint);
        // In a dialog, push buttons are auto-default, and Enter in a field could press this one.
        knopf->setAutoDefault(false);
        kg->addWidget(knopf, z, 2);
        return c;
    };
    AdvComboBox2 =
        kombi("AdvComboBox2", "Button4", QStringLiteral("Art"), QStringLiteral("Art bearbeiten"), 1, Button4);
    AdvComboBox1 = kombi("AdvComboBox1", "Button5", QStringLiteral("Bemerkung"),
                         QStringLiteral("Bemerkungvorgabe"), 2, Button5);
    kg->addWidget(new QLabel(QStringLiteral("Text"), cxGroupBox2), 3, 0);
    Memo1 = new QPlainTextEdit(cxGroupBox2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    kg->addWidget(Memo1, 3, 1, 1, 2);
    eg->addWidget(cxGroupBox2, zeile++, 1, 1, 3);
    cxGroupBox2->hide();
    eg->setRowStretch(zeile, 1);
    eg->setColumnStretch(1, 1);
    eg->setColumnStretch(2, 1);
    AdvOfficePager1->addTab(einst, QStringLiteral("&Einstellungen"));
    lay->addWidget(AdvOfficePager1, 1);

    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setTextVisible(false);
    cxProgressBar1->setMaximumHeight(14);
    lay->addWidget(cxProgressBar1);
    resize(1100, 680);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpBtnNew1, &QToolButton::clicked, this, &TMailCenter1::SpBtnNew1Click);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TMailCenter1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TMailCenter1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TMailCenter1::AdvToolButton4Click);
    connect(Button4, &QPushButton::clicked, this, &TMailCenter1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TMailCenter1::Button5Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMailCenter1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMailCenter1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMailCenter1::SpeedButton3Click);
    // Moving to another row and a changed result set both have to bring the two address fields up
    // to date.
    connect(&tblQAdresse1, &db::DataSet::currentChanged, this, &TMailCenter1::zeigeAdresse);
    connect(&tblQAdresse1, &db::DataSet::layoutChanged, this, &TMailCenter1::zeigeAdresse);
    auto* oeffnen = new QAction(this);
    oeffnen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(oeffnen, &QAction::triggered, this, &TMailCenter1::SpeedButton2Click);
    auto* speichern = new QAction(this);
    speichern->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(speichern, &QAction::triggered, this, &TMailCenter1::SpeedButton3Click);
    textSeite->addActions({oeffnen, speichern});
    // The shortcuts work while the focus is on the text page or in one of its children. For that
    // the actions must belong to the page, which addActions above takes care of.
    for (QAction* a : {oeffnen, speichern})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

TMailCenter1::~TMailCenter1() {
    // The query is a member and is destroyed before the child widgets, which go with the base
    // class. The grid must let go of it here, or it would still point to a destroyed data set.
    DBGrid1->setDataSet(nullptr);
}

int TMailCenter1::empfaenger() const {
    // checkedId() is -1 without a checked button; that counts as the first choice.
    return qMax(0, m_empfaenger->checkedId());
}

void TMailCenter1::setEmpfaenger(int n) {
    // Values outside 0 and 1 fall back to 0: a stored 5 selects "aktuelle Adresse" instead of
    // asking the group for a button it does not have.
    m_empfaenger->button(n >= 0 && n <= 1 ? n : 0)->setChecked(true);
}

int TMailCenter1::adressFeld() const {
    return qMax(0, m_feld->checkedId());
}

void TMailCenter1::setAdressFeld(int n) {
    // Same fallback as for the recipients, here with the three choices 0 to 2.
    m_feld->button(n >= 0 && n <= 2 ? n : 0)->setChecked(true);
}

// The order matters: the settings tables are opened before LoadMailOptions reads them, and the row
// count is known before the query opens, so the grid has its window size when the data arrives.
// The grid mode is set last, according to whether the find panel is wanted.
void TMailCenter1::FormActivate() {
    AdvOfficePager1->setCurrentIndex(0);
    // WSeMail is true for a normal window and false for a maximised one; FormClose stores it with
    // the same inversion. Without a stored value the window opens at normal size.
    if (!mailfenster::stamm2Wert(QStringLiteral("WSeMail"), true).toBool())
        setWindowState(Qt::WindowMaximized);
    cxProgressBar1->setValue(0);
    LadeGridLayout(DBGrid1, kLayout);
    oeffne(tbleMail1, kAdrDat, QStringLiteral("a1eMail"));
    oeffne(tbleMail2, kAdrDat, QStringLiteral("a1eMail2"));
    oeffne(tbleMailLokal1, kA1Dat, QStringLiteral("eMailLokal"));
    LoadMailOptions();

    // A long file is shown through a window of rows.
    qint64 anzahl = 0;
    try {
        anzahl = OffeneDatenbank("ADRESSE").rowCount(m_datei);
    } catch (const db::Error&) {
        // An unreadable count is treated like a short file; whether the table can be opened is
        // decided by the query below.
        anzahl = 0;
    }
    // A file with 201 rows gets a window of 200, one with 200 rows gets 0.
    DBGrid1->setGridModeBufferCount(anzahl > 200 ? 200 : 0);

    if (OpenAddressQueryForFile(m_datei) && tblQAdresse1.active()) tblQAdresse1.first();
    AdvOfficePager1->setCurrentIndex(0);
    // The recipients this workstation starts with, whatever was stored last.
    setEmpfaenger(qMax(0, zahl(tbleMailLokal1, "iAnzAdr")));

    // Remembered for StartMailRun, which passes on the log database only when this is true; a
    // failure here does not prevent sending. AdvToolButton2Click tries again.
    m_protokollDa = OpenMailLogDatabase();

    // Find panel and grid mode exclude each other here: with the panel shown grid mode is off,
    // without it grid mode is on.
    if (mailfenster::stamm2Wert(QStringLiteral("SLeiste"), false).toBool()) {
        DBGrid1->setGridMode(false);
        DBGrid1->setFindPanelVisible(true);
        DBGrid1->setFindPanelPosition(mailfenster::stamm2Wert(QStringLiteral("FPPos"), true).toBool()
                                          ? grid::DataGrid::FindPanelPosition::Top
                                          : grid::DataGrid::FindPanelPosition::Bottom);
        DBGrid1->setFindAutoSearch(mailfenster::stamm2Wert(QStringLiteral("FPAutoSearch"), false).toBool());
        DBGrid1->setFindButtonsVisible(mailfenster::stamm2Wert(QStringLiteral("FPButton"), true).toBool());
    } else {
        DBGrid1->setFindPanelVisible(false);
        DBGrid1->setGridMode(true);
    }
    // Called directly as well, so the fields are also emptied when the query did not open and sent
    // no signal.
    zeigeAdresse();
    DBGrid1->view()->setFocus();
}

// Puts the form into its starting state. Pause, salutation and log flag come from the
// workstation's row, the two radio choices from a1eMail2; subject, attachments and contact entries
// start empty.
void TMailCenter1::LoadMailOptions() {
    const int farbe = mailfenster::stamm2Wert(QStringLiteral("EMailAdGrid"), -1).toInt();
    // A negative value, which is also the default, keeps the normal colours. Example: 0x80FFFF is
    // read as red 255, green 255 and blue 128, a light yellow.
    if (farbe >= 0) {
        // Stored blue-green-red, as the original's colours are.
        const QColor grund(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
        QPalette p = DBGrid1->view()->palette();
        p.setColor(QPalette::Base, grund);
        // The text colour follows the background: white on a lightness below 128, otherwise black.
        // The yellow above has a lightness of about 191 and gets black text.
        p.setColor(QPalette::Text, grund.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
        DBGrid1->view()->setPalette(p);
    }
    setEmpfaenger(zahl(tbleMail2, "eMailAn"));
    setAdressFeld(zahl(tbleMail2, "eMailFeld"));
    AdvEdit1->clear();
    for (int i = 1; i <= 6; ++i)
        AdvFileNameEdit[i]->clear();
    cxCheckBox2->setChecked(false);
    Memo1->clear();
    AdvComboBox2->setCurrentText(QString());
    AdvComboBox1->setCurrentText(QString());
    // Checked once for the three reads below, since fieldByName needs an open table with a row.
    const bool lokal = tbleMailLokal1.active() && !tbleMailLokal1.isEmpty();
    AdvSpinEdit1->setValue(lokal ? zahl(tbleMailLokal1, "PiS") : 0);
    cxTextEdit1->setText(lokal ? tbleMailLokal1.fieldByName(QStringLiteral("ABAnrede")).asString()
                               : QString());
    AdvOfficeCheckBox1->setChecked(lokal && tbleMailLokal1.fieldByName(QStringLiteral("BPro")).asBoolean());
    fuelleListe(AdvComboBox2, QStringLiteral("a1kat"));
    fuelleListe(AdvComboBox1, QStringLiteral("KtWahl"));
}

// Reads the Text column of `tabelle` into the list, sorted without regard to case. A table that
// cannot be opened leaves the box as it was; an error during reading keeps the entries collected
// so far.
void TMailCenter1::fuelleListe(QComboBox* box, const QString& tabelle) {
    db::Table t;
    if (!OpenTabelle(t, kAdrDat, tabelle)) return;
    QStringList texte;
    try {
        for (t.first(); !t.eof(); t.next())
            texte << t.fieldByName(QStringLiteral("Text")).asString();
    } catch (const db::Error&) {
        // The list keeps what it read.
    }
    CloseTabelle(t);
    texte.sort(Qt::CaseInsensitive);
    // clear() and the first added item both change the text of an editable box, so what the user
    // had entered is saved here and put back last.
    const QString aktuell = box->currentText();
    box->clear();
    box->addItems(texte);
    box->setCurrentText(aktuell);
}

bool TMailCenter1::CheckAddressTableExists(const QString& alias, const QString& name) {
    db::Database* d = db::Database::byAlias(alias);
    // Covers an unknown alias, a closed database and a missing table with one message; the order
    // of the tests keeps a null pointer from being used.
    if (d && d->isOpen() && d->tableExists(name)) return true;
    info(QStringLiteral("Datei: ") + alias + QStringLiteral("\\") + name +
         QStringLiteral(" ist nicht vorhanden."));
    return false;
}

// Points the address query at another file. It returns false when the name is empty, the table is
// missing or the statement fails. An empty file is reported too, but returns true.
bool TMailCenter1::OpenAddressQueryForFile(const QString& datei) {
    // Taken before the query is closed, because it is the way back if the new file cannot be
    // shown.
    const QString vorher = tblQAdresse1.active() ? tblQAdresse1.sql() : QString();
    if (datei.isEmpty()) return false;
    if (!CheckAddressTableExists(QStringLiteral("ADRESSE"), datei)) return false;
    // Restores the statement that was open before. If that fails as well, the query stays closed
    // and no second message appears.
    auto zurueck = [&] {
        tblQAdresse1.close();
        if (vorher.isEmpty()) return;
        try {
            tblQAdresse1.setSql(vorher);
            tblQAdresse1.open();
            tblQAdresse1.first();
        } catch (const db::Error&) {
            tblQAdresse1.close();
        }
    };
    {
        ui::HourglassGuard sanduhr;
        try {
            tblQAdresse1.close();
            tblQAdresse1.setDatabaseName(QStringLiteral("ADRESSE"));
            // A table name cannot be bound as a parameter, so it goes into the statement as a
            // quoted name.
            tblQAdresse1.setSql(QStringLiteral("SELECT * FROM ") + db::quoteName(datei));
            tblQAdresse1.open();
            tblQAdresse1.first();
        } catch (const db::Error&) {
            // The hourglass ends before the message box opens; otherwise the user would see the
            // wait cursor over a question that needs an answer.
            sanduhr.release();
            info(QStringLiteral("Nichts gefunden!\n"));
            zurueck();
            // The way back may have failed too, and then the grid is left without a data set.
            DBGrid1->setDataSet(tblQAdresse1.active() ? &tblQAdresse1 : nullptr);
            return false;
        }
    }
    // With an earlier statement the grid returns to it; on the first opening the empty query stays
    // and the grid shows its own text for no data.
    if (tblQAdresse1.isEmpty()) {
        info(QStringLiteral("Nichts gefunden!\n"));
        if (!vorher.isEmpty()) zurueck();
    }
    DBGrid1->setDataSet(&tblQAdresse1);
    return true;
}

// Opens the log database, creating file and tables when needed, and reports whether it can be
// used. Calling it again is harmless to an open database: then just the schema step runs. Errors
// end here with a message and false, so callers need no handler.
bool TMailCenter1::OpenMailLogDatabase() {
    db::Database* d = db::Database::byAlias(kLog);
    try {
        // Thrown into the handler below, so that a missing alias is reported in the same way as a
        // failed opening.
        if (!d) throw db::Error(QStringLiteral("Die Datenbank ADREMAIL ist nicht eingerichtet."));
        if (!d->isOpen()) {
            // A file another tool made or changed is neither written nor written beside.
            if (QFileInfo(Datenbanken::location(6)).isFile())
                Datenbanken::aufbauPruefen(
                    Datenbanken::location(6), 6,
                    QStringLiteral("Die E-Mail-Zentrale öffnet sie nicht und protokolliert nichts; an den "
                                   "Daten wurde nichts verändert."));
            // The callback sets up the tables in the new database before the shared connection is
            // pointed at the file.
            db::Database::createWhole(Datenbanken::location(6),
                                      [](db::Database& neu) { schema::ensure(neu, 6); });
            d->setLocation(Datenbanken::location(6));
            // The section call drops the last part of the path, leaving the folder: "a/b/c"
            // becomes "a/b".
            d->setPrivateDir(Datenbanken::location(2).section(QLatin1Char('/'), 0, -2));
            d->open();
        }
        schema::ensure(*d, 6);
        return true;
    } catch (const db::Error& e) {
        // Closed again, so a half-prepared database does not pass the isOpen() test at the next
        // attempt.
        if (d) d->close();
        // An error marked as reported has already been shown, and a second message is left out.
        if (!e.reported())
            ui::MessageDlgWithDetails(QStringLiteral("...kann Datenbank BVNDaten6.tdbd nicht öffnen...\n"),
                                      e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
}

void TMailCenter1::zeigeAdresse() {
    // Without a current row both fields are emptied, so they do not keep showing the previous
    // address.
    const bool da = tblQAdresse1.active() && !tblQAdresse1.isEmpty();
    DBAdvEdit1->setText(da ? tblQAdresse1.fieldByName(QStringLiteral("EMail1")).asString() : QString());
    DBAdvEdit3->setText(da ? tblQAdresse1.fieldByName(QStringLiteral("EMail2")).asString() : QString());
}

void TMailCenter1::SpBtnNew1Click() {
    // Both tests come before the job is put together: without the right or without an open query
    // nothing is read or sent.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 40, true)) return;
    if (!tblQAdresse1.active()) return;
    StartMailRun();
}

// Collects the job in three steps: the form's contents, the keys of the recipients, the
// workstation's e-mail settings. A failure in the last two ends the method before anything has
// been sent. Only then does the run start, with a progress dialog and the databases it needs.
void TMailCenter1::StartMailRun() {
    serienmail::Auftrag a;
    a.betreff = AdvEdit1->text();
    a.text = cxRichEdit1->toPlainText();
    for (int i = 1; i <= 6; ++i)
        a.anhaenge << AdvFileNameEdit[i]->text();
    a.empfaenger = empfaenger();
    a.feld = adressFeld();
    a.alternativeAnrede = cxTextEdit1->text();
    a.datei = m_datei;
    // Without an open user table or a row in it the name stays empty instead of failing on the
    // field.
    a.bearbeiter = DM1->tblPro1.active() && !DM1->tblPro1.isEmpty()
                       ? DM1->tblPro1.fieldByName(QStringLiteral("PName")).asString()
                       : QString();
    a.protokoll = AdvOfficeCheckBox1->isChecked();
    a.kontakt = cxCheckBox2->isChecked();
    a.kontaktArt = AdvComboBox2->currentText();
    a.kontaktBemerkung = AdvComboBox1->currentText();
    a.kontaktText = Memo1->toPlainText();
    a.caDatei = m_caDatei;
    // Without an address the key list stays empty, and the run is still called with it.
    if (tblQAdresse1.active() && !tblQAdresse1.isEmpty()) {
        if (a.empfaenger == 0) {
            // One key, that of the row the grid stands on.
            a.schluessel = {tblQAdresse1.currentKey()};
        } else {
            try {
                a.schluessel = alleAdressen();
            } catch (const db::Error& e) {
                zeigeDbFehler(e, QStringLiteral("Die Adressen der Datei %1 können nicht gelesen werden; es "
                                                "wurde keine eMail verschickt.\n\n")
                                     .arg(m_datei));
                return;
            }
        }
    }
    serienmail::FensterMeldungen meldungen;
    try {
        // The row may have been changed through the settings manager since it was opened, so it is
        // read again. Its first row is the setting in force.
        tbleMailLokal1.refresh();
        tbleMailLokal1.first();
        a.einstellung = serienmail::leseEinstellung(tbleMailLokal1);
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die eMail-Einstellung dieses Arbeitsplatzes kann nicht gelesen werden.\n"
                              "Bitte übernehmen Sie unter \"Einstellungen\" eine Einstellung neu.\n\n"));
        return;
    }
    try {
        serienmail::Ziele z;
        z.adressen = &OffeneDatenbank("ADRESSE");
        z.neben = &OffeneDatenbank("NEBENDAT");
        db::Database* log = db::Database::byAlias(kLog);
        // Without a usable log the pointer is null. The open state is tested again here, since
        // m_protokollDa only records how the last opening went.
        z.protokoll = m_protokollDa && log && log->isOpen() ? log : nullptr;
        ui::ProgressDialog fortschritt(this, QStringLiteral("eMails werden verschickt..."));
        const serienmail::Ergebnis e = serienmail::StartMailRun(a, z, meldungen, &fortschritt);
        // Without a connection the grid keeps its page and row, as there is nothing to update.
        if (!e.verbunden) return;
    } catch (const serienmail::NichtEingetragen& e) {
        // This handler does not return: mails have gone out by now, so the grid is refreshed below
        // as after a complete run.
        zeigeDbFehler(
            e, QStringLiteral("Die eMail an %1 wurde verschickt, konnte aber nicht ins eMail-Protokoll "
                              "oder als Kontakt eingetragen werden. Die übrigen Adressen wurden nicht "
                              "angeschrieben.\n\n")
                   .arg(e.adresse()));
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Der eMail-Versand wurde beendet: das eMail-Protokoll, die Kontakte oder "
                              "die Adressen der Datei %1 können nicht gelesen oder geschrieben "
                              "werden.\n\n")
                   .arg(m_datei));
        // Unlike the handler above, this one leaves the grid untouched, because the address file
        // itself may be unreadable.
        return;
    }
    AdvOfficePager1->setCurrentIndex(0);
    if (tblQAdresse1.active()) {
        // Back to the first row, then the data is read again, so that changes made to the
        // addresses during the run become visible.
        tblQAdresse1.first();
        tblQAdresse1.refresh();
    }
    DBGrid1->update();
}

std::vector<qint64> TMailCenter1::alleAdressen() {
    // The grid's statement, in the grid's order, on a cursor of its own: a search typed into the grid
    // narrows what the grid shows, never whom the run serves.
    db::Query alle;
    alle.setDatabaseName(tblQAdresse1.databaseName());
    alle.setSql(tblQAdresse1.sql());
    alle.open();
    // The keys are returned as a list of their own, so the set of recipients is fixed before the
    // first mail and later changes in the grid do not alter it.
    return alle.keySnapshot();
}

void TMailCenter1::AdvToolButton2Click() {
    // A second attempt when the opening in FormActivate failed; the viewer is not shown without
    // the database.
    if (!m_protokollDa) m_protokollDa = OpenMailLogDatabase();
    if (!m_protokollDa) return;
    auto* d = new TEMailProtokoll1(this);
    ui::execModal(d);
    delete d;
}

// Stores the form's values first, then opens the settings view, and afterwards takes over what was
// chosen there. The radio choices go to a1eMail2, the other three values to the first row of
// a1eMail. A failed save is reported, but the view still opens.
void TMailCenter1::AdvToolButton3Click() {
    repaint();
    try {
        if (tbleMail2.active()) {
            ersteZeileBearbeiten(tbleMail2);
            setze(tbleMail2, "eMailAn", empfaenger());
            setze(tbleMail2, "eMailFeld", adressFeld());
            tbleMail2.post();
            tbleMail2.refresh();
        }
        if (tbleMail1.active()) {
            ersteZeileBearbeiten(tbleMail1);
            setze(tbleMail1, "ABAnrede", cxTextEdit1->text());
            setze(tbleMail1, "PiS", AdvSpinEdit1->value());
            setze(tbleMail1, "KTE", cxCheckBox2->isChecked());
            tbleMail1.post();
            tbleMail1.refresh();
        }
    } catch (const db::Error& e) {
        // Either table may be left in edit or insert state by the failed post. The open change is
        // dropped so that the dialog below does not start on a half-edited row.
        for (db::Table* t : {&tbleMail2, &tbleMail1})
            if (t->state() == db::DataSet::State::Edit || t->state() == db::DataSet::State::Insert)
                t->cancel();
        zeigeDbFehler(
            e, QStringLiteral("Die Einstellungen des eMailCenters konnten nicht gespeichert werden.\n\n"));
    }
    if (!tbleMail1.active() || !tbleMailLokal1.active()) return;
    auto* d = new THeMailEinstellung1(tbleMail1, tbleMailLokal1, this);
    ui::execModal(d);
    delete d;
    // The table now stands on the row the manager showed last, and the form follows that row,
    // which need not be the first one written above.
    if (!tbleMail1.isEmpty()) {
        AdvSpinEdit1->setValue(tbleMail1.fieldByName(QStringLiteral("PiS")).asInteger());
        cxTextEdit1->setText(tbleMail1.fieldByName(QStringLiteral("ABAnrede")).asString());
        cxCheckBox2->setChecked(tbleMail1.fieldByName(QStringLiteral("KTE")).asBoolean());
    }
}

void TMailCenter1::AdvToolButton4Click() {
    if (!tblQAdresse1.active() || tblQAdresse1.isEmpty()) return;
    // The sorting is removed before the move, so that first() goes to the first row of the
    // unsorted order.
    DBGrid1->clearSorting();
    tblQAdresse1.first();
    info(QStringLiteral("...Sortierung wurde zurückgesetzt..."));
}

void TMailCenter1::Button4Click() {
    // AuswahlText is shared between the selection windows; it is emptied first so that an older
    // choice is not mistaken for a new one.
    AuswahlText.clear();
    Fensterregister::Aufruf a;
    a.owner = this;
    const int tag = Fensterregister::instanz().zeige(QStringLiteral("TKoArt2"), a);
    // Refilled whatever the window returned, because its entries may have been edited even when
    // nothing was chosen.
    fuelleListe(AdvComboBox2, QStringLiteral("a1kat"));
    if (tag == 1) AdvComboBox2->setCurrentText(AuswahlText);
    AdvComboBox2->setFocus();
}

void TMailCenter1::Button5Click() {
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Kontaktbemerkungauswahl");
    a.tabelle = QStringLiteral("KtWahl");
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("TGrundWahl2"), a);
    // Here a non-empty text decides and not the returned tag. The box is editable, so it also
    // takes a text its list does not hold.
    if (!AuswahlText.isEmpty()) AdvComboBox1->setCurrentText(AuswahlText);
    AdvComboBox1->setFocus();
}

// Keeps the remembered path and the caption line together. An empty path means that the text has
// no file yet, and "Speichern" then asks for a name.
void TMailCenter1::setzeTextDatei(const QString& pfad) {
    m_textDatei = pfad;
    GradientLabel3->setText(pfad.isEmpty() ? QStringLiteral("unbenannt") : pfad);
}

void TMailCenter1::SpeedButton1Click() {
    cxRichEdit1->clear();
    QFont f = cxRichEdit1->font();
    f.setPointSize(12);
    cxRichEdit1->setFont(f);
    setzeTextDatei(QString());
}

void TMailCenter1::SpeedButton2Click() {
    QFileDialog d(this, QStringLiteral("Öffnen"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    const QString pfad = d.selectedFiles().first();
    QFile f(pfad);
    // A folder is refused before the attempt to open; both cases lead to the same message and
    // leave the present text and its file name unchanged.
    if (!QFileInfo(pfad).isFile() || !f.open(QIODevice::ReadOnly)) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden.\nBitte prüfen Sie, ob sie "
                           "vorhanden ist und gelesen werden darf.")
                .arg(pfad),
            f.errorString(), ui::MsgType::Error, ui::mbOk);
        return;
    }
    // Read as raw bytes, because both the decoding and the test for rich text work on the
    // undecoded content.
    const QByteArray bytes = f.readAll();
    cxRichEdit1->setPlainText(mailtext::ausBytes(bytes));
    // A rich-text file is read, never written back: "Speichern" asks for a new name.
    setzeTextDatei(mailtext::istRtf(bytes) ? QString() : pfad);
}

void TMailCenter1::SpeedButton3Click() {
    // Text with a known file is saved there without a question; the dialog appears when there is
    // no name.
    QString pfad = m_textDatei;
    if (pfad.isEmpty()) {
        QFileDialog d(this, QStringLiteral("Speichern"));
        d.setObjectName(QStringLiteral("SaveDialog1"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontUseNativeDialog, true);
        if (ui::execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
        pfad = mailtext::speicherName(d.selectedFiles().first());
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(). If opening,
    // writing or committing fails, the previous file keeps its content.
    QSaveFile f(pfad);
    const QByteArray bytes = cxRichEdit1->toPlainText().toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Der Text konnte nicht in %1 gespeichert werden.\nBitte prüfen Sie den "
                           "Ordner und ob dort geschrieben werden darf.")
                .arg(pfad),
            f.errorString(), ui::MsgType::Error, ui::mbOk);
        return;
    }
    // Set after a successful commit, so a failed save does not leave the caption naming a file
    // that was not written.
    setzeTextDatei(pfad);
}

// accept() and reject() both end here, so the settings are stored whichever way the dialog is
// closed. FormClose runs before the base class, while the window still has its state and the grid
// its layout.
void TMailCenter1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TMailCenter1::FormClose() {
    // A second call of done() must not store again, since the tables are closed by then.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // Saved while the grid still has its data set; it is detached further down.
    SpeichereGridLayout(DBGrid1, kLayout);
    mailfenster::setzeStamm2(QStringLiteral("WSeMail"), !isMaximized());
    try {
        if (tbleMail2.active()) {
            tbleMail2.isEmpty() ? tbleMail2.append() : tbleMail2.edit();
            setze(tbleMail2, "eMailAn", empfaenger());
            setze(tbleMail2, "eMailFeld", adressFeld());
            tbleMail2.post();
        }
        if (tbleMailLokal1.active()) {
            // The first row is the one LoadMailOptions reads at the next opening. The contact flag
            // is stored as false, in keeping with the unchecked box the form starts with.
            ersteZeileBearbeiten(tbleMailLokal1);
            setze(tbleMailLokal1, "eMailAn", empfaenger());
            setze(tbleMailLokal1, "eMailFeld", adressFeld());
            setze(tbleMailLokal1, "ABAnrede", cxTextEdit1->text());
            setze(tbleMailLokal1, "PiS", AdvSpinEdit1->value());
            setze(tbleMailLokal1, "KTE", false);
            setze(tbleMailLokal1, "BPro", AdvOfficeCheckBox1->isChecked());
            tbleMailLokal1.post();
        }
    } catch (const db::Error& e) {
        // A failed post can leave a table in edit or insert state; the change is cancelled before
        // the tables are closed below.
        for (db::Table* t : {&tbleMail2, &tbleMailLokal1})
            if (t->state() == db::DataSet::State::Edit || t->state() == db::DataSet::State::Insert)
                t->cancel();
        zeigeDbFehler(
            e, QStringLiteral("Die Einstellungen des eMailCenters konnten nicht gespeichert werden.\n\n"));
    }
    // The grid lets go of the query before it is closed, so it does not draw from a closed data
    // set.
    DBGrid1->setDataSet(nullptr);
    tblQAdresse1.close();
    for (db::Table* t : {&tbleMail1, &tbleMail2, &tbleMailLokal1})
        t->close();
    // The log database stays for the next opening only as long as the centre is open.
    if (db::Database* d = db::Database::byAlias(kLog)) d->close();
}
