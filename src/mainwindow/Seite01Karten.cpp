// The three card views of the main window, the own field names on list columns and card edits, the
// stamp and flag fields and the detail tabs of the current address.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/Feldnamen.h"
#include "core/Shared.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the card pages that show the current address and keeps them in step with the data. Each
// card widget has an entry in m_karten with its label, source data set and field;
// buildKartenansicht fills the entries, BindKartenansicht gives them sources and connects the data
// set signals, and aktualisiereKarten reads the values into the widgets. ApplyFeldnamen puts a
// file's own column names on cards and list alike, and OpenDetailTabellen opens the side tables
// and hands them to the detail grids. The pages must be built and placed in the window before the
// first binding, because the remaining widgets are looked up by name.
constexpr int kKartenEdits = 69;
constexpr int kErstesEigenes = 46; // DBAdvEdit46 .. DBAdvEdit69: own columns 1 .. 24

// The number counts from 1 and fixes the place in m_karten: DBAdvEdit7 is entry 6. Labels hold
// umlauts, so they are read as UTF-8.
struct KartenFeld {
    int nummer;
    const char* label;
    const char* feld; // of the list row; DBAdvEdit23 shows the supplement row's AdrBild
};

// One group becomes one titled box; the boxes of a page stand side by side.
struct KartenGruppe {
    const char* titel;
    QList<KartenFeld> felder;
};

// The labelled edits of the first two card views, in two groups each.
const QList<KartenGruppe> kKarte1 = {{"Firma und Anschrift",
                                      {{1, "Firma 1", "Firma1"},
                                       {2, "Firma 2", "Firma2"},
                                       {3, "Branche", "Branche"},
                                       {4, "Land", "Land"},
                                       {5, "Bundesland", "BLand"},
                                       {6, "Plz", "Plz"},
                                       {7, "Ort", "Ort"},
                                       {8, "Straße", "Strasse"},
                                       {9, "Gruppe", "Gruppe"},
                                       {10, "Abteilung", "Abteilung"},
                                       {11, "Suchwert A", "SuchwertA"},
                                       {12, "Suchwert B", "SuchwertB"}}},
                                     {"Person",
                                      {{13, "Titel", "Titel"},
                                       {14, "Anrede", "Anrede"},
                                       {15, "Vorname", "Vorname"},
                                       {16, "Nachame", "Name"},
                                       {17, "Briefanrede", "BAnrede"},
                                       {18, "Postfach", "Postfach"},
                                       {19, "Postfach-Plz", "PlzP"},
                                       {20, "Geburtsdatum", "GebDat"},
                                       {21, "letzter Besuch", "LBesuch"},
                                       {22, "Kundennr.", "KdNr"},
                                       {23, "Pfad zum Bild", "AdrBild"}}}};
// The numbers go on where kKarte1 ends: 1 to 23 there, 24 to 45 here, and the own fields from 46.
// A number used twice would overwrite the earlier entry in m_karten, and a gap would leave an
// entry without a widget.
const QList<KartenGruppe> kKarte2 = {{"Telefon und Internet",
                                      {{24, "Fon 1", "Fon1"},
                                       {25, "Fon 2", "Fon2"},
                                       {26, "Fax 1", "Fax1"},
                                       {27, "Fax 2", "Fax2"},
                                       {28, "Mobil 1", "Mobil1"},
                                       {29, "Mobil 2", "Mobil2"},
                                       {30, "eMail 1", "EMail1"},
                                       {31, "eMail 2", "EMail2"},
                                       {32, "Internet 1", "Internet1"},
                                       {33, "Internet 2", "Internet2"}}},
                                     {"Bank und Zahlung",
                                      {{34, "Bank", "Bank"},
                                       {35, "Blz", "Blz"},
                                       {36, "Kontonummer", "KtNr"},
                                       {37, "IBAN", "IBAN"},
                                       {38, "BIC", "BIC"},
                                       {39, "Kreditkarte", "Kreditkarte"},
                                       {40, "Kreditkarte-Nr.", "KartenNr"},
                                       {41, "gültig bis", "GueltigBis"},
                                       {42, "Zahlungsbed.", "Zahlungsbed"},
                                       {43, "letzter Umsatz", "LUmsatz"},
                                       {44, "UstId 1", "UstID1"},
                                       {45, "UstId 2", "UstID2"}}}};

// Fields of the second card view with a button beside them (LeisteFon1 ...).
const QStringList kKnopfFelder = {QStringLiteral("Fon1"),      QStringLiteral("Fon2"),
                                  QStringLiteral("Mobil1"),    QStringLiteral("Mobil2"),
                                  QStringLiteral("EMail1"),    QStringLiteral("EMail2"),
                                  QStringLiteral("Internet1"), QStringLiteral("Internet2")};

// List columns 1 .. 44 show fixed fields; the own columns follow.
constexpr int kFesteSpalten = 44;

// Stamps, flags and memos: widget, field, source as the form gives it (empty: set when bound).
const char* const kWeitereBindungen[][3] = {
    {"cxDBTextEdit1", "Erfasst", ""},      {"cxDBTextEdit2", "Geaendert", ""},
    {"cxDBTextEdit3", "ADKontakt", ""},    {"cxDBTextEdit4", "WVLGrund", "tblQAdresse1"},
    {"cxDBCheckBox1", "Erledigt", ""},     {"cxDBCheckBox2", "Sperre", ""},
    {"cxDBCheckBox3", "Marke", ""},        {"cxDBCheckBox4", "SBrief", ""},
    {"cxDBCheckBox5", "SEMail", ""},       {"cxDBMemo1", "Notiz", ""},
    {"cxDBMemo2", "Notiz2", ""},           {"cxDBMemo3", "Text", ""},
    {"cxDBMemo4", "Notiz", "tblAnsprech1"}};

// The edit only displays, hence read-only. It is created without a parent and gets one when it is
// added to the grid of its group box.
QLineEdit* neuesKartenEdit(int nummer) {
    auto* e = new QLineEdit;
    e->setObjectName(QStringLiteral("DBAdvEdit%1").arg(nummer));
    e->setReadOnly(true);
    e->setMinimumWidth(150);
    return e;
}

QLabel* neuesKartenLabel(int nummer, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QStringLiteral("DBAdvEdit%1Label").arg(nummer));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Returns the box and, through raster, the grid inside it, which the box owns. Column 1, the
// edits, takes the spare width; labels and buttons keep their own.
QGroupBox* neueGruppe(const QString& titel, QGridLayout*& raster) {
    auto* g = new QGroupBox(titel);
    raster = new QGridLayout(g);
    raster->setColumnStretch(1, 1);
    raster->setHorizontalSpacing(8);
    raster->setVerticalSpacing(4);
    return g;
}

// A detail grid's columns: field and caption.
struct DetailSpalte {
    const char* feld;
    const char* caption;
};

// Columns of the three detail grids.
const QList<DetailSpalte> kDokuSpalten = {{"Anlage", "Datum/Zeit"},
                                          {"Art", ""},
                                          {"Text", "Dokument"},
                                          {"Datei", ""},
                                          {"Bemerkung", ""},
                                          {"Bearbeiter", ""},
                                          {"Text2", "Dokument (alternativ)"}};
const QList<DetailSpalte> kKontaktSpalten = {
    {"Datum", ""}, {"Art", ""}, {"Bemerkung", ""}, {"Zeit", ""}, {"Bearbeiter", ""}};
const QList<DetailSpalte> kAnsprechSpalten = {
    {"Name", ""},      {"Vorname", ""},   {"Land", ""},   {"Plz", ""},       {"Ort", ""},    {"Strasse", ""},
    {"Postfach", ""},  {"Titel", ""},     {"Anrede", ""}, {"BAnrede", ""},   {"Fon1", ""},   {"Fon2", ""},
    {"Fax1", ""},      {"Fax2", ""},      {"eMail1", ""}, {"eMail2", ""},    {"Mobil1", ""}, {"Mobil2", ""},
    {"Internet1", ""}, {"Internet2", ""}, {"GebDat", ""}, {"Abteilung", ""}, {"SEMail", ""}, {"SEBrief", ""}};

// The first call for a view installs a model with the given columns; later calls find that model
// and only change its data set, so spalten and name no longer matter then. A null data set is
// passed while no file is open.
void setzeDetailModell(QTableView* view, const QString& name, const QList<DetailSpalte>& spalten,
                       db::DataSet* ds) {
    auto* m = qobject_cast<grid::DataSetModel*>(view->model());
    if (!m) {
        m = new grid::DataSetModel(view);
        m->setObjectName(name);
        QList<grid::Column> cols;
        for (const DetailSpalte& s : spalten)
            cols << grid::Column(s.feld, s.caption);
        m->setColumns(cols);
        view->setWordWrap(false);
        view->verticalHeader()->setDefaultSectionSize(22);
        QAbstractItemModel* alt = view->model();
        view->setModel(m);
        // setModel does not delete the model it replaces. It is removed only when the view is its
        // parent, as any other belongs to someone else.
        if (alt && alt->parent() == view) alt->deleteLater();
    }
    // A new data set resets the model; the columns' order, widths and visibility (a stored
    // layout included) stay as they are.
    QHeaderView* kopf = view->horizontalHeader();
    // Taken before setDataSet, since the reset would otherwise lose the user's column order and
    // widths.
    const QByteArray zustand = kopf->saveState();
    const int spaltenVorher = kopf->count();
    m->setDataSet(ds);
    // A saved state fits only a header with the same number of sections; if the number changed,
    // the header keeps what the reset gave it.
    if (kopf->count() == spaltenVorher) kopf->restoreState(zustand);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Card pages

QWidget* TSeite01::buildKartenansicht(int nummer) {
    // Whichever page is built first makes room for all 69 edits, so the pages can be built in any
    // order and each fills its own entries.
    if (m_karten.size() < kKartenEdits) m_karten.resize(kKartenEdits);
    auto* seite = new QWidget;
    // The sheet number is one above the card number: card view 1 is cxTabSheet2 in the frame
    // cxTabSheet2Rahmen, while its navigator is cxDBNavigator1.
    seite->setObjectName(QStringLiteral("cxTabSheet%1").arg(nummer + 1));
    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(10, 10, 10, 6);
    spalte->setSpacing(8);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(12);
    spalte->addLayout(zeile, 1);

    // Adds one row of label and edit and records it in m_karten. Here nummer is the number of the
    // edit and hides the page number of the enclosing method.
    auto feldZeile = [&](QGridLayout* raster, int nummer, const QString& label, const QString& feld) {
        QLineEdit* e = neuesKartenEdit(nummer);
        QLabel* l = neuesKartenLabel(nummer, label);
        l->setBuddy(e);
        // Read once before anything is added, because adding a widget enlarges the count and
        // label, edit and button bar must share one row.
        const int r = raster->rowCount();
        raster->addWidget(l, r, 0);
        raster->addWidget(e, r, 1);
        // Dialling, mail and web buttons beside the communication fields.
        if (kKnopfFelder.contains(feld)) {
            // The bar starts empty, with only a layout to take buttons. Its name is built from the
            // field: Fon1 gives LeisteFon1.
            auto* leiste = new QWidget;
            leiste->setObjectName(QStringLiteral("Leiste") + feld);
            auto* lay = new QHBoxLayout(leiste);
            lay->setContentsMargins(0, 0, 0, 0);
            raster->addWidget(leiste, r, 2);
        }
        // The source stays empty until BindKartenansicht sets it; a refresh before that shows the
        // edit blank.
        m_karten[nummer - 1] = {e, l, QString(), feld};
        return e;
    };

    if (nummer == 1 || nummer == 2) {
        for (const KartenGruppe& g : nummer == 1 ? kKarte1 : kKarte2) {
            QGridLayout* raster = nullptr;
            QGroupBox* box = neueGruppe(QString::fromUtf8(g.titel), raster);
            for (const KartenFeld& k : g.felder)
                feldZeile(raster, k.nummer, QString::fromUtf8(k.label), QString::fromUtf8(k.feld));
            // The row below the last field takes the spare height, which keeps the fields together
            // at the top.
            raster->setRowStretch(raster->rowCount(), 1);
            zeile->addWidget(box, 1);
        }
    } else {
        // Two boxes of twelve: h = 0 gives own fields 1 to 12, h = 1 gives 13 to 24.
        for (int h = 0; h < 2; ++h) {
            QGridLayout* raster = nullptr;
            QGroupBox* box =
                neueGruppe(QStringLiteral("Eigene Felder %1 - %2").arg(1 + 12 * h).arg(12 + 12 * h), raster);
            for (int k = 1 + 12 * h; k <= 12 + 12 * h; ++k) {
                // Own field 1 is edit 46 - 1 + 1 = 46, own field 13 is edit 58 and own field 24 is
                // edit 69, the last one.
                const int n = kErstesEigenes - 1 + k;
                // Until the file's names are applied the edits carry the design captions and no field.
                eigeneFelder << feldZeile(raster, n, QStringLiteral("Eigene %1").arg(k), QString());
                // The label comes from the entry that feldZeile has just filled, so this must
                // follow the call. Both lists stay in the order of the own fields.
                eigeneLabels << m_karten[n - 1].label;
            }
            raster->setRowStretch(raster->rowCount(), 1);
            zeile->addWidget(box, 1);
        }
        auto* sonst = new QGroupBox(QStringLiteral("Sonstiges"));
        auto* sl = new QVBoxLayout(sonst);
        auto* memo = new QTextEdit;
        // BindKartenansicht finds the memo by this name and gives it the supplement row as its
        // source.
        memo->setObjectName(QStringLiteral("cxDBMemo1"));
        memo->setReadOnly(true);
        sl->addWidget(memo);
        zeile->addWidget(sonst, 1);
    }

    auto* nav = new grid::Navigator;
    nav->setObjectName(QStringLiteral("cxDBNavigator%1").arg(nummer));
    nav->setInfoMask(QStringLiteral("[RecordIndex] von [RecordCount]"));
    // The navigators are only collected here; they get the list query as their data set in
    // BindKartenansicht.
    m_kartenNavigatoren << nav;
    auto* navZeile = new QHBoxLayout;
    navZeile->addWidget(nav);
    navZeile->addStretch(1);
    spalte->addLayout(navZeile);
    // On a small screen the page scrolls instead of making the window taller than the screen.
    auto* rahmen = new QScrollArea;
    rahmen->setObjectName(QStringLiteral("cxTabSheet%1Rahmen").arg(nummer + 1));
    rahmen->setWidgetResizable(true);
    rahmen->setFrameShape(QFrame::NoFrame);
    rahmen->setWidget(seite);
    // The scroll area owns the page and has no parent yet, so the caller has to place it in the
    // window.
    return rahmen;
}

// Counts from 1 and returns null outside the list. Numbers above 69 reach the entries added by
// BindKartenansicht; for a check box or memo among them the cast also gives null.
QLineEdit* TSeite01::kartenEdit(int nummer) const {
    if (nummer < 1 || nummer > m_karten.size()) return nullptr;
    return qobject_cast<QLineEdit*>(m_karten.at(nummer - 1).widget);
}

// Null as well for the entries added by BindKartenansicht, which have no label.
QLabel* TSeite01::kartenLabel(int nummer) const {
    if (nummer < 1 || nummer > m_karten.size()) return nullptr;
    return m_karten.at(nummer - 1).label;
}

// Empty for a number out of range and also for an own field that has no column, so an empty result
// does not tell the two apart.
QString TSeite01::kartenFeld(int nummer) const {
    if (nummer < 1 || nummer > m_karten.size()) return QString();
    return m_karten.at(nummer - 1).feld;
}

// ---------------------------------------------------------------------------------------------
// Binding

void TSeite01::BindKartenansicht() {
    // Exactly 69 entries means that the pages are built and the other widgets have not joined yet.
    // The first widget found makes the list longer, which keeps later calls from adding them
    // again. A widget not yet in the window at that moment is left out for good.
    if (m_karten.size() == kKartenEdits) {
        // Stamps, flags and memos live elsewhere in the window; they join the card bindings once.
        for (const auto& b : kWeitereBindungen)
            if (QWidget* w = findChild<QWidget*>(QLatin1String(b[0])))
                m_karten.append({w, nullptr, QString::fromLatin1(b[2]), QString::fromLatin1(b[1])});
    }
    const QString liste = QStringLiteral("tblQAdresse1");
    const QString zusatz = QStringLiteral("tblAdr2");
    // Sources are set anew on each call. Two memos match no branch and keep theirs: cxDBMemo4 has
    // tblAnsprech1 from the table above, cxDBMemo3 gets its source in OpenDetailTabellen.
    for (int i = 0; i < m_karten.size(); ++i) {
        KartenBindung& b = m_karten[i];
        const QString name = b.widget ? b.widget->objectName() : QString();
        if (i < kKartenEdits)
            b.quelle = i == 22 ? zusatz : liste; // DBAdvEdit23: the picture path of the supplement row
        else if (name == QLatin1String("cxDBMemo1") || name == QLatin1String("cxDBMemo2"))
            b.quelle = zusatz;
        else if (name.startsWith(QLatin1String("cxDBTextEdit")) ||
                 name.startsWith(QLatin1String("cxDBCheckBox")))
            b.quelle = liste;
    }
    // The list grid reads the rows of the list query as they come into view; the cards show its current row.
    bindeListe();
    // Without the data module the entries still get their source names, but there is nothing to
    // connect or read.
    if (!DM1) return;
    // Each navigator moves the list query itself, so list, cards and navigators share one current
    // row.
    for (const QPointer<QWidget>& w : std::as_const(m_kartenNavigatoren))
        if (auto* nav = qobject_cast<grid::Navigator*>(w.data())) nav->setDataSet(&DM1->tblQAdresse1);
    for (db::DataSet* ds :
         {static_cast<db::DataSet*>(&DM1->tblQAdresse1), static_cast<db::DataSet*>(&DM1->tblAdr2),
          static_cast<db::DataSet*>(&DM1->tblKontakt1), static_cast<db::DataSet*>(&DM1->tblAnsprech1)}) {
        // OpenAdressDatei comes through here twice for one file. Without the unique connection
        // each pass would add another, and every signal would call the slot several times. The
        // document table is not connected, as no card entry reads from it.
        connect(ds, &db::DataSet::currentChanged, this, &TSeite01::planeKartenAktualisierung,
                Qt::UniqueConnection);
        connect(ds, &db::DataSet::opened, this, &TSeite01::planeKartenAktualisierung, Qt::UniqueConnection);
        connect(ds, &db::DataSet::closed, this, &TSeite01::planeKartenAktualisierung, Qt::UniqueConnection);
        connect(ds, &db::DataSet::layoutChanged, this, &TSeite01::planeKartenAktualisierung,
                Qt::UniqueConnection);
        connect(ds, &db::DataSet::rowChanged, this, &TSeite01::planeKartenAktualisierung,
                Qt::UniqueConnection);
    }

    // Refreshed at once, so the cards are right when the caller goes on; a refresh already planned
    // becomes void.
    aktualisiereKarten();
}

// Gathers signals: one move in the list can raise several of them from several tables, but only
// the first plans a refresh, which then runs once from the event loop when the tables have
// settled.
void TSeite01::planeKartenAktualisierung() {
    if (m_kartenGeplant) return;
    m_kartenGeplant = true;
    QTimer::singleShot(0, this, [this] {
        // A direct call of aktualisiereKarten in the meantime has cleared the flag, and the work
        // is not done twice. With this as its context the timer call is dropped if the window is
        // destroyed first.
        if (m_kartenGeplant) aktualisiereKarten();
    });
}

void TSeite01::aktualisiereKarten() {
    // Cleared before the work, so that a signal raised while reading plans a new refresh instead
    // of being lost.
    m_kartenGeplant = false;
    // One look-up per data set, not one per card field.
    QHash<QString, db::DataSet*> quellen;
    for (const KartenBindung& b : m_karten) {
        if (!b.widget) continue;
        db::DataSet* ds = nullptr;
        if (DM1 && !b.quelle.isEmpty()) {
            // A name that DM1 does not know is kept as null, so it too is looked up only once in a
            // pass.
            auto it = quellen.constFind(b.quelle);
            if (it == quellen.constEnd()) it = quellen.insert(b.quelle, DM1->component(b.quelle));
            ds = *it;
        }
        db::Field* f = nullptr;
        // The try block stands inside the loop: an error in one field leaves that widget as it is,
        // and the others are still filled.
        try {
            // A closed data set, an entry without a field or a set without a current row leaves f
            // null. The widget is then emptied, so no value of the former address stays on the
            // card.
            if (ds && ds->active() && !b.feld.isEmpty() && ds->recNo() > 0) f = ds->findField(b.feld);
            if (auto* c = qobject_cast<QCheckBox*>(b.widget)) {
                c->setChecked(f && f->asBoolean());
                continue;
            }
            const QString text = f ? grid::formatValue(f->value(), f->dataType()) : QString();
            if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
                // Unchanged text is left alone, which keeps the user's selection and cursor. New
                // text is shown from its start, as setText would leave a long value scrolled to
                // its end.
                if (e->text() != text) {
                    e->setText(text);
                    e->setCursorPosition(0);
                }
            } else if (auto* m = qobject_cast<QTextEdit*>(b.widget)) {
                // Setting the same text again would throw away the scroll position and selection
                // of the memo.
                if (m->toPlainText() != text) m->setPlainText(text);
            }
        } catch (const db::Error&) {
            // A row that vanished under the cursor shows nothing until the next move.
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Own field names

bool TSeite01::OpenFeldnamenTabellen(const QString& datei) {
    return feldnamen::Oeffnen(datei);
}
void TSeite01::CloseFeldnamenTabellen() {
    feldnamen::Schliessen();
}
bool TSeite01::CreateFeldnamenEintrag(const QString& datei) {
    return feldnamen::ErzeugeEintrag(datei);
}

// Needs the pages built to reach the cards; OpenAdressDatei calls it after the list query has run
// and before the first row is shown. Each own column has two field names, one for the card and one
// for the list.
void TSeite01::ApplyFeldnamen(const QString& datei) {
    QStringList namen;
    // Without the file's rows the list and cards keep what they show (Lesen sets DialogErfolg).
    if (!feldnamen::Lesen(datei, namen)) return;
    const QList<feldnamen::EigeneSpalte> spalten = feldnamen::EigeneSpalten(namen);

    for (int k = 1; k <= feldnamen::kAnzahl; ++k) {
        const feldnamen::EigeneSpalte& s = spalten.at(k - 1);
        const int nummer = kErstesEigenes - 1 + k;
        // As long as the pages are not built m_karten is shorter, and only the list columns are
        // named.
        if (nummer <= m_karten.size()) {
            if (QLabel* l = m_karten[nummer - 1].label) l->setText(s.caption);
            m_karten[nummer - 1].feld = s.kartenFeld;
        }
    }
    // List columns 45 .. 68.
    if (DBGrid1 && DBGrid1->columnCount() >= kFesteSpalten + feldnamen::kAnzahl)
        for (int k = 1; k <= feldnamen::kAnzahl; ++k) {
            // The grid counts columns from 0: k = 1 gives 44 + 1 - 1 = 44, the 45th column, and k
            // = 24 gives 67, the 68th. The check above makes sure that the last of them exists.
            DBGrid1->setColumnCaption(kFesteSpalten + k - 1, spalten.at(k - 1).caption);
            DBGrid1->setColumnField(kFesteSpalten + k - 1, spalten.at(k - 1).listenFeld);
        }
    // New field names raise no data set signal, so the cards must be read again here.
    aktualisiereKarten();
}

// Removes field, text and caption of the own fields on the cards; the list columns stay as they
// are. The field has to go too, or the next refresh would fill the edit again.
void TSeite01::ClearEigeneFelder() {
    for (int k = 1; k <= feldnamen::kAnzahl; ++k) {
        const int nummer = kErstesEigenes - 1 + k;
        if (nummer > m_karten.size()) break;
        KartenBindung& b = m_karten[nummer - 1];
        b.feld.clear();
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->clear();
        if (b.label) b.label->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Card edits follow the visibility of the list columns

void TSeite01::SyncKartenfeldSichtbarkeit() {
    // Takes its input from two members, the field name in AuswahlKurz and the visibility in
    // HilfsFlag, which the caller sets first. Every edit with that field follows; an empty name
    // matches the edits without a field. Stamps, flags and memos lie behind the first 69 entries
    // and are not touched.
    for (int i = 0; i < qMin(kKartenEdits, int(m_karten.size())); ++i) {
        const KartenBindung& b = m_karten.at(i);
        if (b.feld != AuswahlKurz) continue;
        if (b.widget) b.widget->setVisible(HilfsFlag);
        if (b.label) b.label->setVisible(HilfsFlag);
    }
}

// Copies names and visibility of all list columns first and then applies them one by one. Without
// a grid both lists are empty and nothing changes.
void TSeite01::SyncKartenfelderMitSpalten() {
    QStringList felder;
    QList<bool> sichtbar;
    if (DBGrid1) {
        const QList<grid::Column> cols = DBGrid1->columns();
        for (int c = 0; c < cols.size(); ++c) {
            felder << cols.at(c).fieldName;
            sichtbar << !DBGrid1->view()->isColumnHidden(c);
        }
    }
    // AuswahlKurz and HilfsFlag are overwritten for each column and afterwards hold the values of
    // the last one.
    for (int c = 0; c < felder.size(); ++c) {
        AuswahlKurz = felder.at(c);
        HilfsFlag = sichtbar.at(c);
        SyncKartenfeldSichtbarkeit();
    }
}

// ---------------------------------------------------------------------------------------------
// Detail tabs

void TSeite01::OpenDetailTabellen(const QString& datei) {
    // With an empty name no table is opened, and only the models get their data sets.
    if (!datei.isEmpty() && DM1) {
        db::Table* tabellen[] = {&DM1->tblDoku1, &DM1->tblKontakt1, &DM1->tblAdr2, &DM1->tblAnsprech1};
        // Goes in step with tabellen: a file named Kunden has its documents in Kundendo, contacts
        // in Kundenko, supplement rows in Kundenzu and contact persons in Kundenas. A new table
        // needs an entry in both arrays and a higher bound in the loop below.
        const char* const suffixe[] = {"do", "ko", "zu", "as"};
        for (db::Table* t : tabellen)
            t->setDatabaseName(QStringLiteral("NEBENDAT"));
        try {
            // Declared inside the try block, so it has ended before the handler shows its message.
            ui::HourglassGuard sanduhr;
            // All four are closed before the first gets its new name, so none still shows rows of
            // the former file while the others open.
            for (db::Table* t : tabellen)
                t->close();
            for (int i = 0; i < 4; ++i) {
                tabellen[i]->setTableName(datei + QLatin1String(suffixe[i]));
                tabellen[i]->open();
                tabellen[i]->first();
            }
        } catch (const db::Error&) {
            ui::MessageDlg(
                QStringLiteral("Kann Nebendateien nicht öffnen!\nStarten Sie das Programm nochmals um den "
                               "Fehler zu beheben."),
                ui::MsgType::Information, ui::mbOk);
            for (db::Table* t : {&DM1->tblDoku1, &DM1->tblKontakt1, &DM1->tblAnsprech1})
                t->close();
            // The error ends here and does not reach OpenAdressDatei: the address file stays open,
            // only its details are missing.
            return;
        }
    }
    if (!DM1) return;
    setzeDetailModell(cxGridDBTableView1, QStringLiteral("SDoku1"), kDokuSpalten, &DM1->tblDoku1);
    setzeDetailModell(cxGridDBTableView2, QStringLiteral("SKontakt1"), kKontaktSpalten, &DM1->tblKontakt1);
    setzeDetailModell(cxGridDBTableView3, QStringLiteral("SAnsprech1"), kAnsprechSpalten, &DM1->tblAnsprech1);
    // BindKartenansicht leaves this memo without a source, so it shows the current contact's text
    // only after this step. OpenAdressDatei has bound the cards before, so the memo is already in
    // the list.
    for (KartenBindung& b : m_karten)
        if (b.widget && b.widget->objectName() == QLatin1String("cxDBMemo3"))
            b.quelle = QStringLiteral("tblKontakt1");
    // Planned rather than run at once, because opening the tables has raised signals of its own
    // and one refresh serves them all.
    planeKartenAktualisierung();
}

void TSeite01::richteDetailModelleEin() {
    // The detail grids have their columns from the start, so that their stored layouts apply even
    // when the program starts without an open file; the data sets follow with the file.
    setzeDetailModell(cxGridDBTableView1, QStringLiteral("SDoku1"), kDokuSpalten, nullptr);
    // OpenDetailTabellen later finds these models by their type and only gives them the tables.
    setzeDetailModell(cxGridDBTableView2, QStringLiteral("SKontakt1"), kKontaktSpalten, nullptr);
    setzeDetailModell(cxGridDBTableView3, QStringLiteral("SAnsprech1"), kAnsprechSpalten, nullptr);
}
