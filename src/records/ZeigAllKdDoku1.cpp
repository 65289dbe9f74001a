#include "records/ZeigAllKdDoku1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/Fensterteile.h"
#include "records/ListenDruck.h"
#include "records/Listenfenster.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kLayout = "Dokument2";
const char* const kEingabe = "TNewDokument2";
// Changing, deleting and opening a document ask the right the main window's document tab asks.
constexpr int kRecht = 101;

QString einstellung(const char* spalte) {
    db::Table& e = DM1->tblEinst1;
    if (!e.active()) return QString();
    e.first();
    db::Field* f = e.findField(QLatin1String(spalte));
    return f ? f->asString() : QString();
}

} // namespace

TZeigAllKdDoku1::TZeigAllKdDoku1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_von(von), m_bis(bis) {
    setObjectName(QStringLiteral("ZeigAllKdDoku1"));
    setWindowTitle(QStringLiteral("Dokumentdaten"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvPanel1"));
    using druckfenster::knopf;
    AdvToolButton3 = knopf(leiste, "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton4 = knopf(leiste, "AdvToolButton4", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste, "AdvToolButton5", "Bearbeiten", "Datensatz bearbeiten", "aendern", 80);
    AdvToolButton6 = knopf(leiste, "AdvToolButton6", "Löschen", "Datensatz löschen", "loeschen", 80);
    AdvToolButton2 =
        knopf(leiste, "AdvToolButton2", "Anzeigen", "aktuelles Dokument anzeigen", "oeffnen", 80);
    AdvToolButton7 =
        knopf(leiste, "AdvToolButton7", "Alternative", "Dokument (Alternative) anzeigen", "oeffnen", 80);
    AdvToolButton1 = knopf(leiste, "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {AdvToolButton3, AdvToolButton4, AdvToolButton5, AdvToolButton6, AdvToolButton2,
                           AdvToolButton7, AdvToolButton1})
        leisteLay->addWidget(b);
    leisteLay->addStretch();
    // Print, preview and the alternative path stay hidden; the preview is reached through Einfg.
    AdvToolButton3->hide();
    AdvToolButton4->hide();
    AdvToolButton7->hide();
    // The entry dialog comes from another part of the program; without it the button stays inactive.
    AdvToolButton5->setEnabled(Fensterregister::instanz().contains(QLatin1String(kEingabe)));

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto spalte = [](const char* feld, const char* titel, int breite, Qt::Alignment ausrichtung = {},
                     const char* format = "") {
        grid::Column c(feld, titel);
        c.width = breite;
        c.alignment = ausrichtung;
        c.headerAlignment = Qt::AlignCenter;
        c.format = QString::fromLatin1(format);
        return c;
    };
    DBGrid1->setColumns({spalte("Anlage", "Anlage", 120, Qt::AlignCenter, "dd.MM.yyyy"),
                         spalte("Bearbeiter", "Bearbeiter", 150), spalte("Art", "Art", 200),
                         spalte("Datei", "Datei", 200), spalte("Bemerkung", "Bemerkung", 250),
                         spalte("Text2", "Dokument", 240), spalte("Global", "global", 70, Qt::AlignCenter)});
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von  [RecordCount]"));
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setColumnFiltersVisible(true);

    AdvPanel3 = new listen::Adressbereich(datei, this, false);

    auto* unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("AdvPanel2"));
    GradientLabel1 = new QLabel(unten);
    GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
    auto* untenLay = new QHBoxLayout(unten);
    untenLay->setContentsMargins(8, 2, 8, 2);
    untenLay->addStretch();
    untenLay->addWidget(GradientLabel1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(AdvPanel3);
    lay->addWidget(unten);
    resize(1183, 688);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton4Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton6Click);
    connect(AdvToolButton7, &QToolButton::clicked, this, &TZeigAllKdDoku1::AdvToolButton7Click);
    // Einfg reaches the preview also from the list, or the document-list print could not be reached.
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TZeigAllKdDoku1::AdvToolButton4Click);
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, &TZeigAllKdDoku1::zeigeAdresse);
    connect(DBGrid1, &grid::DataGrid::columnFiltersChanged, this, [this] {
        ShowDokumentAnzahl();
        zeigeAdresse();
    });
}

TZeigAllKdDoku1::~TZeigAllKdDoku1() {
    DBGrid1->setDataSet(nullptr);
}

void TZeigAllKdDoku1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Once: the entry dialog or a chooser closing over the window must not reload the list.
    if (m_aktiviert) return;
    m_aktiviert = true;
    FormActivate();
}

void TZeigAllKdDoku1::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout));
    if (!listen::fensterNormal(QStringLiteral("WSADo"))) setWindowState(windowState() | Qt::WindowMaximized);
    if (OpenDokumentRange()) tblQTable1.first();
    DBGrid1->setDataSet(tblQTable1.active() ? &tblQTable1 : nullptr);
    ShowDokumentAnzahl();
    zeigeAdresse();
    DBGrid1->view()->setFocus();
}

bool TZeigAllKdDoku1::OpenDokumentRange() {
    if (m_datei.isEmpty()) return false;
    try {
        ui::HourglassGuard sanduhr;
        tblQTable1.close();
        tblQTable1.setDatabaseName(QStringLiteral("NEBENDAT"));
        tblQTable1.setRequestLive(true);
        tblQTable1.setSql(listen::bereichsSql(m_datei + QStringLiteral("do"), QStringLiteral("Anlage"),
                                              QStringLiteral("Anlage DESC"), false));
        listen::bindeBereich(tblQTable1, m_von, m_bis);
        tblQTable1.open();
        tblQTable1.first();
    } catch (const db::Error&) {
        tblQTable1.close();
        listen::info(QStringLiteral("nichts gefunden!\n"));
        return false;
    }
    if (tblQTable1.isEmpty()) {
        listen::info(QStringLiteral("Leider nichts gefunden!\n"));
        return false;
    }
    return true;
}

void TZeigAllKdDoku1::ShowDokumentAnzahl() {
    GradientLabel1->setText(QString::number(tblQTable1.active() ? tblQTable1.recordCount() : 0) +
                            QStringLiteral(" Dokumente"));
}

void TZeigAllKdDoku1::zeigeAdresse() {
    const bool da = hatZeilen() && !tblQTable1.eof();
    AdvPanel3->zeige(da ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0);
}

bool TZeigAllKdDoku1::hatZeilen() {
    return tblQTable1.active() && !tblQTable1.isEmpty();
}

void TZeigAllKdDoku1::AdvToolButton2Click() {
    if (!hatZeilen() || tblQTable1.fieldByName(QStringLiteral("ALfdnr")).asLargeInt() < 1) return;
    if (!listen::darf(kRecht)) return;
    const QString pfad =
        listen::dokumentPfad(tblQTable1.fieldByName(QStringLiteral("Global")).asBoolean(),
                             einstellung("DoPfad"), tblQTable1.fieldByName(QStringLiteral("Text")).asString(),
                             tblQTable1.fieldByName(QStringLiteral("Datei")).asString());
    if (!pfad.isEmpty() && shell::openFile(pfad)) {
        DBGrid1->view()->setFocus();
        return;
    }
    listen::info(QStringLiteral("...Pfad und/oder Dokument nicht gefunden...\n"));
}

void TZeigAllKdDoku1::AdvToolButton7Click() {
    if (!hatZeilen() || tblQTable1.fieldByName(QStringLiteral("ALfdnr")).asLargeInt() < 1) return;
    if (tblQTable1.fieldByName(QStringLiteral("Text2")).asString().isEmpty())
        listen::info(QStringLiteral("...es liegen keine Pfadangaben vor..."));
    DBGrid1->view()->setFocus();
}

void TZeigAllKdDoku1::AdvToolButton5Click() {
    if (!hatZeilen() || !AdvToolButton5->isEnabled()) return;
    if (!listen::darf(kRecht)) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Dokument bearbeiten");
    a.tag = 1;
    a.datei = m_datei;
    a.schluessel = tblQTable1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    a.adr1Lfdnr = tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    const qint64 zeile = a.schluessel;
    Fensterregister::instanz().zeige(QLatin1String(kEingabe), a);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    tblQTable1.refresh();
    tblQTable1.findKey(zeile);
    ShowDokumentAnzahl();
    zeigeAdresse();
    repaint();
    DBGrid1->view()->setFocus();
}

void TZeigAllKdDoku1::AdvToolButton6Click() {
    if (!hatZeilen() || tblQTable1.fieldByName(QStringLiteral("ALfdnr")).asLargeInt() < 1) return;
    if (!listen::darf(kRecht)) return;
    if (ui::confirmDestructive(QStringLiteral("Dokument wirklich löschen?"))) {
        // The entry goes; the document's file stays where it is.
        try {
            tblQTable1.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Dokumenteintrag konnte nicht gelöscht werden."));
        }
    }
    tblQTable1.refresh();
    // Rows hidden by a column filter are still there: the window stays for the user to lift it.
    if (tblQTable1.isEmpty() && DBGrid1->columnFilters().isEmpty()) {
        listen::info(QStringLiteral("Es liegen keine Daten mehr vor."));
        reject();
        return;
    }
    ShowDokumentAnzahl();
    zeigeAdresse();
    DBGrid1->view()->setFocus();
    repaint();
}

void TZeigAllKdDoku1::AdvToolButton4Click() {
    drucken(512);
}

void TZeigAllKdDoku1::AdvToolButton3Click() {
    drucken(2048);
}

listen::Sortierung TZeigAllKdDoku1::druckSortierung() const {
    const QStringList spalten = const_cast<db::Query&>(tblQTable1).active()
                                    ? const_cast<db::Query&>(tblQTable1).fieldNames()
                                    : QStringList();
    return listen::druckSortierung(DBGrid1, spalten, QStringLiteral("Anlage"));
}

void TZeigAllKdDoku1::drucken(int optionswort) {
    if (!hatZeilen()) return;
    // Printing and previewing ask the print centre's rights.
    if (!listen::darf(optionswort == 2048 ? 33 : 34)) return;
    const QString vorlage = waehleDruckvorlage(this, 16);
    if (vorlage.isEmpty()) return;
    repaint();
    if (!listen::hauptTabelleDa(m_datei)) return;
    // The range and the grid's order; the column filters stay the list's.
    listen::oeffneDruckabfrage(tblQDruck1, m_datei + QStringLiteral("do"), QStringLiteral("Anlage"), m_von,
                               m_bis, druckSortierung());
    if (tblQDruck1.active()) {
        listen::Listendruck d;
        d.fenster = this;
        d.datei = m_datei;
        d.optionswort = optionswort;
        d.projekttyp = 2;
        d.vorlage = vorlage;
        d.fokusListe = [this] { DBGrid1->view()->setFocus(); };
        listen::PrintDokumentList(d, tblQDruck1);
    }
    tblQDruck1.close();
    if (tblQTable1.active()) tblQTable1.first();
    repaint();
    DBGrid1->view()->setFocus();
}

void TZeigAllKdDoku1::keyPressEvent(QKeyEvent* e) {
    // Keys of the window itself: only while none of its controls holds the focus.
    QWidget* fokus = focusWidget();
    const bool selbst = !fokus || fokus == this;
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (selbst && mods == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        AdvToolButton4Click();
        return;
    }
    if (selbst && mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        AdvToolButton6Click();
        return;
    }
    if (selbst && e->key() == Qt::Key_A) {
        AdvToolButton5Click();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void TZeigAllKdDoku1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TZeigAllKdDoku1::FormClose() {
    if (m_geschlossen) return;
    m_geschlossen = true;
    listen::merkeFensterzustand(QStringLiteral("WSADo"), !(windowState() & Qt::WindowMaximized));
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayout));
    DBGrid1->setDataSet(nullptr);
    tblQTable1.close();
    tblQDruck1.close();
}
