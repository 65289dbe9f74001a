/*
 * Shows the registered print templates in a grid and prints, previews, designs, creates or removes
 * them. Toolbar buttons and grid keys end in the same handlers, which work on the current row of
 * the data module's registry table; its index and filter decide what the grid shows. Adding,
 * changing and removing first ask recht. FormActivate restores layout, colour, print scope and
 * sorting from the stored settings, and FormClose, reached through done, writes layout, scope and
 * window state back and clears the filter.
 */
#include "printing/DruckCenter1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/GridLayoutDatei.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/StammDat1.h"
#include "core/Zugriff.h"
#include "core/report/LLJob.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Auswahl.h"
#include "printing/Designer.h"
#include "printing/Fensterteile.h"
#include "printing/Formulare.h"
#include "printing/Modul.h"
#include "printing/NewDCForm1.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TDruckCenter1* DruckCenter1 = nullptr;

namespace {

// Loading and saving the grid layout use this one name; with a different one, layouts already
// stored would no longer be found.
const char* const kLayout = "DCenter1";

// The table belongs to the data module, not to this window: an index or filter set here stays in
// force after closing unless it is undone.
db::Table& registry() {
    return DM1->tblDruckCenter1;
}

// Used with 35 for a new template, 36 for changing one and 37 both for deleting one and for taking
// its name off the list.
bool recht(quint16 nummer) {
    return HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, nummer, true);
}

} // namespace

TDruckCenter1::TDruckCenter1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DruckCenter1"));
    setWindowTitle(QStringLiteral("Druckcenter"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("Panel1"));
    SpBtnPrint1 =
        druckfenster::knopf(leiste, "SpBtnPrint1", "Drucken", "aktuelle Vorlage drucken", "drucken", 72);
    SpBtnPrev1 = druckfenster::knopf(leiste, "SpBtnPrev1", "Vorschau", "Druckvorschau für aktuelle Vorlage",
                                     "suchen", 72);
    AdvToolButton3 = druckfenster::knopf(leiste, "AdvToolButton3", "Zurück", "zurück", "zurueck", 72);
    SpBtnAdd1 = druckfenster::knopf(leiste, "SpBtnAdd1", "Neu", "neue Druckvorlage erstellen", "neu", 72);
    SpBtnEdit1 =
        druckfenster::knopf(leiste, "SpBtnEdit1", "Ändern", "aktuelle Druckvorlage ändern", "aendern", 72);
    SpBtnDel1 =
        druckfenster::knopf(leiste, "SpBtnDel1", "Löschen", "aktuelle Druckvorlage löschen", "loeschen", 72);
    SpBtnView1 = druckfenster::knopf(leiste, "SpBtnView1", "Ansicht", "Ansicht", "filter", 72);

    RadioGroup1 = new QGroupBox(leiste);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_umfang = new QButtonGroup(this);
    auto* umfangLay = new QVBoxLayout(RadioGroup1);
    umfangLay->setContentsMargins(6, 2, 6, 2);
    const QStringList umfaenge = {QStringLiteral("alle sichtbaren Adressen drucken"),
                                  QStringLiteral("nur die aktuelle Adresse drucken")};
    for (int i = 0; i < umfaenge.size(); ++i) {
        auto* r = new QRadioButton(umfaenge[i], RadioGroup1);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // A mouse click does not move the focus to the radio buttons, so the grid keeps its
        // single-key commands; Tab still reaches them.
        r->setFocusPolicy(Qt::TabFocus);
        // The button id is the scope itself, 0 for all visible addresses and 1 for the current
        // one, and the same number is stored in DruckAlles.
        m_umfang->addButton(r, i);
        umfangLay->addWidget(r);
    }
    m_umfang->button(0)->setChecked(true);

    auto* leisteLay = new QHBoxLayout(leiste);
    leisteLay->setContentsMargins(4, 4, 4, 4);
    for (QToolButton* b :
         {SpBtnPrint1, SpBtnPrev1, AdvToolButton3, SpBtnAdd1, SpBtnEdit1, SpBtnDel1, SpBtnView1})
        leisteLay->addWidget(b);
    leisteLay->addStretch();
    leisteLay->addWidget(RadioGroup1);

    DBGrid2 = new grid::DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    auto spalte = [](const char* feld, const char* titel, int breite, const QString& format = QString()) {
        grid::Column c(feld, titel);
        c.width = breite;
        c.format = format;
        return c;
    };
    DBGrid2->setColumns({spalte("Dateiname", "Formularname", 220), spalte("Bezeichnung", "Bezeichnung", 300),
                         spalte("Art1", "Art", 170),
                         spalte("Datum", "Anlagedatum", 100, QStringLiteral("dd.MM.yyyy")),
                         spalte("Bearbeiter", "Bearbeiter", 130)});
    DBGrid2->setEmptyText(QStringLiteral("...keine Daten vorhanden..."));
    DBGrid2->setNavigatorVisible(true);
    DBGrid2->navigator()->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    // The filter sits on the inner view because that is the widget holding the focus and receiving
    // the keys.
    DBGrid2->view()->installEventFilter(this);

    auto* unten = new QWidget(this);
    unten->setObjectName(QStringLiteral("Panel2"));
    auto* anzeige = new QLabel(QStringLiteral("Anzeige"), unten);
    AdvEdit1 = new QLineEdit(unten);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit1->setFocusPolicy(Qt::NoFocus);
    AdvEdit1->setMaximumWidth(260);
    anzeige->setBuddy(AdvEdit1);
    GradientLabel1 = new QLabel(unten);
    GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
    auto* untenLay = new QHBoxLayout(unten);
    untenLay->setContentsMargins(4, 2, 4, 2);
    untenLay->addWidget(anzeige);
    untenLay->addWidget(AdvEdit1);
    untenLay->addStretch();
    untenLay->addWidget(GradientLabel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Formularnameausderlisteentfernen1 =
        PopupMenu1->addAction(QStringLiteral("Formularname aus der Liste &entfernen"));
    Formularnameausderlisteentfernen1->setObjectName(QStringLiteral("Formularnameausderlisteentfernen1"));
    for (QWidget* w : {static_cast<QWidget*>(DBGrid2->view()), leiste, unten}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point arrives in the coordinates of the widget that was clicked, so each connection
        // keeps its own `w` to convert it.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->popup(w->mapToGlobal(p)); });
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(leiste);
    lay->addWidget(DBGrid2, 1);
    lay->addWidget(unten);
    resize(960, 560);

    connect(SpBtnPrint1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnPrint1Click);
    connect(SpBtnPrev1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnPrev1Click);
    // reject() leads through done(), so this button saves the settings like every other way of
    // closing.
    connect(AdvToolButton3, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpBtnAdd1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnAdd1Click);
    connect(SpBtnEdit1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnEdit1Click);
    connect(SpBtnDel1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnDel1Click);
    connect(SpBtnView1, &QToolButton::clicked, this, &TDruckCenter1::SpBtnView1Click);
    connect(Formularnameausderlisteentfernen1, &QAction::triggered, this,
            &TDruckCenter1::FormularnameEntfernen);
    // idClicked reports clicks by the user only. Setting the scope from code, as FormActivate
    // does, therefore does not move the focus.
    connect(m_umfang, &QButtonGroup::idClicked, this, [this] { DBGrid2->view()->setFocus(); });
}

TDruckCenter1::~TDruckCenter1() {
    // The grid is destroyed later, with the other child widgets, while the registry lives on in
    // the data module; the two are parted while both still exist.
    DBGrid2->setDataSet(nullptr);
}

int TDruckCenter1::druckUmfang() const {
    return m_umfang->checkedId() == 1 ? 1 : 0;
}

// Everything but 1 selects the first button, so an unexpected stored value such as 7 still gives a
// valid scope.
void TDruckCenter1::setzeDruckUmfang(int umfang) {
    m_umfang->button(umfang == 1 ? 1 : 0)->setChecked(true);
}

// The callbacks and the query pointer refer to this window, so the result must not be used after
// it is gone. The scope is asked for when needed, not copied here.
druckcenter::DruckFenster TDruckCenter1::druckFenster() {
    druckcenter::DruckFenster f;
    f.fenster = this;
    f.umfang = [this] { return druckUmfang(); };
    f.setzeUmfang = [this](int u) { setzeDruckUmfang(u); };
    f.abfrage = &tblQDruck1;
    f.fokus = [this] { DBGrid2->view()->setFocus(); };
    f.neuZeichnen = [this] { repaint(); };
    return f;
}

void TDruckCenter1::FormActivate() {
    LadeGridLayout(DBGrid2, QLatin1String(kLayout));
    if (db::Table* st = druckfenster::stamm2()) {
        // DCState is stored the other way round: false means maximised, true a normal window.
        // FormClose negates it in the same way, so both places have to change together.
        if (!st->fieldByName(QStringLiteral("DCState")).asBoolean())
            setWindowState(windowState() | Qt::WindowMaximized);
        const int farbe = st->fieldByName(QStringLiteral("DCColor")).asInteger();
        // Zero or less counts as no colour chosen and leaves the palette alone.
        if (farbe > 0) {
            QPalette p = DBGrid2->view()->palette();
            p.setColor(QPalette::Base, TFarbBox::toQColor(farbe));
            DBGrid2->view()->setPalette(p);
        }
        setzeDruckUmfang(st->fieldByName(QStringLiteral("DruckAlles")).asInteger());
    }
    db::Table& t = registry();
    // Index and position are set before the grid gets the table; a closed registry leaves the grid
    // without a dataset.
    if (t.active()) {
        t.setIndexName(QStringLiteral("a1dc-00"));
        t.first();
    }
    DBGrid2->setDataSet(t.active() ? &t : nullptr);
    SetzeKnoepfe();
    ZeigeAnsichtText(0);
    // Without a settings record the sorting falls back to 0, the first index.
    db::Table* st = druckfenster::stamm2();
    SetzeSortierung(st ? st->fieldByName(QStringLiteral("DCSort")).asInteger() : 0);
    formulare::formularVerzeichnis();
    DBGrid2->view()->setFocus();
}

// Maps the stored choice to an index. Anything outside 0 to 2 takes the first, so 5 sorts by
// a1dc-00. The cursor then moves to the first row of the new order.
void TDruckCenter1::SetzeSortierung(int wahl) {
    static const char* const indexe[] = {"a1dc-00", "a1dc-01", "a1dc-02"};
    db::Table& t = registry();
    if (!t.active()) return;
    t.setIndexName(QLatin1String(indexe[wahl >= 0 && wahl <= 2 ? wahl : 0]));
    t.first();
}

// A closed registry counts as empty, so one test is enough before reading fields of the current
// row.
bool TDruckCenter1::leer() {
    db::Table& t = registry();
    return !t.active() || t.isEmpty();
}

void TDruckCenter1::ZeigeVorlagenAnzahl() {
    const int n = registry().active() ? registry().recordCount() : 0;
    GradientLabel1->setText(QString::number(n) + QStringLiteral(" Vorlage(n)"));
}

// "Neu" is left out on purpose of the list below, as it is the way to fill an empty registry.
// Disabling a button does not stop its key in eventFilter, which is why handlers that need a row
// test leer() themselves.
void TDruckCenter1::SetzeKnoepfe() {
    const bool zeilen = !leer();
    for (QToolButton* b : {SpBtnPrint1, SpBtnPrev1, SpBtnView1, SpBtnDel1, SpBtnEdit1})
        b->setEnabled(zeilen);
    ZeigeVorlagenAnzahl();
}

void TDruckCenter1::ZeigeAnsichtText(int item) {
    AdvEdit1->setText(formulare::ZeigeAnsichtText(item));
}

bool TDruckCenter1::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid2->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Combinations with Ctrl or Alt pass through, so Ctrl+A does not open the designer. Shift
        // is not tested: A and Shift+A act alike.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return ui::Form::eventFilter(o, e);
        switch (k->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Insert:
            SpBtnAdd1Click();
            return true;
        case Qt::Key_Delete:
            SpBtnDel1Click();
            return true;
        case Qt::Key_A:
            SpBtnEdit1Click();
            return true;
        case Qt::Key_P:
            SpBtnPrint1Click();
            return true;
        case Qt::Key_V:
            SpBtnPrev1Click();
            return true;
        case Qt::Key_Z:
            SpBtnView1Click();
            return true;
        case Qt::Key_Space:
            WechsleDruckUmfang();
            return true;
        // Enter leaves the grid for the next control instead of acting on the row.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return true;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(o, e);
}

void TDruckCenter1::WechsleDruckUmfang() {
    setzeDruckUmfang(druckUmfang() == 0 ? 1 : 0);
    DBGrid2->view()->setFocus();
}

void TDruckCenter1::drucken(int optionswort) {
    const bool zeilen = !leer();
    // Without a row, -1 and an empty name are passed on, and it is left to druckeVorlage how to
    // answer that.
    const int art = zeilen ? registry().fieldByName(QStringLiteral("Art2")).asInteger() : -1;
    const QString datei = zeilen ? registry().fieldByName(QStringLiteral("Dateiname")).asString() : QString();
    druckcenter::druckeVorlage(druckFenster(), art, datei, optionswort);
}

void TDruckCenter1::SpBtnPrint1Click() {
    // Printing and preview take the same path and differ only in this option word.
    drucken(2048);
}

void TDruckCenter1::SpBtnPrev1Click() {
    drucken(512);
}

void TDruckCenter1::SpBtnAdd1Click() {
    if (!recht(35)) return;
    // Tag is copied out inside the block, because the dialog does not outlast it. The test of
    // `dlg` covers a window that is already gone after zeige(); the answer then stays 0.
    int tag = 0;
    {
        ModalFenster<TNewDCForm1> dlg(NewDCForm1, new TNewDCForm1(this));
        dlg.zeige();
        if (dlg) tag = dlg->Tag;
    }
    // The registry is read again even after a cancel; only the buttons and the count wait for an
    // answer other than 0.
    if (registry().active()) registry().refresh();
    repaint();
    if (tag != 0) SetzeKnoepfe();
}

void TDruckCenter1::SpBtnEdit1Click() {
    if (!recht(36)) return;
    if (leer()) return; // nothing to design on an empty registry
    const QString datei = registry().fieldByName(QStringLiteral("Dateiname")).asString();
    const int art = registry().fieldByName(QStringLiteral("Art2")).asInteger();
    // Mode 0 edits the form. SpBtnDel1Click makes the same call with 2 to delete it.
    formulare::DesignerAufrufen(0, GetDruckartProjekttyp(art), art, datei, this);
}

void TDruckCenter1::SpBtnDel1Click() {
    if (!recht(37)) return;
    if (leer()) return;
    db::Table& t = registry();
    const QString datei = t.fieldByName(QStringLiteral("Dateiname")).asString();
    const int art = t.fieldByName(QStringLiteral("Art2")).asInteger();
    // The question is put into the shared AuswahlText, so a template name chosen earlier is lost
    // from here on.
    AuswahlText = QStringLiteral("Druckvorlage <") + datei + QStringLiteral("> wirklich löschen?");
    if (!ui::confirmDestructive(AuswahlText)) return;
    repaint();
    // The row is remembered by key, since the cursor may stand elsewhere after the designer call.
    // If the key is no longer found, nothing is deleted, rather than whichever row is then
    // current.
    const qint64 key = t.currentKey();
    formulare::DesignerAufrufen(2, GetDruckartProjekttyp(art), art, datei, this);
    // The row goes whatever the deletion of the files reported.
    if (t.findKey(key)) t.del();
    SetzeKnoepfe();
    DBGrid2->view()->setFocus();
}

// Removes just the registry row and never calls the designer, so the form's file is left alone,
// unlike in SpBtnDel1Click. Answering no returns at once and keeps the cursor where it is;
// otherwise it goes to the first row.
void TDruckCenter1::FormularnameEntfernen() {
    if (!recht(37)) return;
    if (!leer()) {
        db::Table& t = registry();
        const QString datei = t.fieldByName(QStringLiteral("Dateiname")).asString();
        if (!ui::confirmDestructive(QStringLiteral("Druckvorlage <") + datei +
                                    QStringLiteral("> aus der Liste entfernen?")))
            return;
        t.del();
        SetzeKnoepfe();
    }
    if (registry().active()) registry().first();
}

void TDruckCenter1::SpBtnView1Click() {
    int tag = -1;
    {
        // The chooser is tracked in a local pointer, as no other code needs to reach it while it
        // is open.
        TDCAnsicht1* instanz = nullptr;
        ModalFenster<TDCAnsicht1> dlg(instanz, new TDCAnsicht1(this));
        dlg.zeige();
        if (dlg) tag = dlg->Tag;
    }
    db::Table& t = registry();
    if (!t.active()) return;
    // The index chosen in the list is not the number stored in Art2; ansichtArt translates it. A
    // negative result lifts the filter and shows all templates.
    const int art = formulare::ansichtArt(tag);
    if (art < 0) {
        ClearTabellenfilter(t);
        ZeigeAnsichtText(0);
        return;
    }
    // A kind of 5, for instance, filters by "Art2 = 5". When that fails, the filter is taken off
    // again after the message, so the user is not left with an empty grid and the label matches
    // what is shown.
    if (SetTabellenfilter(t, QStringLiteral("Art2 = ") + QString::number(art))) {
        ZeigeAnsichtText(tag);
        return;
    }
    ui::MessageDlg(QStringLiteral("nichts gefunden"), ui::MsgType::Information, ui::mbOk);
    ClearTabellenfilter(t);
    ZeigeAnsichtText(0);
}

// Accepting, rejecting and the window's close button all pass through here. The settings are saved
// before the base class closes the window, while grid and window state are still as the user left
// them.
void TDruckCenter1::done(int r) {
    FormClose();
    ui::Form::done(r);
}

void TDruckCenter1::FormClose() {
    // A second call of done() must not save again or close the queries twice.
    if (m_geschlossen) return;
    m_geschlossen = true;
    // The registry is shared, so a view chosen here would otherwise still hide rows from whoever
    // uses the table next.
    if (registry().active()) ClearTabellenfilter(registry());
    druckModul().tblQDruck1.close();
    tblQDruck1.close();
    SpeichereGridLayout(DBGrid2, QLatin1String(kLayout));
    // Without a settings record nothing is stored. Only scope and window state are written; colour
    // and sorting are merely read by this window.
    if (db::Table* st = druckfenster::stamm2()) {
        st->edit();
        st->fieldByName(QStringLiteral("DruckAlles")).setAsInteger(druckUmfang());
        st->fieldByName(QStringLiteral("DCState")).setAsBoolean(!(windowState() & Qt::WindowMaximized));
        st->post();
        st->refresh();
    }
}
