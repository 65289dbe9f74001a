/*
 * Shows the e-mail log as a grid with two detail pages, one for the message text and one for its
 * attachments, and deletes single entries or the whole log. Activation restores the layout, opens
 * the log query and hands it to the grid. From then on each change of the current row runs a
 * second query that fills the detail pages. Both delete paths ask first, then delete through
 * mailprotokoll and reread. Closing stores the window state and the layout before the queries are
 * closed.
 */
#include "exchange/EMailProtokoll1.h"

#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "exchange/MailEinstellungen.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kProtokollDb = QStringLiteral("ADREMAIL");
// Loading and saving the grid layout must use the same name, or the user's column settings are not
// found again.
const QString kProtokollLayout = QStringLiteral("eProGrid1");

grid::Column protokollSpalte(const char* feld, const char* titel, int breite, Qt::Alignment a = {},
                             const char* format = "") {
    grid::Column c(feld, titel);
    c.width = breite;
    c.alignment = a;
    c.headerAlignment = Qt::AlignCenter;
    c.format = QString::fromLatin1(format);
    return c;
}

} // namespace

TEMailProtokoll1::TEMailProtokoll1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("EMailProtokoll1"));
    setWindowTitle(QStringLiteral("eMail - Protokoll"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    auto knopf = [&](const char* name, const char* text, const char* hint, const char* icon) {
        QToolButton* b = ui::barButton(this, name, icon, text, hint);
        leiste->addWidget(b);
        return b;
    };
    SBtnEnde1 = knopf("SBtnEnde1", "Zurück", "Esc, Zurück", "ende");
    SBtnDel1 = knopf("SBtnDel1", "Löschen", "aktuellen Datensatz löschen", "loeschen");
    SBtnDelAll1 = knopf("SBtnDelAll1", "Alle löschen", "alle sichtbaren Datensätze löschen", "alle");
    leiste->addStretch();
    lay->addLayout(leiste);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new grid::DataGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Adressdatei and Art are always empty: the grid neither shows nor offers them.
    DBGrid1->setColumns(
        {protokollSpalte("EMail", "eMail-Adresse", 200),
         protokollSpalte("Verschickt", "gesendet am", 90, Qt::AlignCenter, "dd.MM.yyyy"),
         protokollSpalte("Betreff", "Betreff", 200), protokollSpalte("Status", "Status", 60, Qt::AlignCenter),
         protokollSpalte("KdNr", "Kundennr.", 90, Qt::AlignCenter),
         protokollSpalte("NameVN", "Name, Vorname", 170), protokollSpalte("Firma1", "Firma 1", 160),
         protokollSpalte("Firma2", "Firma 2", 140), protokollSpalte("Bearbeiter", "Bearbeiter", 100)});
    DBGrid1->setColumnFiltersVisible(true);
    DBGrid1->setAutoSortQuery(true);
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    PageControl1->addTab(DBGrid1, QStringLiteral("&Protokoll"));

    DBRichEdit1 = new QTextEdit(PageControl1);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setReadOnly(true);
    DBRichEdit1->setAcceptRichText(false);
    DBRichEdit1->installEventFilter(this);
    PageControl1->addTab(DBRichEdit1, QStringLiteral("&Text"));

    auto* anhang = new QWidget(PageControl1);
    anhang->setObjectName(QStringLiteral("TabSheet3"));
    auto* form = new QFormLayout(anhang);
    // Index and label run from 1 to 6, matching the field names Anhang1 to Anhang6 that
    // zeigeEintrag builds; DBEdit[0] stays null.
    for (int i = 1; i <= 6; ++i) {
        auto* e = new QLineEdit(anhang);
        e->setObjectName(QStringLiteral("DBEdit%1").arg(i));
        e->setReadOnly(true);
        DBEdit[i] = e;
        form->addRow(QStringLiteral("Anhang %1").arg(i), e);
    }
    PageControl1->addTab(anhang, QStringLiteral("&Anhang"));
    lay->addWidget(PageControl1, 1);
    resize(1100, 600);

    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SBtnDel1, &QToolButton::clicked, this, &TEMailProtokoll1::SBtnDel1Click);
    connect(SBtnDelAll1, &QToolButton::clicked, this, &TEMailProtokoll1::SBtnDelAll1Click);
    // Both signals lead to the same refill, so that the text and attachments belong to the row
    // that is current after a move or a new layout of the data.
    connect(&tbleMailP1, &db::DataSet::currentChanged, this, &TEMailProtokoll1::zeigeEintrag);
    connect(&tbleMailP1, &db::DataSet::layoutChanged, this, &TEMailProtokoll1::zeigeEintrag);
}

// The queries are members and are destroyed before the base class deletes the child widgets.
// Without this the grid would still point to a destroyed data set. It also covers a dialog
// destroyed without having gone through done().
TEMailProtokoll1::~TEMailProtokoll1() {
    DBGrid1->setDataSet(nullptr);
}

void TEMailProtokoll1::FormActivate() {
    // EPState holds the opposite of maximized: closing a maximized window stores false, and the
    // next opening reads false and maximizes. With nothing stored the default true gives a normal
    // window.
    if (!mailfenster::stamm2Wert(QStringLiteral("EPState"), true).toBool())
        setWindowState(Qt::WindowMaximized);
    LadeGridLayout(DBGrid1, kProtokollLayout);
    try {
        OeffneAbfrage(tbleMailP1, kProtokollDb, QStringLiteral("SELECT * FROM \"eMailP1\""));
        DBGrid1->setDataSet(&tbleMailP1);
        tbleMailP1.first();
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...kann das eMail-Protokoll in BVNDaten6.tdbd nicht öffnen...\n\n"));
    }
    // Called directly as well, so the detail pages are set even when opening failed and no row
    // change was signalled.
    zeigeEintrag();
    DBGrid1->view()->setFocus();
}

// Starts from empty values and fills them only if there is a current row and eProto1 has a row
// with its A1Lfdnr. Writing the widgets at the end in every case keeps the previous message from
// staying visible.
void TEMailProtokoll1::zeigeEintrag() {
    const bool da = tbleMailP1.active() && !tbleMailP1.isEmpty();
    QString text;
    QStringList anhaenge(7);
    if (da) {
        try {
            OeffneAbfrage(
                tbleProto1, kProtokollDb, QStringLiteral("SELECT * FROM \"eProto1\" WHERE \"A1Lfdnr\" = :n"),
                {{QStringLiteral("n"), tbleMailP1.fieldByName(QStringLiteral("A1Lfdnr")).asLargeInt()}});
            if (!tbleProto1.isEmpty()) {
                text = tbleProto1.fieldByName(QStringLiteral("EMailText")).asString();
                for (int i = 1; i <= 6; ++i)
                    anhaenge[i] = tbleProto1.fieldByName(QStringLiteral("Anhang%1").arg(i)).asString();
            }
        } catch (const db::Error&) {
            // An entry whose text cannot be read shows none.
        }
    }
    DBRichEdit1->setPlainText(text);
    for (int i = 1; i <= 6; ++i)
        DBEdit[i]->setText(anhaenge[i]);
}

// Counts the whole table, not the rows the grid shows. An unknown alias, a closed database and a
// failed count also give true, so the delete handlers stop early and may dereference byAlias()
// after it.
bool TEMailProtokoll1::logLeer() {
    db::Database* d = db::Database::byAlias(kProtokollDb);
    try {
        return !d || !d->isOpen() || d->rowCount(QStringLiteral("eMailP1")) == 0;
    } catch (const db::Error&) {
        return true;
    }
}

void TEMailProtokoll1::neuLesen() {
    if (tbleMailP1.active()) {
        tbleMailP1.refresh();
    }
    zeigeEintrag();
}

void TEMailProtokoll1::SBtnDel1Click() {
    if (logLeer() || !tbleMailP1.active() || tbleMailP1.isEmpty()) return;
    if (!ui::confirmDestructive(QStringLiteral("aktuellen Datensatz wirklich löschen?"))) {
        DBGrid1->view()->setFocus();
        return;
    }
    try {
        // Two keys are passed: Lfdnr of the log row and A1Lfdnr, by which its text and attachments
        // are found in eProto1.
        mailprotokoll::loescheEintrag(*db::Database::byAlias(kProtokollDb),
                                      tbleMailP1.fieldByName(QStringLiteral("Lfdnr")).asLargeInt(),
                                      tbleMailP1.fieldByName(QStringLiteral("A1Lfdnr")).asLargeInt());
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("Der Protokolleintrag konnte nicht gelöscht werden.\n\n"));
    }
    // Reread after a failure too, so the grid shows what the table really holds.
    neuLesen();
    DBGrid1->view()->setFocus();
}

// Needs no current row, unlike the single delete. loescheAlle receives only the database, so a
// column filter in the grid does not limit what is deleted.
void TEMailProtokoll1::SBtnDelAll1Click() {
    if (logLeer()) return;
    if (!ui::confirmDestructive(QStringLiteral("Möchten Sie wirklich alle Datensätze löschen?"))) return;
    {
        ui::HourglassGuard sanduhr;
        try {
            mailprotokoll::loescheAlle(*db::Database::byAlias(kProtokollDb));
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Das eMail-Protokoll konnte nicht gelöscht werden.\n\n"));
        }
    }
    neuLesen();
    if (tbleMailP1.active()) tbleMailP1.first();
    DBGrid1->view()->setFocus();
}

// Handles these keys before the text field sees them; returning true ends their processing there.
// Other keys go on to the base class, so scrolling and copying still work.
bool TEMailProtokoll1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBRichEdit1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_F8:
            SBtnDelAll1Click();
            return true;
        case Qt::Key_Delete:
            SBtnDel1Click();
            return true;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// Both accept() and reject() end here. FormClose runs first, while the window still has the state
// to be stored.
void TEMailProtokoll1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

// The flag lets this run only once, as a second pass would work on a grid already detached. The
// order matters: the layout is saved while the grid still has its data set, then the grid lets go
// of it, and only then are the queries closed.
void TEMailProtokoll1::FormClose() {
    if (m_geschlossen) return;
    m_geschlossen = true;
    mailfenster::setzeStamm2(QStringLiteral("EPState"), !isMaximized());
    SpeichereGridLayout(DBGrid1, kProtokollLayout);
    DBGrid1->setDataSet(nullptr);
    tbleProto1.close();
    tbleMailP1.close();
}
