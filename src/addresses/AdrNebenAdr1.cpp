#include "addresses/AdrNebenAdr1.h"

#include "addresses/Modul.h"
#include "addresses/Nebenadressen.h"
#include "addresses/NewNebenAdresse2.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

TAdrNebenAdr1* AdrNebenAdr1 = nullptr;

namespace {

const char* const kLayout = "AdrNeben1";

QList<grid::Column> spalten() {
    const Qt::Alignment mitte = Qt::AlignCenter;
    const Qt::Alignment links = Qt::AlignLeft | Qt::AlignVCenter;
    const struct {
        const char* feld;
        const char* kopf;
        Qt::Alignment ausrichtung;
        const char* format;
    } l[] = {
        {"Firma1", "Firma 1", links, ""},
        {"Firma2", "Firma 2", links, ""},
        {"Branche", "", links, ""},
        {"Abteilung", "", links, ""},
        {"Anrede", "", mitte, ""},
        {"Vorname", "", links, ""},
        {"Name", "", links, ""},
        {"BAnrede", "Briefanrede", links, ""},
        {"Land", "", mitte, ""},
        {"BLand", "Bundesland", links, ""},
        {"Plz", "", mitte, ""},
        {"Ort", "", links, ""},
        {"Strasse", "Straße", links, ""},
        {"Postfach", "", mitte, ""},
        {"PlzP", "Postfach-Plz", mitte, ""},
        {"SuchwertA", "Suchwert A", links, ""},
        {"SuchwertB", "Suchwert B", links, ""},
        {"Gruppe", "", mitte, ""},
        {"Fon1", "Fon 1", links, ""},
        {"Fon2", "Fon 2", links, ""},
        {"Fax1", "Fax 1", links, ""},
        {"Fax2", "Fax 2", links, ""},
        {"Mobil1", "Mobil 1", links, ""},
        {"Mobil2", "Mobil 2", links, ""},
        {"EMail1", "eMail 1", links, ""},
        {"EMail2", "eMail 2", links, ""},
        {"Internet1", "Internet 1", links, ""},
        {"Internet2", "Internet 2", links, ""},
        {"GebDat", "Geburtsdatum", mitte, ""},
        {"Bank", "", links, ""},
        {"Blz", "", links, ""},
        {"KtNr", "Kontonr.", links, ""},
        {"IBAN", "", links, ""},
        {"BIC", "", links, ""},
        {"UstID1", "UstId1", links, ""},
        {"UstID2", "UstId2", links, ""},
        {"Kreditkarte", "", links, ""},
        {"KartenNr", "Kartennr.", links, ""},
        {"GueltigBis", "gültig bis", mitte, ""},
        {"Zahlungsbed", "Zahlungsbed.", mitte, ""},
        {"Umsatz", "", Qt::AlignRight | Qt::AlignVCenter, ",0.00 €"},
        {"LUmsatz", "letzter Umsatz", mitte, ""},
    };
    QList<grid::Column> c;
    int i = 1;
    for (const auto& s : l) {
        grid::Column k(s.feld, s.kopf);
        k.name = QStringLiteral("cxGridDBTableView1Column%1").arg(i++);
        k.alignment = s.ausrichtung;
        k.headerAlignment = Qt::AlignCenter;
        k.format = QString::fromUtf8(s.format);
        c << k;
    }
    return c;
}

QToolButton* knopf(QWidget* parent, const char* name, const char* icon, const char* text, const char* hint) {
    return ui::toolButton(QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
                          QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)),
                          Qt::ToolButtonTextBesideIcon);
}

} // namespace

TAdrNebenAdr1::TAdrNebenAdr1(const QString& datei, qint64 lfdnr, qint64 adr1Lfdnr, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_lfdnr(lfdnr), m_adr1Lfdnr(adr1Lfdnr),
      m_liste(std::make_unique<db::Query>()) {
    setObjectName(QStringLiteral("AdrNebenAdr1"));
    m_liste->setObjectName(QStringLiteral("tblQDatei1"));
    m_liste->setRequestLive(true);
    setWindowTitle(QStringLiteral("Nebenadressen"));
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    SpBtnNeu1 = knopf(leiste, "SpBtnNeu1", "neu", "Neu", "neuer Datensatz");
    SBtnEdit1 = knopf(leiste, "SBtnEdit1", "aendern", "Ändern", "aktuellen Datensatz bearbeiten");
    SBtnDel1 = knopf(leiste, "SBtnDel1", "loeschen", "Löschen", "aktuellen Datensatz löschen");
    SBtnEnde1 = knopf(leiste, "SBtnEnde1", "zurueck", "Zurück", "Zurück");
    auto* l = new QHBoxLayout(leiste);
    l->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {SpBtnNeu1, SBtnEdit1, SBtnDel1, SBtnEnde1})
        l->addWidget(b);
    l->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(spalten());
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    if (grid::Navigator* nav = DBGrid1->navigator())
        nav->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->view()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: silver; padding: 3px; "
                       "border: none; border-right: 1px solid gray; border-bottom: 1px solid gray; }"));
    DBGrid1->view()->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    resize(900, 480);

    connect(SpBtnNeu1, &QToolButton::clicked, this, &TAdrNebenAdr1::SpBtnNeu1Click);
    connect(SBtnEdit1, &QToolButton::clicked, this, &TAdrNebenAdr1::SBtnEdit1Click);
    connect(SBtnDel1, &QToolButton::clicked, this, &TAdrNebenAdr1::SBtnDel1Click);
    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &grid::DataGrid::insertRequested, this, &TAdrNebenAdr1::SpBtnNeu1Click);
    connect(DBGrid1, &grid::DataGrid::deleteRequested, this, &TAdrNebenAdr1::SBtnDel1Click);
}

TAdrNebenAdr1::~TAdrNebenAdr1() {
    // The grid lets go of the query before it goes.
    DBGrid1->setDataSet(nullptr);
}

QString TAdrNebenAdr1::tabelle() const {
    return m_datei + QStringLiteral("Nn");
}

void TAdrNebenAdr1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

void TAdrNebenAdr1::FormActivate() {
    RestoreGridLayout();
    RunNebenAdrQuery();
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

bool TAdrNebenAdr1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter moves on; there is no key that changes a row.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void TAdrNebenAdr1::RunNebenAdrQuery() {
    db::Query& q = *m_liste;
    ui::HourglassGuard sanduhr;
    DBGrid1->setDataSet(nullptr);
    try {
        nebenadressen::oeffneListe(q, tabelle(), m_adr1Lfdnr);
    } catch (const db::Error& e) {
        // The list stays empty; the user learns why.
        q.close();
        zeigeDbFehler(
            e, QStringLiteral("...die Nebenadressen in %1 können nicht gelesen werden...").arg(tabelle()));
    }
    if (q.active()) DBGrid1->setDataSet(&q);
}

void TAdrNebenAdr1::UpdateButtons() {
    db::Query& q = *m_liste;
    // Counted for this window only: the main list's own flags stay as they are.
    m_zeilen = q.active() ? q.recordCount() : 0;
    SBtnDel1->setEnabled(m_zeilen > 0);
    SBtnEdit1->setEnabled(m_zeilen > 0);
}

void TAdrNebenAdr1::eingabe(int tag, const QString& caption) {
    db::Query& q = *m_liste;
    const qint64 aktuell = q.active() && !q.isEmpty() ? q.currentKey() : -1;
    // The tables the entry form reads; a missing one leaves its prefill empty.
    QList<db::Table*> offen;
    for (db::Table* t : {&DM1->tblLand1, &DM1->tblvbn1, &adressenModul().tblKoNa1}) {
        try {
            t->close();
            t->setDatabaseName(QStringLiteral("ADRDAT"));
            t->open();
            t->first();
            offen << t;
        } catch (const db::Error&) {
        }
    }
    DialogErfolg = OpenTabelle(DM1->Table2, QStringLiteral("NEBENDAT"), tabelle());
    bool gespeichert = false;
    {
        ModalFenster<TNewNebenAdresse2> dlg(NewNebenAdresse2,
                                            new TNewNebenAdresse2({m_datei, m_lfdnr, m_adr1Lfdnr, &q}, this));
        dlg->Tag = tag;
        dlg->setWindowTitle(caption);
        dlg.zeige();
        // A first save gave the main address its link number: the list follows it.
        if (dlg) {
            gespeichert = dlg->gespeichert();
            m_adr1Lfdnr = dlg->adr1Lfdnr();
        }
    }
    for (db::Table* t : offen)
        t->close();
    CloseTabelle(DM1->Table2);
    if (gespeichert) {
        RunNebenAdrQuery();
        // A changed row stays the current one.
        if (tag == 1 && aktuell >= 0 && q.active()) q.findKey(aktuell);
    } else if (q.active()) {
        q.refresh();
    }
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TAdrNebenAdr1::SpBtnNeu1Click() {
    eingabe(0, QStringLiteral("neue Nebenadresse anlegen"));
}

void TAdrNebenAdr1::SBtnEdit1Click() {
    if (m_zeilen == 0) return;
    eingabe(1, QStringLiteral("Nebenadresse ändern"));
}

void TAdrNebenAdr1::SBtnDel1Click() {
    db::Query& q = *m_liste;
    if (!q.active() || q.isEmpty()) return;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) return;
    try {
        q.del();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...die Nebenadresse kann nicht gelöscht werden..."));
    }
    RunNebenAdrQuery();
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TAdrNebenAdr1::RestoreGridLayout() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayout), grid::loNone);
}

void TAdrNebenAdr1::StoreGridLayout() {
    const QString datei = GridLayoutDatei(QLatin1String(kLayout));
    // Stored only where the folder grd exists under the local data folder.
    if (!datei.isEmpty() && QFileInfo(datei).dir().exists()) DBGrid1->saveLayout(datei);
}

void TAdrNebenAdr1::done(int r) {
    StoreGridLayout();
    ui::Form::done(r);
}
