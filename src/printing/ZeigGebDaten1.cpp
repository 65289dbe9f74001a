/*
 * Shows the birthday rows of table a1aw1 in a sortable grid and prints or previews them in the
 * order of that grid. FormActivate opens the address file, restores the grid layout and attaches
 * the list query. Both print buttons lead to drucken, which runs a second query over the same
 * table, so the print never moves through the data set the grid is attached to. Closing goes
 * through done and FormClose, which store the layout and window state before the tables close.
 */
#include "printing/ZeigGebDaten1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/Druckauftrag.h"
#include "printing/Fensterteile.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TZeigGebDaten1* ZeigGebDaten1 = nullptr;

namespace {
// The layout is loaded and saved under this one name, so a changed name no longer finds layouts
// saved before.
const char* const kLayoutGeb = "Gebdat1";
}

TZeigGebDaten1::TZeigGebDaten1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("ZeigGebDaten1"));
    setWindowTitle(QStringLiteral("Geburtstagsliste"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    AdvToolButton1 = druckfenster::knopf(leiste, "AdvToolButton1", "Zurück", "Zurück", "zurueck", 80);
    AdvToolButton3 = druckfenster::knopf(leiste, "AdvToolButton3", "Drucken", "Drucken", "drucken", 80);
    AdvToolButton4 =
        druckfenster::knopf(leiste, "AdvToolButton4", "Druckvorschau", "Druckvorschau", "suchen", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {AdvToolButton1, AdvToolButton3, AdvToolButton4})
        leisteLay->addWidget(b);
    leisteLay->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto spalte = [](const char* feld, const char* titel, int breite, const QString& format = QString()) {
        grid::Column c(feld, titel);
        c.width = breite;
        c.format = format;
        return c;
    };
    // Each first string is a field name that has to match the query's columns. The order matters
    // beyond the display: with no sorting chosen and the columns left in place, druckOrdnung takes
    // Geburtsdatum, the first of them, for the print.
    DBGrid1->setColumns(
        {spalte("Geburtsdatum", "Geburtsdatum", 95, QStringLiteral("dd.MM.yyyy")),
         spalte("Firma1", "Firma 1", 160), spalte("Firma2", "Firma 2", 120),
         spalte("Vorname", "Vorname", 100), spalte("Name", "Name", 120), spalte("Plz", "Plz", 55),
         spalte("Ort", "Ort", 120), spalte("Strasse", "Straße", 150), spalte("Fon1", "Fon 1", 110),
         spalte("Fon2", "Fon 2", 110), spalte("Mobil1", "Mobil 1", 110), spalte("Mobil2", "Mobil 2", 110),
         spalte("EMail1", "eMail 1", 170), spalte("EMail2", "eMail 2", 170)});
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    DBGrid1->setAutoSortQuery(true);

    auto* unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("Panel2"));
    Label1 = new QLabel(unten);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* untenLay = new QHBoxLayout(unten);
    untenLay->setContentsMargins(4, 2, 8, 2);
    untenLay->addStretch();
    untenLay->addWidget(Label1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(unten);
    resize(1000, 560);

    // QDialog::reject ends in done, so leaving by this button also saves the layout and closes the
    // tables.
    connect(AdvToolButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(AdvToolButton3, &QToolButton::clicked, this, &TZeigGebDaten1::AdvToolButton3Click);
    connect(AdvToolButton4, &QToolButton::clicked, this, &TZeigGebDaten1::AdvToolButton4Click);
}

TZeigGebDaten1::~TZeigGebDaten1() {
    // The query is a member and is destroyed before the grid, which the QWidget base deletes as a
    // child. Detaching here keeps the grid from holding a data set that is already gone.
    DBGrid1->setDataSet(nullptr);
}

void TZeigGebDaten1::FormActivate() {
    // The address file, for the names of its own columns.
    tblAdresse1.close();
    tblAdresse1.setDatabaseName(QStringLiteral("ADRESSE"));
    tblAdresse1.setTableName(m_datei);
    try {
        tblAdresse1.open();
        tblAdresse1.first();
    } catch (const db::Error&) {
        // The list does not depend on the address file, so a failed open only leaves this table
        // closed and the window carries on.
        tblAdresse1.close();
    }
    LadeGridLayout(DBGrid1, QLatin1String(kLayoutGeb));
    // WSGeb holds the reverse of "maximised". A window closed maximised stores false, and !false
    // maximises it here the next time; a stored true leaves the normal size.
    if (db::Table* st = druckfenster::stamm2())
        if (!st->fieldByName(QStringLiteral("WSGeb")).asBoolean())
            setWindowState(windowState() | Qt::WindowMaximized);
    if (OeffneGebAbfrage(QStringLiteral("a1aw1"))) tblQTable3.first();
    // With a failed query the table is closed and the label reads "0 Datensätze", the same as for
    // an empty result.
    Label1->setText(QString::number(tblQTable3.active() ? tblQTable3.recordCount() : 0) +
                    QStringLiteral(" Datensätze"));
    DBGrid1->view()->setFocus();
}

// Returns true only if there are rows. On a database error the query is closed; on an empty result
// it stays open and attached to the grid, and the user gets a different message.
bool TZeigGebDaten1::OeffneGebAbfrage(const QString& tabelle) {
    bool zeilen = false;
    try {
        // The guard lives only inside the try block, so the hourglass has ended before either
        // message box waits for the user.
        ui::HourglassGuard sanduhr;
        // The grid lets go of the query before it is closed and given a new statement, and gets it
        // back only once it is open and on its first row.
        DBGrid1->setDataSet(nullptr);
        tblQTable3.close();
        tblQTable3.setDatabaseName(QStringLiteral("A1DAT"));
        tblQTable3.setSql(QStringLiteral("SELECT * FROM ") + tabelle);
        tblQTable3.open();
        tblQTable3.first();
        zeilen = !tblQTable3.isEmpty();
        DBGrid1->setDataSet(&tblQTable3);
    } catch (const db::Error&) {
        tblQTable3.close();
        ui::MessageDlg(QStringLiteral("...Suchwert nicht gefunden..."), ui::MsgType::Information, ui::mbOk);
        return false;
    }
    if (!zeilen) {
        ui::MessageDlg(QStringLiteral("...nichts gefunden..."), ui::MsgType::Information, ui::mbOk);
        return false;
    }
    DBGrid1->view()->viewport()->update();
    return true;
}

QString TZeigGebDaten1::druckOrdnung() const {
    QString feld = DBGrid1->sortField();
    bool absteigend = DBGrid1->sortOrder() == Qt::DescendingOrder;
    if (feld.isEmpty()) {
        // Without a sorted column the leftmost one in the current view counts, so moving columns
        // changes the print order. value(0) yields an empty string instead of failing when the
        // list has no columns.
        const QStringList spalten = DBGrid1->fieldNamesInViewOrder();
        feld = spalten.value(0);
        absteigend = false;
    }
    // The table named here has to be the one drucken selects from, because the term goes into that
    // statement's ORDER BY.
    return druckcenter::sortierSpalte(QStringLiteral("A1DAT"), QStringLiteral("a1aw1"), feld, absteigend);
}

void TZeigGebDaten1::AdvToolButton3Click() {
    drucken(2048);
}

void TZeigGebDaten1::AdvToolButton4Click() {
    drucken(512);
}

// The option word decides the right as well as the kind of output: 2048 from the print button asks
// for right 33, 512 from the preview button for right 34. A refused right or an empty template
// choice ends the run before a table is touched.
void TZeigGebDaten1::drucken(int optionswort) {
    // Printing and previewing the birthdays ask the print centre's rights.
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, optionswort == 2048 ? 33 : 34, true)) return;
    if (waehleDruckvorlage(this, 3).isEmpty()) return;
    // The result of the chooser is tested only for being empty; the template handed to the print
    // is AuswahlText, copied here before the repaint and the database work.
    const QString datei = AuswahlText;
    repaint();
    // Runs on every way out from here on, also when no print takes place: it closes the print's
    // tables, puts the list back on its first row and returns the focus to the grid.
    struct Aufraeumen {
        TZeigGebDaten1& w;
        ~Aufraeumen() {
            w.tblQDruck1.close();
            w.tblAdresse2.close();
            if (w.tblQTable3.active()) w.tblQTable3.first();
            w.repaint();
            w.DBGrid1->view()->setFocus();
        }
    } aufraeumen{*this};
    tblAdresse2.close();
    tblAdresse2.setDatabaseName(QStringLiteral("ADRESSE"));
    // The name comes from tblAdresse1, which keeps it set from FormActivate. The print looks
    // addresses up in this second table while tblAdresse1 supplies the column names.
    tblAdresse2.setTableName(tblAdresse1.tableName());
    tblAdresse2.open();
    tblAdresse2.first();
    {
        ui::HourglassGuard sanduhr;
        try {
            tblQDruck1.close();
            tblQDruck1.setDatabaseName(QStringLiteral("A1DAT"));
            tblQDruck1.setSql(QStringLiteral("SELECT * FROM a1aw1 ORDER BY ") + druckOrdnung());
            tblQDruck1.open();
            tblQDruck1.first();
            // Closing an empty result lets the single active() test below cover both cases, no
            // rows and a failed query.
            if (tblQDruck1.isEmpty()) tblQDruck1.close();
        } catch (const db::Error&) {
            tblQDruck1.close();
        }
    }
    if (tblQDruck1.active()) DruckGebListe(this, tblQDruck1, tblAdresse2, tblAdresse1, optionswort, 2, datei);
}

void TZeigGebDaten1::done(int r) {
    // Comes before the base class ends the dialog, while the grid is still attached and the window
    // state can still be read.
    FormClose();
    ui::Form::done(r);
}

void TZeigGebDaten1::FormClose() {
    // A second call of done must not save again: by then the grid has lost its data set and the
    // tables are closed.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // Column order, widths and sorting come back next time.
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayoutGeb));
    DBGrid1->setDataSet(nullptr);
    tblQTable3.close();
    tblAdresse1.close();
    tblQDruck1.close();
    if (db::Table* st = druckfenster::stamm2()) {
        st->edit();
        // Stored negated, to match the test in FormActivate. Without a settings table the window
        // state is simply not kept.
        st->fieldByName(QStringLiteral("WSGeb")).setAsBoolean(!(windowState() & Qt::WindowMaximized));
        st->post();
    }
}
