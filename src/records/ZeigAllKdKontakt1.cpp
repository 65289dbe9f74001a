#include "records/ZeigAllKdKontakt1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "printing/Fensterteile.h"
#include "records/ListenDruck.h"
#include "records/Listenfenster.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kLayout = "Kontakt2";
const char* const kEingabe = "TNewKontakt2";
// Changing and deleting a contact ask the right the main window's contact tab asks.
constexpr int kRecht = 102;

} // namespace

TZeigAllKdKontakt1::TZeigAllKdKontakt1(const QString& datei, const QDate& von, const QDate& bis,
                                       QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_von(von), m_bis(bis) {
    setObjectName(QStringLiteral("ZeigAllKdKontakt1"));
    setWindowTitle(QStringLiteral("Kundenkontaktdaten"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("AdvPanel1"));
    using druckfenster::knopf;
    AdvToolButton3 = knopf(leiste, "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton2 = knopf(leiste, "AdvToolButton2", "Vorschau", "Druckvorschau", "suchen", 80);
    AdvToolButton5 = knopf(leiste, "AdvToolButton5", "Bearbeiten", "Kontakt bearbeiten", "aendern", 80);
    AdvToolButton6 = knopf(leiste, "AdvToolButton6", "Löschen", "aktuellen Kontak löschen", "loeschen", 80);
    AdvToolButton1 = knopf(leiste, "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {AdvToolButton3, AdvToolButton2, AdvToolButton5, AdvToolButton6, AdvToolButton1})
        leisteLay->addWidget(b);
    leisteLay->addStretch();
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
    DBGrid1->setColumns({spalte("Datum", "Datum", 100, Qt::AlignCenter, "dd.MM.yyyy"),
                         spalte("Art", "Art", 220), spalte("Bemerkung", "Bemerkung", 300),
                         spalte("Bearbeiter", "Bearbeiter", 150)});
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setColumnFiltersVisible(true);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFocusPolicy(Qt::NoFocus);
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Shader1 = new listen::Adressbereich(datei, this, true);
    Shader1->setObjectName(QStringLiteral("Shader1"));

    auto* mitte = new QWidget(this);
    auto* mitteLay = new QHBoxLayout(mitte);
    mitteLay->setContentsMargins(4, 4, 4, 4);
    mitteLay->addWidget(DBMemo1, 1);
    mitteLay->addWidget(Shader1, 1);
    mitte->setFixedHeight(190);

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
    lay->addWidget(mitte);
    lay->addWidget(unten);
    resize(801, 617);

    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton2, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton2Click);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton3Click);
    connect(AdvToolButton5, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton5Click);
    connect(AdvToolButton6, &QToolButton::clicked, this, &TZeigAllKdKontakt1::AdvToolButton6Click);
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, &TZeigAllKdKontakt1::zeigeZeile);
    connect(DBGrid1, &grid::DataGrid::columnFiltersChanged, this, [this] {
        ShowKontaktAnzahl();
        zeigeZeile();
    });
}

TZeigAllKdKontakt1::~TZeigAllKdKontakt1() {
    DBGrid1->setDataSet(nullptr);
}

void TZeigAllKdKontakt1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Once: the entry dialog or a chooser closing over the window must not reload the list.
    if (m_aktiviert) return;
    m_aktiviert = true;
    FormActivate();
}

void TZeigAllKdKontakt1::FormActivate() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout));
    if (!listen::fensterNormal(QStringLiteral("WSAKo"))) setWindowState(windowState() | Qt::WindowMaximized);
    if (OpenKontaktRange()) tblQTable1.first();
    DBGrid1->setDataSet(tblQTable1.active() ? &tblQTable1 : nullptr);
    ShowKontaktAnzahl();
    zeigeZeile();
    DBGrid1->view()->setFocus();
}

bool TZeigAllKdKontakt1::OpenKontaktRange() {
    if (m_datei.isEmpty()) return false;
    try {
        ui::HourglassGuard sanduhr;
        tblQTable1.close();
        tblQTable1.setDatabaseName(QStringLiteral("NEBENDAT"));
        tblQTable1.setRequestLive(true);
        // No order: the contacts come as they were stored until the user sorts the grid.
        tblQTable1.setSql(
            listen::bereichsSql(m_datei + QStringLiteral("Ko"), QStringLiteral("Datum"), QString(), false));
        listen::bindeBereich(tblQTable1, m_von, m_bis);
        tblQTable1.open();
        tblQTable1.first();
    } catch (const db::Error&) {
        tblQTable1.close();
        listen::info(QStringLiteral("Suchwert nicht gefunden!\n"));
        return false;
    }
    if (tblQTable1.isEmpty()) {
        listen::info(QStringLiteral("...nichts gefunden...\n"));
        return false;
    }
    return true;
}

void TZeigAllKdKontakt1::ShowKontaktAnzahl() {
    GradientLabel1->setText(QString::number(tblQTable1.active() ? tblQTable1.recordCount() : 0) +
                            QStringLiteral(" Kontakte"));
}

bool TZeigAllKdKontakt1::hatZeilen() {
    return tblQTable1.active() && !tblQTable1.isEmpty();
}

void TZeigAllKdKontakt1::zeigeZeile() {
    const bool da = hatZeilen() && !tblQTable1.eof();
    DBMemo1->setPlainText(da ? tblQTable1.fieldByName(QStringLiteral("Text")).asString() : QString());
    Shader1->zeige(da ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0);
}

void TZeigAllKdKontakt1::AdvToolButton5Click() {
    if (!hatZeilen() || !AdvToolButton5->isEnabled()) return;
    if (!listen::darf(kRecht)) return;
    Fensterregister::Aufruf a;
    a.owner = this;
    a.caption = QStringLiteral("Kontakt bearbeiten");
    a.tag = 1;
    a.datei = m_datei;
    a.schluessel = tblQTable1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt();
    a.adr1Lfdnr = tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt();
    const qint64 zeile = a.schluessel;
    Fensterregister::instanz().zeige(QLatin1String(kEingabe), a);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    tblQTable1.refresh();
    tblQTable1.findKey(zeile);
    ShowKontaktAnzahl();
    zeigeZeile();
    repaint();
    DBGrid1->view()->setFocus();
}

void TZeigAllKdKontakt1::AdvToolButton6Click() {
    if (!hatZeilen()) return;
    if (!listen::darf(kRecht)) return;
    if (ui::confirmDestructive(QStringLiteral("Kontakt wirklich löschen?"))) {
        try {
            tblQTable1.del();
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Der Kontakt konnte nicht gelöscht werden."));
        }
    }
    tblQTable1.refresh();
    // Rows hidden by a column filter are still there: the window stays for the user to lift it.
    if (tblQTable1.isEmpty() && DBGrid1->columnFilters().isEmpty()) {
        listen::info(QStringLiteral("Es liegen keine Daten mehr vor."));
        reject();
        return;
    }
    ShowKontaktAnzahl();
    zeigeZeile();
}

void TZeigAllKdKontakt1::AdvToolButton2Click() {
    drucken(512);
}

void TZeigAllKdKontakt1::AdvToolButton3Click() {
    drucken(2048);
}

listen::Sortierung TZeigAllKdKontakt1::druckSortierung() const {
    const QStringList spalten = const_cast<db::Query&>(tblQTable1).active()
                                    ? const_cast<db::Query&>(tblQTable1).fieldNames()
                                    : QStringList();
    return listen::druckSortierung(DBGrid1, spalten, QStringLiteral("Datum"));
}

void TZeigAllKdKontakt1::drucken(int optionswort) {
    if (!hatZeilen()) return;
    // Printing and previewing ask the print centre's rights.
    if (!listen::darf(optionswort == 2048 ? 33 : 34)) return;
    const QString vorlage = waehleDruckvorlage(this, 10);
    if (vorlage.isEmpty()) return;
    repaint();
    int wahl = -1;
    {
        TKontaktDrWahl1 w(this);
        w.Tag = -1;
        ui::execModal(&w);
        wahl = w.Tag;
    }
    if (wahl != 0 && wahl != 1) return;
    if (!listen::hauptTabelleDa(m_datei)) return;
    tblQDruck1.close();
    // The range and the grid's order, with "nur Kontaktdaten der aktuellen Adresse" that address's only;
    // the column filters stay the list's.
    const qint64 adr1 = wahl == 1 ? tblQTable1.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt() : 0;
    if (wahl == 0 || adr1 >= 1)
        listen::oeffneDruckabfrage(tblQDruck1, m_datei + QStringLiteral("Ko"), QStringLiteral("Datum"), m_von,
                                   m_bis, druckSortierung(), adr1);
    if (tblQDruck1.active()) {
        listen::Listendruck d;
        d.fenster = this;
        d.datei = m_datei;
        d.optionswort = optionswort;
        d.projekttyp = 2;
        d.vorlage = vorlage;
        d.fokusListe = [this] { DBGrid1->view()->setFocus(); };
        listen::PrintKontaktList(d, tblQDruck1);
    }
    tblQDruck1.close();
    if (tblQTable1.active()) tblQTable1.first();
    repaint();
    DBGrid1->view()->setFocus();
}

void TZeigAllKdKontakt1::keyPressEvent(QKeyEvent* e) {
    // Keys of the window itself: only while none of its controls holds the focus.
    QWidget* fokus = focusWidget();
    const bool selbst = !fokus || fokus == this;
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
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

void TZeigAllKdKontakt1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TZeigAllKdKontakt1::FormClose() {
    if (m_geschlossen) return;
    m_geschlossen = true;
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayout));
    listen::merkeFensterzustand(QStringLiteral("WSAKo"), !(windowState() & Qt::WindowMaximized));
    DBGrid1->setDataSet(nullptr);
    tblQTable1.close();
    tblQDruck1.close();
}
