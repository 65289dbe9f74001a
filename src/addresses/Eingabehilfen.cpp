/*
 * Wires the typing aids of an address form: its buttons by connections, its keys by an event
 * filter. The constructor looks the controls up by object name and connects those it finds; after
 * that Enter, Tab and Ctrl+V in a field lead to the postcode lookup, the search values or a
 * snippet. The list dialogs hand their result back as a Tag of 1 with the text in AuswahlText. The
 * tables in namespace eingabe tie control names to pick lists, snippet numbers and search sources,
 * so a renamed control has to be changed there too.
 */
#include "addresses/Eingabehilfen.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/Plz.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/OffThread.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QThreadPool>

#include <functional>
#include <mutex>

namespace eingabe {

// The numbers of combo and button do not run side by side: AdvComboBox5 belongs to Button7 and
// AdvComboBox6 to Button5, while Button4 and Button8 are missing because the constructor connects
// them to the postcode register and the picture chooser. The entries point at string literals, so
// a copy captured by a connection stays valid.
const QList<Auswahlfeld>& auswahlfelder() {
    // In the order the fillers run.
    static const QList<Auswahlfeld> l{
        {"AdvComboBox1", "Button18", "a1an", "TChangeAnrede1"},
        {"AdvComboBox2", "Button1", "a1ban", "TBAnrede1"},
        {"AdvComboBox3", "Button2", "a1lan", "TChangeLand1"},
        {"AdvComboBox4", "Button3", "a1blan", "TChangeBLand1"},
        {"AdvComboBox6", "Button5", "a1zbd", "TZahlBd1"},
        {"AdvComboBox7", "Button6", "a1gr", "TCGruppe1"},
        {"AdvComboBox5", "Button7", "TitelVor", "TTitelVerwaltung1"},
    };
    return l;
}

namespace {

// Snippet number -> control; 30 and 31 (the date edits) take none.
const QHash<int, QString>& bausteine() {
    // Built once, on first use, and unchanged after that. Numbers and controls are each unique,
    // which lets textbausteinNummer search the map backwards and get one answer whatever the order
    // of the hash.
    static const QHash<int, QString> h = [] {
        QHash<int, QString> m;
        const char* const seite1[] = {"AdvEdit1",     "AdvEdit2",     "AdvEdit3",  "AdvEdit4",
                                      "AdvComboBox1", "AdvEdit5",     "AdvEdit6",  "AdvComboBox2",
                                      "AdvComboBox3", "AdvComboBox4", "AdvEdit65", "AdvEdit7",
                                      "AdvEdit8",     "AdvEdit66",    "AdvEdit9",  "AdvEdit10",
                                      "AdvEdit11",    "AdvComboBox7", "AdvEdit13"};
        // The key is the array position plus one, so the order of seite1 is the numbering:
        // AdvEdit6 at position 6 gets 7, AdvComboBox7 at position 17 gets 18. A name inserted in
        // the middle would shift the numbers behind it.
        for (int i = 0; i < 19; ++i)
            m.insert(i + 1, QLatin1String(seite1[i]));
        for (int i = 0; i < 10; ++i)
            m.insert(20 + i, QStringLiteral("AdvEdit%1").arg(14 + i)); // Fon 1 ... Internet 2
        m.insert(32, QStringLiteral("Memo1"));
        for (int i = 0; i < 10; ++i)
            m.insert(33 + i, QStringLiteral("AdvEdit%1").arg(34 + i)); // Bank ... gültig bis
        m.insert(43, QStringLiteral("AdvComboBox6"));
        // Own fields 1 to 24: AdvEdit46..57, AdvEdit58..64, AdvEdit24..28.
        for (int i = 0; i < 12; ++i)
            m.insert(44 + i, QStringLiteral("AdvEdit%1").arg(46 + i));
        // The numbering runs on without a gap although the control numbers jump: AdvEdit57 has 55,
        // AdvEdit58 has 56, AdvEdit64 has 62 and AdvEdit24 has 63.
        for (int i = 0; i < 7; ++i)
            m.insert(56 + i, QStringLiteral("AdvEdit%1").arg(58 + i));
        for (int i = 0; i < 5; ++i)
            m.insert(63 + i, QStringLiteral("AdvEdit%1").arg(24 + i));
        m.insert(68, QStringLiteral("Memo2"));
        m.insert(69, QStringLiteral("AdvComboBox5"));
        return m;
    }();
    return h;
}

// Kept out of the snippet map on purpose of its number: it answers 0, which leaves Ctrl+V in this
// field an ordinary paste.
const QString kBildpfad = QStringLiteral("AdvEdit29");

// Source fields of the search values by their index.
const QHash<QString, int>& suchquellen() {
    // The indices must agree with those suchwert knows; 6 and 7 are in neither table. The keys
    // also decide in which fields the constructor keeps Enter back for the event filter.
    static const QHash<QString, int> h{{QStringLiteral("AdvEdit1"), 0},    {QStringLiteral("AdvEdit2"), 1},
                                       {QStringLiteral("AdvEdit3"), 2},    {QStringLiteral("AdvEdit4"), 3},
                                       {QStringLiteral("AdvEdit5"), 4},    {QStringLiteral("AdvEdit6"), 5},
                                       {QStringLiteral("AdvComboBox7"), 8}};
    return h;
}

// The first field of each page, focused when "&Weiter " shows it.
const QHash<QString, QString>& ersteFelder() {
    // Keyed by the object name of the page, not by its title or position, so pages can be
    // reordered without touching this table.
    static const QHash<QString, QString> h{
        {QStringLiteral("Seite1"), QStringLiteral("AdvEdit1")},
        {QStringLiteral("Seite2"), QStringLiteral("AdvEdit14")},
        {QStringLiteral("Seite4"), QStringLiteral("AdvEdit34")},
        {QStringLiteral("TabEingene1"), QStringLiteral("AdvEdit46")},
        {QStringLiteral("TabSheet1"), QStringLiteral("AdvEdit58")},
        {QStringLiteral("TabBild1"), QStringLiteral("Memo2")},
    };
    return h;
}

const char* const kWeiter[] = {"BitBtnNext1", "BitBtnNext2", "BitBtnNext4",
                               "BitBtnNext5", "BitBtn2",     "BitBtnNext6"};

} // namespace

// The hash keeps the Latin-1 bytes alive after the return. Entries are neither removed nor
// replaced, so a returned pointer stays valid until the program ends.
const char* textbausteinFeld(int nummer) {
    static QHash<int, QByteArray> latin;
    auto it = bausteine().constFind(nummer);
    if (it == bausteine().cend()) return nullptr;
    if (!latin.contains(nummer)) latin.insert(nummer, it->toLatin1());
    return latin[nummer].constData();
}

// The 7 at the end is also the real number of AdvEdit6. A caller that has to tell "unknown" from
// "AdvEdit6" must therefore compare the name as well, as steuerelement does.
int textbausteinNummer(const QString& control) {
    if (control == kBildpfad) return 0;
    for (auto it = bausteine().cbegin(); it != bausteine().cend(); ++it)
        if (it.value() == control) return it.key();
    return 7;
}

// A setting naming a single field matches only when that very field is left. The two combined
// settings react to Nachname (5) alone: with vorname A and text B, "Vorname+Nachname" gives "A B"
// and "Nachname+Vorname" gives "B A". Leaving Vorname (4) does not rebuild them.
std::optional<QString> suchwert(const QString& name, int quelle, const QString& text,
                                const QString& vorname) {
    static const QHash<int, QString> einzeln{{0, QStringLiteral("Firma1")},  {1, QStringLiteral("Firma2")},
                                             {2, QStringLiteral("Branche")}, {3, QStringLiteral("Abteilung")},
                                             {4, QStringLiteral("Vorname")}, {5, QStringLiteral("Nachname")},
                                             {8, QStringLiteral("Gruppe")}};
    // The default for an unknown index is a control character instead of an empty string;
    // otherwise an empty setting would equal it and the text would be taken as a search value.
    if (einzeln.value(quelle, QStringLiteral("\x01")) == name) return text;
    if (quelle == 5 && name == QLatin1String("Vorname+Nachname")) return vorname + QLatin1Char(' ') + text;
    if (quelle == 5 && name == QLatin1String("Nachname+Vorname")) return text + QLatin1Char(' ') + vorname;
    return std::nullopt;
}

// A table that does not open gives the same empty result as an unknown country, so callers cannot
// tell the two apart. The code is read before the table is closed.
QString landKurz(const QString& land) {
    if (land.isEmpty()) return QString();
    db::Table t;
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("a1lan"))) return QString();
    QString kurz;
    if (t.locate(QStringLiteral("Text"), land, db::loCaseInsensitive))
        kurz = t.fieldByName(QStringLiteral("Kurz")).asString();
    CloseTabelle(t);
    return kurz;
}

void sortierungVorladen() {
    static std::once_flag einmal;
    // Later calls do nothing, so it can be called each time a form opens.
    std::call_once(einmal, [] {
        // The pool's threads are awaited when the application object ends.
        QThreadPool::globalInstance()->start([] {
            db::offthread::guarded("Sortierung vorladen", [] {
                QCollator c(QLocale(QLocale::German, QLocale::Germany));
                c.setCaseSensitivity(Qt::CaseInsensitive);
                // QCollator sets itself up lazily; the comparison, not the construction, makes it
                // load its data. Locale and case setting are the ones fuelle uses.
                c.compare(QStringLiteral("a"), QStringLiteral("b"));
            });
        });
    });
}

} // namespace eingabe

namespace {

// A handler's database failure goes to the user; the form stays as it was.
void geschuetzt(const std::function<void()>& f) {
    // Only db::Error is caught; other exceptions pass through. Handlers that open tables close
    // them before they rethrow, so the message appears with those tables already closed.
    try {
        f();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
}

// The control of the field map that `w` is, or lies in (the edit of a combo box or date edit).
QString steuerelement(QWidget* w, QWidget* form) {
    // Climbs from the focus widget towards the form and stops at the first known name. The inner
    // edit of AdvComboBox3 is unknown and yields 7, its parent yields 9 and is returned. AdvEdit6
    // needs its own test because its real number is the 7 that also means unknown. When nothing
    // matches, the name is empty.
    for (; w && w != form; w = w->parentWidget()) {
        const QString n = w->objectName();
        if (n == eingabe::kBildpfad || eingabe::textbausteinNummer(n) != 7 || n == QLatin1String("AdvEdit6"))
            return n;
    }
    return QString();
}

} // namespace

// The form becomes the QObject parent and so deletes this helper along with itself. The controls
// must exist before the constructor runs: connections and filters are set up once, and widgets
// created later get neither.
Eingabehilfen::Eingabehilfen(ui::Form* form, Form art) : QObject(form), m_form(form), m_art(art) {
    setObjectName(QStringLiteral("Eingabehilfen"));
    // Tab reaches the "..." buttons; Enter moves on from field to field past them.
    for (const char* knopf :
         {"Button18", "Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8"})
        if (auto* b = qobject_cast<QAbstractButton*>(feld(knopf))) ui::sideButton(b, b->accessibleName());
    for (const eingabe::Auswahlfeld& f : eingabe::auswahlfelder()) {
        // The title list belongs to the main form; on the secondary form its button stays
        // unconnected even if it is there.
        if (m_art == Form::Nebenadresse && QLatin1String(f.combo) == QLatin1String("AdvComboBox5")) continue;
        if (auto* b = m_form->findChild<QAbstractButton*>(QLatin1String(f.knopf)))
            connect(b, &QAbstractButton::clicked, this, [this, f] { geschuetzt([&] { zeigeAuswahl(f); }); });
    }
    if (auto* b = m_form->findChild<QAbstractButton*>(QStringLiteral("Button4")))
        connect(b, &QAbstractButton::clicked, this, [this] { geschuetzt([&] { PlzRegisterZeigen(); }); });
    if (m_art == Form::Hauptadresse)
        if (auto* b = m_form->findChild<QAbstractButton*>(QStringLiteral("Button8")))
            connect(b, &QAbstractButton::clicked, this, &Eingabehilfen::BildWaehlen);
    for (const char* name : eingabe::kWeiter)
        if (auto* b = m_form->findChild<QAbstractButton*>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, [this, b] { weiter(b); });
    // Enter in "Plz" and in the sources of the search values does its work before it moves on.
    if (QWidget* plz = feld("AdvEdit65")) ui::keepEnter(plz);
    for (auto it = eingabe::suchquellen().cbegin(); it != eingabe::suchquellen().cend(); ++it)
        if (QWidget* w = m_form->findChild<QWidget*>(it.key())) ui::keepEnter(w);
    // The form gets the filter as well, because it receives the keys itself when no child has the
    // focus.
    m_form->installEventFilter(this);
    for (QWidget* w : m_form->findChildren<QWidget*>())
        w->installEventFilter(this);
}

QWidget* Eingabehilfen::feld(const char* name) const {
    return m_form->findChild<QWidget*>(QLatin1String(name));
}

QLineEdit* Eingabehilfen::edit(const char* name) const {
    return m_form->findChild<QLineEdit*>(QLatin1String(name));
}

// Other kinds of widget are left alone. A nullptr is harmless too, since qobject_cast gives
// nullptr for it, so the result of feld can be passed on unchecked.
void Eingabehilfen::setzeText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
}

// The settings are taken from the first row, so the call moves the cursor of the shared table. A
// closed table or a missing column counts as switched off.
bool Eingabehilfen::einstellung(const char* feld) const {
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return false;
    t.first();
    db::Field* f = t.findField(QLatin1String(feld));
    return f && f->asBoolean();
}

QString Eingabehilfen::einstellungText(const char* feld) const {
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return QString();
    t.first();
    db::Field* f = t.findField(QLatin1String(feld));
    return f ? f->asString() : QString();
}

// ---- combo boxes and pick lists --------------------------------------------------------------------

void Eingabehilfen::FillLookupCombos() {
    // Each combo box is guarded on its own: when one table fails, the user gets the message and
    // the remaining boxes are still filled.
    for (const eingabe::Auswahlfeld& f : eingabe::auswahlfelder())
        if (auto* c = m_form->findChild<QComboBox*>(QLatin1String(f.combo)))
            geschuetzt([&] { fuelle(c, QLatin1String(f.tabelle)); });
}

// Uses a table object of its own, so the cursors of the shared tables do not move. Database errors
// go to the caller, and both callers run it inside geschuetzt.
void Eingabehilfen::fuelle(QComboBox* combo, const QString& tabelle) {
    db::Table t;
    t.setDatabaseName(QStringLiteral("ADRDAT"));
    t.setTableName(tabelle);
    t.open();
    QStringList texte;
    for (t.first(); !t.eof(); t.next())
        texte << t.fieldByName(QStringLiteral("Text")).asString();
    t.close();
    // Sorted as the lists sort: German order, letter case ignored.
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Texts that differ only in letter case compare as equal; the stable sort leaves them in the
    // order of the table.
    std::stable_sort(texte.begin(), texte.end(),
                     [&c](const QString& a, const QString& b) { return c(a, b); });
    // clear also empties the edit line, so the typed text is saved first. The blocker keeps the
    // combo box from reporting the refill as a change made by the user.
    const QString text = combo->currentText();
    const QSignalBlocker still(combo);
    combo->clear();
    combo->addItems(texte);
    // Adding items to an empty combo box selects the first one. The selection is taken back before
    // the typed text returns, which need not be in the list.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// Shows the list modally on the shared table of its kind. The table is closed before fuelle reads
// the entries again through its own object. A Tag other than 1 leaves the typed text as it was.
void Eingabehilfen::zeigeAuswahl(const eingabe::Auswahlfeld& feld) {
    auto* combo = m_form->findChild<QComboBox*>(QLatin1String(feld.combo));
    const stammlisten::Stammliste* art = stammlisten::liste(QLatin1String(feld.liste));
    if (!combo || !art) return;
    db::Table& t = art->tabelle();
    const QString tabelle = QLatin1String(feld.tabelle);
    // The country table belongs to the whole showing of the form: it stays open.
    const bool offenLassen = t.active() && t.tableName().compare(tabelle, Qt::CaseInsensitive) == 0 &&
                             tabelle == QLatin1String("a1lan");
    // A country table that is already open is neither opened again nor closed here. If it is not
    // open yet, it is treated like the other tables and closed after the dialog.
    if (!offenLassen) {
        if (!OpenTabelle(t, QStringLiteral("ADRDAT"), tabelle)) return;
        if (tabelle == QLatin1String("TitelVor")) t.setIndexName(QStringLiteral("TitelVor-00"));
    }
    int tag = 0;
    try {
        t.first();
        TAuswahlliste1 liste(*art, m_form);
        ui::execModal(&liste);
        tag = liste.Tag;
    } catch (...) {
        // The table must not stay open when the dialog fails; the exception then goes on to
        // geschuetzt.
        if (!offenLassen) CloseTabelle(t);
        throw;
    }
    if (!offenLassen) CloseTabelle(t);
    fuelle(combo, tabelle); // entries added in the list appear
    if (tag == 1) combo->setEditText(AuswahlText);
    combo->setFocus();
}

// ---- postcodes -------------------------------------------------------------------------------------

void Eingabehilfen::PlzRegisterZeigen() {
    plzAusRegister(m_form, m_form->Tag == 0);
}

// For a country "Deutschland" with the short code D, the main form searches with land D, landText
// "Deutschland" and an empty neuLand; the secondary form passes D for all three. An unknown
// country does not stop the search, which then runs with an empty land.
void Eingabehilfen::LookupPlzOrt(const QString& land, const QString& plz) {
    const bool haupt = m_art == Form::Hauptadresse;
    if (haupt && land.isEmpty()) {
        ui::MessageDlg(QStringLiteral("...das Feld Land ist leer..."), ui::MsgType::Confirmation, ui::mbOk);
        return;
    }
    PlzSuche suche;
    suche.owner = m_form;
    suche.land = eingabe::landKurz(land);
    suche.plz = plz;
    // The main form names the country as typed and leaves the new row's country to the user; the
    // secondary form names and presets the short code.
    suche.landText = haupt ? land : suche.land;
    suche.neuLand = haupt ? QString() : suche.land;
    suche.titel = haupt ? QStringLiteral("Plz - Daten") : QStringLiteral("neu");
    const PlzTreffer t = plzSuchen(suche);
    // Without a row taken, the fields of the form stay untouched.
    if (t.genommen) plzOrtVorwahlSetzen(m_form, t.ort, t.vorwahl);
}

// ---- search values, snippets, pages, picture -------------------------------------------------------

void Eingabehilfen::BuildSuchwerte(int quelle, const QString& text) {
    // Search values are built only while the form's Tag is 0; in other states the stored ones are
    // kept.
    if (m_form->Tag != 0) return;
    const QString vorname = edit("AdvEdit5") ? edit("AdvEdit5")->text() : QString();
    const struct {
        const char* schalter;
        const char* name;
        const char* ziel;
    } werte[] = {{"BSWA", "SWA", "AdvEdit10"}, {"BSWB", "SWB", "AdvEdit11"}};
    // The two search values are independent: each has its own switch, setting and target. With
    // BSWA on and SWA set to "Nachname+Vorname", leaving AdvEdit6 overwrites AdvEdit10, while
    // leaving AdvEdit1 matches nothing and leaves AdvEdit10 alone.
    for (const auto& w : werte) {
        if (!einstellung(w.schalter)) continue;
        if (const auto neu = eingabe::suchwert(einstellungText(w.name), quelle, text, vorname))
            if (QLineEdit* e = edit(w.ziel)) e->setText(*neu);
    }
}

// The snippet table is open only while the list is shown, also when setting the index or the
// dialog throws. The chosen text replaces the whole content of the control, and a number without a
// control, such as 30, changes nothing.
void Eingabehilfen::InsertGlobVorgabe(int nummer) {
    const stammlisten::Stammliste* art = stammlisten::liste(QStringLiteral("TGlobVorgabe1"));
    if (!art) return;
    db::Table& t = DM1->tblGVor1;
    if (!OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("gvor"))) return;
    int tag = 0;
    try {
        t.setIndexName(QStringLiteral("gvor-00"));
        t.first();
        TAuswahlliste1 liste(*art, m_form);
        ui::execModal(&liste);
        tag = liste.Tag;
    } catch (...) {
        CloseTabelle(t);
        throw;
    }
    CloseTabelle(t);
    if (tag == 1)
        if (const char* name = eingabe::textbausteinFeld(nummer)) setzeText(feld(name), AuswahlText);
}

void Eingabehilfen::weiter(QWidget* knopf) {
    auto* seiten = m_form->findChild<QTabWidget*>();
    if (!seiten || seiten->count() == 0) return;
    int i = 0;
    // The page is found through the button lying in it, at whatever depth, and not through the
    // page currently shown. A button outside the pages ends the search at count, and nothing
    // happens.
    while (i < seiten->count() && !seiten->widget(i)->isAncestorOf(knopf))
        ++i;
    if (i == seiten->count()) return;
    // The modulo leads from the last page back to the first: with 6 pages, index 5 gives (5 + 1) %
    // 6 = 0.
    QWidget* neu = seiten->widget((i + 1) % seiten->count());
    seiten->setCurrentWidget(neu);
    if (QWidget* erstes = m_form->findChild<QWidget*>(eingabe::ersteFelder().value(neu->objectName())))
        erstes->setFocus();
}

void Eingabehilfen::BildWaehlen() {
    // The working directory is remembered and put back at the end, also after a cancel, so
    // browsing for a picture cannot change what relative paths refer to.
    const QString arbeitsordner = QDir::currentPath();
    QLineEdit* pfad = edit("AdvEdit29");
    QFileDialog dlg(m_form);
    dlg.setObjectName(QStringLiteral("OpenDialog1"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setWindowTitle(QStringLiteral("Kundenbild wählen"));
    // Starts in the folder of the picture entered so far; with an empty field the dialog chooses
    // its own start.
    if (pfad && !pfad->text().trimmed().isEmpty())
        dlg.setDirectory(QFileInfo(pfad->text().trimmed()).absolutePath());
    if (ui::execModal(&dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty() && pfad)
        pfad->setText(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath());
    QDir::setCurrent(arbeitsordner);
}

void Eingabehilfen::weiterMitTab(QWidget* w) {
    ui::enterMoveOn(w);
}

// Returning false lets the key go on to the widget, true swallows it.
bool Eingabehilfen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    // Leaves out children that are windows of their own, since their keys do not belong to the
    // form.
    if (!w || w->window() != m_form) return false;
    // Only the first delivery, to the focus widget (or the form when nothing has the focus).
    QWidget* fokus = m_form->focusWidget();
    // Qt passes an ignored key press on to the parent, which carries this filter too. Without the
    // test, one key could run a lookup several times on its way up.
    if (w != fokus && !(w == m_form && !fokus)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter on the number pad carries the keypad modifier; it is removed so that this key counts
    // as a plain Enter.
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    const QString name = steuerelement(w, m_form);

    if (k->key() == Qt::Key_V && mod == Qt::ControlModifier) {
        if (m_art != Form::Hauptadresse || !einstellung("GVor")) return false; // the ordinary paste
        // Outside the mapped controls the name is empty and the number is 7, so the snippet goes
        // into AdvEdit6.
        const int nummer = eingabe::textbausteinNummer(name);
        if (nummer == 0) return false;
        geschuetzt([&] { InsertGlobVorgabe(nummer); });
        return true; // the snippet replaces the text; nothing is pasted into it
    }
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::NoModifier;
    const bool tab = k->key() == Qt::Key_Tab && mod == Qt::NoModifier;
    if (!enter && !tab) return false;
    if (name == QLatin1String("AdvEdit65")) {
        // Tab leaves the postcode without a lookup; only Enter starts one.
        if (!enter) return false;
        QLineEdit* plz = edit("AdvEdit65");
        auto* land = m_form->findChild<QComboBox*>(QStringLiteral("AdvComboBox3"));
        if (m_form->Tag == 0 && plz && !plz->text().isEmpty() && einstellung("BPlz"))
            geschuetzt([&] { LookupPlzOrt(land ? land->currentText() : QString(), plz->text()); });
        // Enter moves on in any case, whether the lookup was skipped, cancelled or failed.
        weiterMitTab(w);
        return true;
    }
    const auto quelle = eingabe::suchquellen().constFind(name);
    if (quelle == eingabe::suchquellen().cend()) return false;
    QWidget* q = feld(name.toLatin1().constData());
    QString text;
    if (auto* le = qobject_cast<QLineEdit*>(q))
        text = le->text();
    else if (auto* c = qobject_cast<QComboBox*>(q))
        text = c->currentText();
    geschuetzt([&] { BuildSuchwerte(quelle.value(), text); });
    // Tab has built the search values by now and still goes through, so Qt moves the focus itself.
    // Enter is swallowed and moves on by hand, otherwise the key would be handled twice.
    if (!enter) return false;
    weiterMitTab(w);
    return true;
}
