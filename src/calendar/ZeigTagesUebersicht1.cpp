/*
 * Shows the gathered rows of one day in a grid and prints or previews them. OpenTagesUebersicht
 * has to succeed first, because activation connects the grid only to an open table. The grid, the
 * note below it and the print run all work on tblDatei3, so they share its current row: moving in
 * the grid changes the note, and printing reads its values from wherever the table stands. Both
 * buttons and the keys P and V meet in druckeOderZeige, and closing goes through done(), which
 * saves layout and window state.
 */
#include "calendar/ZeigTagesUebersicht1.h"

#include "core/GridLayoutDatei.h"
#include "platform/db/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/Druckwerte.h"
#include "printing/Fensterteile.h"
#include "printing/PrintRun.h"
#include "records/ListenDruck.h"
#include "records/Listenfenster.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Activation loads the grid layout and the window state under these two names and closing saves
// them under the same ones. Changing a name loses the user's stored setting.
const QString kLayout = QStringLiteral("TgUeSicht1");
const QString kZustand = QStringLiteral("TgUSicht");

// Builds one grid column. `zentriert` affects the cells only, as headers are centred in either
// case; without it the cells keep the column's default alignment.
grid::Column spalte(const char* name, const char* feld, const char* titel, int breite, bool zentriert = false,
                    const char* format = "", bool sichtbar = true) {
    grid::Column c(feld, titel);
    c.name = QLatin1String(name);
    c.width = breite;
    if (zentriert) c.alignment = Qt::AlignCenter;
    c.headerAlignment = Qt::AlignCenter;
    c.format = QString::fromUtf8(format);
    c.visible = sichtbar;
    return c;
}

} // namespace

TZeigTagesUebersicht1::TZeigTagesUebersicht1(const QDate& tag, const QString& datei, QWidget* owner)
    : ui::Form(owner), m_tag(tag), m_datei(datei) {
    setObjectName(QStringLiteral("TZeigTagesUebersicht1"));
    setWindowTitle(QStringLiteral("Tagesübersicht"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    tblDatei3.setObjectName(QStringLiteral("tblDatei3"));

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    leiste->setAutoFillBackground(true);
    QPalette pl = leiste->palette();
    pl.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    leiste->setPalette(pl);
    using druckfenster::knopf;
    SBtnEnde1 = knopf(leiste, "SBtnEnde1", "Zurück", "Zurück", "zurueck", 80);
    SpeedButton3 = knopf(leiste, "SpeedButton3", "Drucken", "Taste P, Drucken", "drucken", 80);
    SpeedButton4 = knopf(leiste, "SpeedButton4", "Vorschau", "Taste V, Druckvorschau", "suchen", 80);
    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b : {SBtnEnde1, SpeedButton3, SpeedButton4})
        leisteLay->addWidget(b);
    leisteLay->addStretch();

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid1->setNavigatorVisible(true);
    DBGrid1->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    // The rows stay in the order they were gathered.
    DBGrid1->setAutoSortQuery(false);
    // Time and file name are set up hidden: their last argument is false, while the other columns
    // take the default true.
    DBGrid1->setColumns({spalte("cxGridDBColumn5", "Text1", "Text 1", 210),
                         spalte("cxGridDBColumn6", "Text2", "Text 2", 210),
                         spalte("DBGrid1DBTableView1Column1", "TDatum1", "Anfang", 150, true, "dd.MM.yyyy"),
                         spalte("DBGrid1DBTableView1Column2", "TDatum2", "Ende", 150, true, "dd.MM.yyyy"),
                         spalte("cxGridDBColumn7", "Zeit", "Zeit", 80, true, "HH:mm", false),
                         spalte("cxGridDBColumn8", "Art", "Art", 400),
                         spalte("cxGridDBColumn9", "Dateiname", "Datei", 130, false, "", false)});
    // Fixed mode keeps the user from dragging the column edges; code can still set widths.
    DBGrid1->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QFont fett = DBGrid1->view()->font();
    fett.setBold(true);
    DBGrid1->view()->setFont(fett);
    // The rule reads m_farben on each call, so refreshing that member is enough to recolour the
    // rows without setting the rule again.
    DBGrid1->model()->setRowColorRule([this](int zeile) { return zeilenfarbe(zeile); });

    DBRichEdit1 = new QTextEdit(this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setReadOnly(true);
    DBRichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBRichEdit1->setFixedHeight(120);
    QPalette np = DBRichEdit1->palette();
    // Base is the palette role a text edit uses behind its text; Window would not colour the
    // writing area.
    np.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0)); // light green
    DBRichEdit1->setPalette(np);

    GradientLabel2 = new QLabel(this);
    GradientLabel2->setObjectName(QStringLiteral("GradientLabel2"));
    GradientLabel2->setContentsMargins(8, 3, 8, 3);
    GradientLabel2->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffff80, stop:1 #fffff0); }"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    // The stretch of 1 gives the grid the spare height, while the note keeps its fixed 120 pixels.
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(DBRichEdit1);
    lay->addWidget(GradientLabel2);
    resize(1200, 640);

    // Esc, P and V on the list and the note; the colours are read again before each paint.
    DBGrid1->view()->installEventFilter(this);
    // The viewport needs a filter of its own: a scroll area is painted through its viewport,
    // whereas keys go to the view that has the focus.
    DBGrid1->view()->viewport()->installEventFilter(this);
    DBRichEdit1->installEventFilter(this);

    connect(SBtnEnde1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QToolButton::clicked, this, &TZeigTagesUebersicht1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TZeigTagesUebersicht1::SpeedButton4Click);
    connect(DBGrid1, &grid::DataGrid::currentRowChanged, this, [this] { zeigeNotiz(); });
}

TZeigTagesUebersicht1::~TZeigTagesUebersicht1() {
    // The table is a member and dies before the child widgets, which the QWidget base class
    // destroys later. Without this the grid would outlive the table it points to.
    DBGrid1->setDataSet(nullptr);
}

bool TZeigTagesUebersicht1::OpenTagesUebersicht() {
    try {
        // Closing first lets the method be called again on a table that is already open, before
        // its database and table names are set.
        tblDatei3.close();
        tblDatei3.setDatabaseName(QStringLiteral("A1DAT"));
        tblDatei3.setTableName(tagesuebersicht::kTabelle);
        tblDatei3.setIndexName(QString());
        tblDatei3.open();
        tblDatei3.first();
        return true;
    } catch (const db::Error&) {
        // After a failure the table is left closed, the state that the active() checks in the
        // other methods rely on.
        tblDatei3.close();
        ui::MessageDlg(QStringLiteral("...kann Datei für Tagesübersicht nicht öffnen..."),
                       ui::MsgType::Information, ui::mbOk);
        return false;
    }
}

// Prepares the window in a fixed order: layout and colours come before the data set, so the first
// rows shown already have both. Count and note follow once the table stands on its first row.
void TZeigTagesUebersicht1::FormActivate() {
    printing::leseFormularVerzeichnis();
    // The stored flag means "normal", the opposite of maximized; FormClose negates it in the same
    // way when saving.
    if (!listen::fensterNormal(kZustand)) setWindowState(windowState() | Qt::WindowMaximized);
    LadeGridLayout(DBGrid1, kLayout);
    m_farben = tagesuebersicht::leseFarben();
    DBGrid1->setDataSet(tblDatei3.active() ? &tblDatei3 : nullptr);
    if (tblDatei3.active()) tblDatei3.first();
    ShowRecordCount();
    zeigeNotiz();
    repaint();
    DBGrid1->view()->setFocus();
}

// QDialog's accept() and reject() both end in done(), so saving here covers Esc and the back
// button alike, while the widgets still have their final state.
void TZeigTagesUebersicht1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TZeigTagesUebersicht1::FormClose() {
    // Makes the saving happen once, even if done() is called again.
    if (m_geschlossen) return;
    m_geschlossen = true;
    SpeichereGridLayout(DBGrid1, kLayout);
    listen::merkeFensterzustand(kZustand, !(windowState() & Qt::WindowMaximized));
}

void TZeigTagesUebersicht1::ShowRecordCount() {
    GradientLabel2->setText(QStringLiteral("Anz. Datensätze: ") +
                            QString::number(tblDatei3.active() ? tblDatei3.recordCount() : 0));
}

// Shows the note of the table's current row. The text starts out empty, so a closed or empty
// table, a position past the end or a read error clears the field instead of leaving the previous
// row's note on show.
void TZeigTagesUebersicht1::zeigeNotiz() {
    QString notiz;
    try {
        if (tblDatei3.active() && !tblDatei3.isEmpty() && !tblDatei3.eof())
            notiz = tblDatei3.fieldByName(QStringLiteral("Notiz")).asString();
    } catch (const db::Error&) {
    }
    DBRichEdit1->setPlainText(notiz);
}

// Looks up the colour by the row's text in Art. A kind without a valid colour gets the palette's
// button colour, so a row is never painted with an invalid one.
QColor TZeigTagesUebersicht1::zeilenfarbe(int zeile) const {
    const QColor f =
        tagesuebersicht::farbe(DBGrid1->model()->fieldText(zeile, QStringLiteral("Art")), m_farben);
    return f.isValid() ? f : palette().color(QPalette::Button);
}

bool TZeigTagesUebersicht1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Paint && o == DBGrid1->view()->viewport()) {
        // A colour changed in the settings shows at the next paint.
        m_farben = tagesuebersicht::leseFarben();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys of the number pad carry an extra modifier that must not count. Shift is let
        // through, so p and P act alike, but Ctrl+P or Alt+V go on to the normal handling.
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
            switch (k->key()) {
            case Qt::Key_Escape:
                reject();
                // Returning true consumes the key; otherwise the list or the note would handle the
                // same letter as well.
                return true;
            case Qt::Key_P:
                SpeedButton3Click();
                return true;
            case Qt::Key_V:
                SpeedButton4Click();
                return true;
            default:
                break;
            }
        }
    }
    return ui::Form::eventFilter(o, e);
}

void TZeigTagesUebersicht1::SpeedButton3Click() {
    // 2048 is the option word for printing and 512 the one for previewing; ChoosePrintTemplate
    // picks the right to check by it.
    druckeOderZeige(2048);
}

void TZeigTagesUebersicht1::SpeedButton4Click() {
    druckeOderZeige(512);
}

// Returns the chosen form, or an empty string when the right is missing. The right is checked
// first, so a user without it does not get to the choice of forms.
QString TZeigTagesUebersicht1::ChoosePrintTemplate(int optionswort) {
    // Printing and previewing ask the print centre's rights.
    if (!listen::darf(optionswort == 2048 ? 33 : 34)) return QString();
    return waehleDruckvorlage(this, 12);
}

// The common path of both buttons and both keys. It ends quietly when there are no rows or no form
// was chosen, before anything is printed.
void TZeigTagesUebersicht1::druckeOderZeige(int optionswort) {
    if (!tblDatei3.active() || tblDatei3.isEmpty()) return;
    const QString vorlage = ChoosePrintTemplate(optionswort);
    if (vorlage.isEmpty()) return;
    // repaint() draws at once, so the area the form dialog covered is redrawn before the run
    // starts.
    repaint();
    PrintOverview(optionswort, 2, vorlage);
    // The run reads through the same table the grid shows, so the cursor is put back on the first
    // row afterwards.
    if (tblDatei3.active()) tblDatei3.first();
    repaint();
    DBGrid1->view()->setFocus();
}

// Sets up one run and starts it. The values are passed as functions that read tblDatei3 when
// called, so each call delivers the row the table stands on at that moment. A database error is
// shown in a box and returned as Failed instead of reaching the caller.
printing::PrintRunResult TZeigTagesUebersicht1::PrintOverview(int optionswort, int projekttyp,
                                                              const QString& datei) {
    printing::ListenQuelle quelle(tblDatei3);
    // The run writes nothing.
    quelle.liesInBloecken(true);
    const QStringList eigene = listen::eigeneSpaltenDerDatei(m_datei);
    auto wert = [this](const char* feld) {
        // Only the pointer `feld` is captured. That holds because the callers below pass string
        // literals, which live as long as the program; a temporary string would not.
        return [this, feld] { return tblDatei3.fieldByName(QLatin1String(feld)).asString(); };
    };
    auto datum = [this](const char* feld) {
        return [this, feld] {
            // Only the date part is printed; a time stored with it is dropped.
            return text::date(tblDatei3.fieldByName(QLatin1String(feld)).asDateTime().date());
        };
    };
    const printing::PrintName zeilenwerte[] = {
        {QStringLiteral("Tagesuebersicht_Text1"), wert("Text1")},
        {QStringLiteral("Tagesuebersicht_Text2"), wert("Text2")},
        {QStringLiteral("Tagesuebersicht_Art"), wert("Art")},
        {QStringLiteral("Tagesuebersicht_Notiz"), wert("Notiz")},
        {QStringLiteral("Tagesuebersicht_Zeit"),
         [this] { return text::time(tblDatei3.fieldByName(QStringLiteral("Zeit")).asDateTime().time()); }},
        {QStringLiteral("Tagesuebersicht_Anfang"), datum("Datum1")},
        {QStringLiteral("Tagesuebersicht_Ende"), datum("Datum2")},
    };
    printing::PrintRunSetup s = printing::listRunSetup(this, optionswort, projekttyp, datei, quelle);
    s.defineCatalogue = [eigene, projekttyp](int job) { printing::terminKatalog(eigene, job, projekttyp); };
    // The day belongs to the whole list, not to a row, so its text is made once and copied into
    // the function.
    const QString tag = text::date(m_tag);
    s.variables.push_back({QStringLiteral("Tagesuebersicht_Datum"), [tag] { return tag; }});
    for (const printing::PrintName& n : zeilenwerte) {
        s.variables.push_back(n);
        // With project type 2, which druckeOderZeige passes, the row values are offered as fields
        // as well as variables. With another type they are variables only.
        if (projekttyp == 2) s.fields.push_back(n);
    }
    s.focusGrid = [this] { DBGrid1->view()->setFocus(); };
    try {
        return printing::runPrint(s);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("...die Tagesübersicht konnte nicht gedruckt werden...\n"
                           "Prüfen Sie, ob die Datenbank erreichbar ist, und drucken Sie erneut."),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return printing::PrintRunResult::Failed;
    }
}
