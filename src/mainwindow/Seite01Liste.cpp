// The address list: its query with the restore on failure, the letter bar, sorting, the search
// menu around the search dialogs, the SQL entry, and the stored layouts of the list and detail grids.
#include "mainwindow/ListenSql.h"
#include "mainwindow/Seite01.h"

#include "core/AdressDatei.h"
#include "core/Befehlsschutz.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

using ui::info;

// The list's controls do not follow the query while its statement is replaced.
class Einfrieren {
public:
    // Whether the widget itself held its paints, not whether a window around it holds them: a hold of
    // the window would otherwise stay on the list once the window lets go.
    explicit Einfrieren(QWidget* w) : m_w(w), m_war(!w->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        m_w->setUpdatesEnabled(false);
    }
    ~Einfrieren() { m_w->setUpdatesEnabled(m_war); }

private:
    QWidget* m_w;
    bool m_war;
};

// The detail grid behind a detail table view, when it is a data grid.
grid::DataGrid* datenGrid(QTableView* view) {
    return view ? qobject_cast<grid::DataGrid*>(view->parentWidget()) : nullptr;
}

// A detail table view over a data-set model (not inside a data grid): its columns stored in the grid's
// layout file, so that either kind of grid reads the file.
bool speichereSpalten(QTableView* view, const QString& pfad) {
    auto* m = view ? qobject_cast<grid::DataSetModel*>(view->model()) : nullptr;
    if (!m) return false;
    grid::Layout l;
    l.columns = grid::headerColumns(view->horizontalHeader(), [m](int c) {
        return c < m->columnCount() ? m->column(c).fieldName : QString();
    });
    return grid::writeLayout(pfad, l);
}

bool leseSpalten(QTableView* view, const QString& pfad) {
    auto* m = view ? qobject_cast<grid::DataSetModel*>(view->model()) : nullptr;
    if (!m) return false;
    const auto l = grid::readLayout(pfad);
    if (!l) return false;
    // Columns the file names but the grid lacks are left out; the grid's other columns stay.
    QList<std::pair<int, grid::LayoutColumn>> gespeichert;
    for (const grid::LayoutColumn& s : l->columns)
        if (const int c = m->columnOfField(s.field); c >= 0) gespeichert.append({c, s});
    grid::applyColumns(view->horizontalHeader(), gespeichert);
    return true;
}

QString lokalerDatenordner() {
    if (!DM1 || !DM1->tblEinst1.active()) return {};
    DM1->tblEinst1.first();
    return DM1->tblEinst1.fieldByName(QStringLiteral("LPDaten")).asString();
}

} // namespace

// ---- letter bar --------------------------------------------------------------------------------

void TSeite01::buildBuchstabenleiste(QWidget* panel) {
    auto* zeile = new QHBoxLayout(panel);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(1);
    QList<QAbstractButton*> knoepfe;
    auto knopf = [&](const QString& name, int code, const QString& buchstabe) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(buchstabe);
        b->setAutoRaise(true);
        b->setMinimumWidth(22);
        b->setAccessibleName((code < 29 ? QStringLiteral("Buchstabe ") : QStringLiteral("Postleitzahl ")) +
                             buchstabe);
        knoepfe << b;
        connect(b, &QToolButton::clicked, this, [this, code, buchstabe] {
            schutz::ausfuehren(QString(), [&] { FilterBuchstabe(code, buchstabe); });
        });
        zeile->addWidget(b);
    };
    knopf(QStringLiteral("BtnGA1"), 0, QStringLiteral("A"));
    for (int i = 1; i <= 25; ++i) {
        const QString b(QChar('A' + i));
        knopf(QStringLiteral("Btn") + b + QStringLiteral("1"), i, b);
    }
    knopf(QStringLiteral("BtnAE1"), 26, QStringLiteral("Ä"));
    knopf(QStringLiteral("BtnOE1"), 27, QStringLiteral("Ö"));
    knopf(QStringLiteral("BtnUE1"), 28, QStringLiteral("Ü"));
    zeile->addSpacing(12);
    for (int d = 0; d <= 9; ++d)
        knopf(QStringLiteral("Btn%1Plz1").arg(d), 29 + d, QString::number(d));
    zeile->addStretch();
    // One stop of the Tab chain; the arrow keys go from letter to letter.
    ui::arrowRow(knoepfe);
}

void TSeite01::RefreshSeite() {
    // Painted with the next turn of the event loop, once for all that changed meanwhile; long work
    // never holds the loop, so that turn comes at once.
    update();
}

void TSeite01::MarkBuchstabe(int) {
    // The bar keeps no chosen letter.
    RefreshSeite();
}

void TSeite01::FilterBuchstabe(int, const QString& buchstabe) {
    if (!DateiOffen || !dm1Bereit()) return;
    db::Query& q = DM1->tblQAdresse1;
    // Empty or not is known from the first key: a list still being read is not waited for.
    if (!q.active() || q.isEmpty()) return;
    MeldungsText.clear();
    if (!FindSortierteSpalte()) {
        info(QStringLiteral(
            "\t\t...keine Spalte sortiert...\n\nEs muß eine Spalte sortiert sein, dies ist z.Zt. "
            "nicht der Fall\n\nZur Sortierung klicken Sie einfach in die graue Kopfzeile einer Spalte"));
        return;
    }
    // No repaint of the whole page before the list is replaced: the bar keeps no chosen letter, and
    // what the new list changes repaints itself. A page painted while the keys are read takes the
    // time of the reading.
    const QString datei = AktuelleAdressDatei();
    {
        // The list shown stays on the screen until the first rows of the letter are there: no empty
        // list is painted in between, which the reading would wait for.
        const bool malte = !DBGrid1->testAttribute(Qt::WA_ForceUpdatesDisabled);
        DBGrid1->setUpdatesEnabled(false);
        const auto loslassen = [this, malte] {
            if (malte) DBGrid1->setUpdatesEnabled(true);
        };
        const QMetaObject::Connection ersteZeilen = connect(&q, &db::DataSet::keysArrived, this, loslassen);
        // Also at the end (the grid's own hold while the statement is set may outlast the first rows).
        const auto ende = qScopeGuard([&] {
            disconnect(ersteZeilen);
            loslassen();
        });
        RunBuchstabenFilter(datei, MeldungsText, buchstabe);
    }
    if (AnzahlAdressen == 0) {
        info(QStringLiteral("...nichts gefunden..."));
        ReloadListe(datei, 0, QStringLiteral("Alle"));
        RefreshSeite();
        MarkBuchstabe(39);
    }
    EnableMenues();
}

bool TSeite01::FindSortierteSpalte() {
    if (!dm1Bereit() || !DM1->tblQAdresse1.active()) return false;
    MeldungsText.clear();
    // The first sorted column in column order, whatever its sort priority.
    MeldungsText = DBGrid1->firstSortedField();
    return !MeldungsText.isEmpty();
}

void TSeite01::RunBuchstabenFilter(const QString& datei, const QString& spalte, const QString& buchstabe) {
    if (!DateiOffen || datei.isEmpty()) return;
    liste::Ersetzung art;
    art.fehler = QStringLiteral("Suchwert ") + buchstabe + QStringLiteral(" im Feld ") + spalte +
                 QStringLiteral(" nicht gefunden!\n");
    art.mitMotorText = false;
    liste::ersetzeListe(liste::buchstabe(datei, spalte, buchstabe, liste::anmeldung()), art);
}

// ---- the list statement ------------------------------------------------------------------------

void TSeite01::bindeListe() {
    if (DM1 && DBGrid1->dataSet() != &DM1->tblQAdresse1) DBGrid1->setDataSet(&DM1->tblQAdresse1);
}

QString TSeite01::listenSql() const {
    if (!DM1) return {};
    const db::Query& q = DM1->tblQAdresse1;
    // Another window (a search, the filter) put its own statement on the list: that is the view now.
    if (q.sql() != m_ausgefuehrtSql) return q.sql();
    return m_ansichtSql;
}

QVariantMap TSeite01::listenParameter() const {
    if (!DM1) return {};
    const db::Query& q = DM1->tblQAdresse1;
    if (q.sql() != m_ausgefuehrtSql) return q.bindings();
    return m_ansichtParameter;
}

bool TSeite01::fuehreListeAus(const QString& sql, const QVariantMap& parameter) {
    bindeListe();
    db::Query& q = DM1->tblQAdresse1;
    QString ausfuehren = sql;
    if (!DBGrid1->sortKeys().isEmpty()) {
        QList<QPair<QString, bool>> spalten;
        for (const grid::DataGrid::SortKey& k : DBGrid1->sortKeys())
            spalten.append({k.field, k.order == Qt::DescendingOrder});
        ausfuehren = liste::mitSpaltenSortierung(sql, spalten);
    }
    Einfrieren frieren(DBGrid1);
    q.close();
    q.setDatabaseName(QStringLiteral("ADRESSE"));
    q.setRequestLive(true);
    q.clearSql();
    q.clearBindings();
    q.setSql(ausfuehren);
    for (auto it = parameter.begin(); it != parameter.end(); ++it)
        q.bindValue(it.key(), it.value());
    q.open();
    m_ansichtSql = sql;
    m_ansichtParameter = parameter;
    m_ausgefuehrtSql = q.sql();
    q.first();
    return true;
}

bool TSeite01::RunListenAbfrage(const QString& datei, const QString& ordnung) {
    if (datei.isEmpty() || !dm1Bereit()) return false;
    if (!CheckDateiVorhanden(QStringLiteral("ADRESSE"), datei)) return false;
    liste::Ersetzung art;
    art.fehler = QStringLiteral("...Suchwert nicht gefunden!...\n");
    art.mitMotorText = false;
    if (!liste::ersetzeListe(liste::plainListe(datei, liste::anmeldung(), ordnung), art)) return false;
    EnableMenues();
    return true;
}

void TSeite01::ReloadListe(const QString& datei, int, const QString&) {
    if (!DateiOffen || datei.isEmpty() || !dm1Bereit()) return;
    db::Table* details[] = {&DM1->tblDoku1, &DM1->tblKontakt1, &DM1->tblAdr2};
    const char* const suffixe[] = {"do", "ko", "zu"};
    for (db::Table* t : details)
        t->close();
    {
        Einfrieren frieren(DBGrid1);
        RunListenAbfrage(datei, QString());
    }
    if (AnzahlAdressen > 0) {
        for (int i = 0; i < 3; ++i) {
            db::Table* t = details[i];
            t->setDatabaseName(QStringLiteral("NEBENDAT"));
            t->setTableName(datei + QLatin1String(suffixe[i]));
            // An error here goes to the command's guard, which tells the user.
            t->open();
        }
    }
    SaveLetzteDatei(datei);
}

// ---- sorting -----------------------------------------------------------------------------------

void TSeite01::sortiere(const QString& feld, bool absteigend) {
    if (!dm1Bereit()) return;
    const liste::Anweisung ansicht{listenSql(), listenParameter()};
    const liste::Anweisung a =
        liste::sortiert(ansicht, AktuelleAdressDatei(), feld, absteigend, liste::leseAnmeldung(DM1->tblPro1));
    try {
        ui::HourglassGuard sanduhr;
        fuehreListeAus(a.sql, a.parameter);
    } catch (const db::Error& e) {
        // A sort that cannot run leaves the list as it was.
        zeigeDbFehler(e);
        liste::stelleWiederHer(ansicht);
    }
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    RefreshSeite();
}

void TSeite01::SortListeAufsteigend(const QString& feld) {
    sortiere(feld, false);
}
void TSeite01::SortListe(const QString& feld, bool absteigend) {
    sortiere(feld, absteigend);
}
void TSeite01::SortSuchergebnis(const QString& feld, bool absteigend) {
    sortiere(feld, absteigend);
}

void TSeite01::listenSortierungGeklickt(const QString&, int) {
    // A click on a column header: the same list, ordered by that column first; the current address stays.
    if (!dm1Bereit() || !DM1->tblQAdresse1.active()) return;
    db::Query& q = DM1->tblQAdresse1;
    const QString sql = listenSql();
    const QVariantMap parameter = listenParameter();
    const qint64 key = q.currentKey();
    try {
        ui::HourglassGuard sanduhr;
        fuehreListeAus(sql, parameter);
        if (key >= 0 && !q.baseTable().isEmpty()) q.findKey(key);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        DBGrid1->clearSorting(false);
        liste::stelleWiederHer({sql, parameter});
    }
}

// ---- SQL entry ---------------------------------------------------------------------------------

bool TSeite01::RunSQLEingabe(const QString& sql) {
    if (!dm1Bereit()) return false;
    // The typed text on its own first: exactly one statement that only reads. Nothing is built around
    // it before, so that no text can close or comment out what is added.
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    const db::Query::Check pruefung = db::Query::checkSingleRead(adressen, sql);
    switch (pruefung.result) {
    case db::Query::Check::Writes:
        info(QStringLiteral("Die SQL-Eingabe führt nur Abfragen aus, die Daten lesen (SELECT).\n"
                            "Die Anweisung wurde nicht ausgeführt."));
        return false;
    case db::Query::Check::Several:
        info(QStringLiteral("Die SQL-Eingabe führt nur eine einzelne Anweisung aus.\n"
                            "Die Anweisung wurde nicht ausgeführt."));
        return false;
    case db::Query::Check::Invalid:
        ui::MessageDlgWithDetails(
            QStringLiteral("Die SQL-Anweisung ist fehlerhaft und wurde nicht ausgeführt."), pruefung.message,
            ui::MsgType::Error, ui::mbOk);
        return false;
    case db::Query::Check::Ok:
        break;
    }
    QString verweigert;
    const liste::Anweisung a = liste::sqlEingabe(adressen, pruefung.statement, AktuelleAdressDatei(),
                                                 liste::leseAnmeldung(DM1->tblPro1), &verweigert);
    if (a.sql.isEmpty()) {
        ui::MessageDlgWithDetails(
            QStringLiteral(
                "Die SQL-Anweisung darf nur die eigenen Adressen lesen und wurde nicht ausgeführt.\n\n"
                "Nennen Sie die Adressdatei %1 ohne Datenbanknamen und lesen Sie keine anderen "
                "Tabellen.")
                .arg(AktuelleAdressDatei()),
            verweigert, ui::MsgType::Information, ui::mbOk);
        return false;
    }
    const QString vorher = listenSql();
    const QVariantMap vorherParameter = listenParameter();
    try {
        ui::HourglassGuard sanduhr;
        // A long statement can be cancelled: after a moment a small box offers "Abbrechen".
        ui::ProgressDialog abbruch(this, QStringLiteral("Die SQL-Abfrage läuft..."));
        db::CancelCheckScope pruefen([&abbruch] {
            abbruch.step(0, 1);
            return abbruch.cancelled();
        });
        fuehreListeAus(a.sql, a.parameter);
        DateiOffen = true;
        AnzahlAdressen = DM1->tblQAdresse1.recordCount();
    } catch (const db::Error& e) {
        DateiOffen = false;
        zeigeDbFehler(e, dbFehlerText(e).isEmpty() && e.code() != 0
                             ? QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden.")
                             : QString());
        liste::stelleWiederHer({vorher, vorherParameter});
        return false;
    }
    EnableMenues();
    return true;
}

// ---- layouts -----------------------------------------------------------------------------------

void TSeite01::SaveListenLayout() {
    schritt(QStringLiteral("SaveListenLayout"));
    if (!DM1) return;
    try {
        const QString pfad = ListenLayoutDatei();
        if (!pfad.isEmpty()) DBGrid1->saveLayout(pfad);
    } catch (const db::Error&) {
        // Without the settings there is no layout file to write.
    }
}

void TSeite01::RestoreListenLayout() {
    if (!DM1) return;
    QString pfad;
    try {
        pfad = ListenLayoutDatei();
    } catch (const db::Error&) {
        return;
    }
    // A layout the end of the window before is still writing counts as well as one on disk.
    if (!pfad.isEmpty())
        DBGrid1->restoreLayout(pfad, grid::loFilterAndSummary | grid::loCreateMissingColumns);
}

void TSeite01::SaveDetailLayouts() {
    schritt(QStringLiteral("SaveDetailLayouts"));
    QString lp;
    try {
        lp = lokalerDatenordner();
    } catch (const db::Error&) {
        return;
    }
    if (lp.isEmpty()) return;
    const auto sichern = [&](QTableView* view, const char* name) {
        const QString pfad = grid::DataGrid::layoutPath(lp, QLatin1String(name));
        if (grid::DataGrid* g = datenGrid(view))
            g->saveLayout(pfad);
        else
            speichereSpalten(view, pfad);
    };
    sichern(cxGridDBTableView2, "KontGrid1");
    sichern(cxGridDBTableView1, "DokuGrid1");
}

void TSeite01::RestoreDetailLayouts() {
    schritt(QStringLiteral("RestoreDetailLayouts"));
    QString lp;
    try {
        lp = lokalerDatenordner();
    } catch (const db::Error&) {
        return;
    }
    if (lp.isEmpty()) return;
    const auto wieder = [&](QTableView* view, const char* name) {
        // Without a layout (none on disk, none being written) the grid keeps its design.
        const QString pfad = grid::DataGrid::layoutPath(lp, QLatin1String(name));
        if (grid::DataGrid* g = datenGrid(view))
            g->restoreLayout(pfad, grid::loFilterAndSummary | grid::loCreateMissingColumns);
        else
            leseSpalten(view, pfad);
    };
    wieder(cxGridDBTableView2, "KontGrid1");
    wieder(cxGridDBTableView1, "DokuGrid1");
}
