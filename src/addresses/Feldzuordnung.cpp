/*
 * Maps the controls of the address forms to database columns and carries values between rows,
 * widgets and the column maps. Werte, keyed by control name, sits in the middle: rows or a form
 * fill it, and it is written into a form or turned into column values. The own fields have no
 * fixed column name; their position in eigeneControls decides which column they belong to, when
 * reading by index from kErsteEigene and when writing by the names from eigeneSpalten. Both
 * directions therefore depend on that one order. The pair lists are built on first use and do not
 * change afterwards.
 */
#include "addresses/Feldzuordnung.h"

#include "platform/db/DataSet.h"
#include "platform/ui/DateField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QWidget>

namespace adressfelder {

namespace {

using A = Art;

// These are set up when the program starts, whereas the pair lists are built on their first call.
// The lists must not be requested from the initialiser of a static object in another source file,
// where the texts may not exist yet.
const QString s1 = QStringLiteral("Seite 1");
const QString s2 = QStringLiteral("Seite 2");
const QString s3 = QStringLiteral("Seite 3");

// The last number is the longest input in characters, 0 leaving the limit to the width of the
// column. An entry with A::Keine, here CBSFax1, keeps its place in the list but is skipped when
// rows or forms are read and when column values are built.
QList<Paar> bildeHauptzeile() {
    // clang-format off
    return {
        {"AdvEdit1",        "Firma1",      A::Text,    s1, "Firma 1",           60},
        {"AdvEdit2",        "Firma2",      A::Text,    s1, "Firma 2",           60},
        {"AdvEdit3",        "Branche",     A::Text,    s1, "Branche",           60},
        {"AdvEdit4",        "Abteilung",   A::Text,    s1, "Abteilung",         60},
        {"AdvComboBox5",    "Titel",       A::Auswahl, s1, "Titel",             0},
        {"AdvComboBox1",    "Anrede",      A::Auswahl, s1, "Anrede",            0},
        {"AdvEdit5",        "Vorname",     A::Text,    s1, "Vorname",           60},
        {"AdvEdit6",        "Name",        A::Text,    s1, "Nachname",          60},
        {"AdvComboBox2",    "BAnrede",     A::Auswahl, s1, "Briefanrede",       0},
        {"AdvComboBox3",    "Land",        A::Auswahl, s1, "Land",              0},
        {"AdvComboBox4",    "BLand",       A::Auswahl, s1, "Bundesland",        0},
        {"AdvEdit65",       "Plz",         A::Text,    s1, "Plz",               8},
        {"AdvEdit7",        "Ort",         A::Text,    s1, "Ort",               60},
        {"AdvEdit8",        "Strasse",     A::Text,    s1, "Straße",            60},
        {"AdvEdit66",       "Postfach",    A::Text,    s1, "Postfach",          20},
        {"AdvEdit9",        "PlzP",        A::Text,    s1, "Postfach-Plz",      8},
        {"AdvEdit10",       "SuchwertA",   A::Text,    s1, "Suchwert A",        60},
        {"AdvEdit11",       "SuchwertB",   A::Text,    s1, "Suchwert B",        60},
        {"AdvComboBox7",    "Gruppe",      A::Auswahl, s1, "Gruppe",            0},
        {"AdvEdit13",       "KdNr",        A::Text,    s1, "Kundennummer",      20},
        {"AdvEdit14",       "Fon1",        A::Text,    s2, "Fon 1",             40},
        {"AdvEdit15",       "Fon2",        A::Text,    s2, "Fon 2",             40},
        {"AdvEdit16",       "Fax1",        A::Text,    s2, "Fax 1",             40},
        {"AdvEdit17",       "Fax2",        A::Text,    s2, "Fax 2",             40},
        {"AdvEdit18",       "Mobil1",      A::Text,    s2, "Mobil 1",           40},
        {"AdvEdit19",       "Mobil2",      A::Text,    s2, "Mobil 2",           40},
        {"AdvEdit20",       "EMail1",      A::Text,    s2, "eMail 1",           60},
        {"AdvEdit21",       "EMail2",      A::Text,    s2, "eMail 2",           60},
        {"AdvEdit22",       "Internet1",   A::Text,    s2, "Internet 1",        120},
        {"AdvEdit23",       "Internet2",   A::Text,    s2, "Internet 2",        120},
        {"CBSMail1",        "SEMail",      A::Haken,   s2, "Serien-eMail",      0},
        {"CBSBrief1",       "SBrief",      A::Haken,   s2, "Serienbrief",       0},
        {"CBSFax1",         "SFax",        A::Keine,   s2, "Serienfax",         0},
        {"CBMarke1",        "Marke",       A::Haken,   s2, "Markierung",        0},
        {"CBSperre1",       "Sperre",      A::Haken,   s2, "Sperre",            0},
        {"DateTimePicker1", "GebDat",      A::Datum,   s2, "Geburtsdatum",      0},
        {"DateTimePicker7", "LBesuch",     A::Datum,   s2, "letzter Besuch",    0},
        {"AdvEdit34",       "Bank",        A::Text,    s3, "Bank",              60},
        {"AdvEdit35",       "Blz",         A::Text,    s3, "Blz",               10},
        {"AdvEdit36",       "KtNr",        A::Text,    s3, "Kontonummer",       16},
        {"AdvEdit37",       "IBAN",        A::Text,    s3, "IBAN",              40},
        {"AdvEdit38",       "BIC",         A::Text,    s3, "BIC",               40},
        {"AdvEdit39",       "UstID1",      A::Text,    s3, "UstId 1",           40},
        {"AdvEdit40",       "UstID2",      A::Text,    s3, "UstId 2",           40},
        {"AdvEdit41",       "Kreditkarte", A::Text,    s3, "Kreditkarte",       40},
        {"AdvEdit42",       "KartenNr",    A::Text,    s3, "Kreditkarte - Nr.", 20},
        {"AdvEdit43",       "GueltigBis",  A::Text,    s3, "gültig bis",        10},
        {"AdvComboBox6",    "Zahlungsbed", A::Auswahl, s3, "Zahlungsbedingung", 0},
        {"AdvEdit12",       "Umsatz",      A::Betrag,  s3, "Umsatz",            40},
        {"DateTimePicker2", "LUmsatz",     A::Datum,   s3, "letzter Umsatz",    0},
    };
    // clang-format on
}

// Gives 19 + 5 = 24 names; AdvEdit64 has index 18 and AdvEdit24 follows with 19. Changing this
// order would attach the controls to other columns and so show and save values in the wrong
// fields.
QStringList bildeEigene() {
    QStringList c;
    for (int i = 46; i <= 64; ++i)
        c << QStringLiteral("AdvEdit%1").arg(i);
    for (int i = 24; i <= 28; ++i)
        c << QStringLiteral("AdvEdit%1").arg(i);
    return c;
}

// The column name stays empty because it is known only from the table at hand. AdvEdit46 becomes
// "Eigene 1" on the first page, AdvEdit58 with i = 12 becomes "Eigene 13" on the second. The
// length 0 means that the column alone sets the limit.
QList<Paar> bildeEigenePaare() {
    QList<Paar> p;
    const QStringList c = eigeneControls();
    for (int i = 0; i < c.size(); ++i)
        p << Paar{c[i],
                  QString(),
                  A::Text,
                  i < 12 ? QStringLiteral("Eigene 1") : QStringLiteral("Eigene 2"),
                  QStringLiteral("Eigene %1").arg(i + 1),
                  0};
    return p;
}

QVariant lies(db::Field& f, Art art) {
    switch (art) {
    case A::Haken:
        return f.asBoolean();
    case A::Datum:
        return f.asDate();
    case A::Betrag:
        // An amount that cannot be read as a number counts as 0, so one bad value does not keep
        // the whole address from loading. For the other kinds a database error goes on to the
        // caller.
        try {
            return f.asFloat();
        } catch (const db::Error&) {
            return 0.0;
        }
    case A::Keine:
        return QVariant();
    default:
        return f.asString();
    }
}

QVariant lies(db::DataSet& zeile, const QString& spalte, Art art) {
    db::Field* f = zeile.findField(spalte);
    // A table without the column still loads; the control gets the empty value of its kind.
    if (!f) return leerwert(art);
    return lies(*f, art);
}

} // namespace

const QList<Paar>& hauptzeile() {
    static const QList<Paar> p = bildeHauptzeile();
    return p;
}

// These fields are read and written through ausZusatz and zusatzwerte, separately from the main
// row, though on the form they are handled together with it by jedesPaar.
const QList<Paar>& zusatzzeile() {
    static const QList<Paar> p{
        {"Memo1", "Notiz", A::Memo, s2, "Sonstiges", 0},
        {"Memo2", "Notiz2", A::Memo, QStringLiteral("Notiz"), QString(), 0},
        {"AdvEdit29", "AdrBild", A::Text, s3, "Pfad zum Kundenbild", 120},
    };
    return p;
}

const QStringList& eigeneControls() {
    static const QStringList c = bildeEigene();
    return c;
}

// The result points into lists that live until the program ends, so it can be kept. An unknown
// control gives nullptr, which insFormular relies on to skip foreign keys.
const Paar* paar(const QString& control) {
    static const QList<Paar> eigene = bildeEigenePaare();
    for (const QList<Paar>* l : {&hauptzeile(), &zusatzzeile(), &eigene})
        for (const Paar& p : *l)
            if (p.control == control) return &p;
    return nullptr;
}

// The result has kAnzahlEigene entries even for a table with fewer columns: value gives an empty
// name past the end, and spaltenwerte leaves out controls with an empty name. Entry 3 is the
// column at kErsteEigene + 3 and belongs to AdvEdit49.
QStringList eigeneSpalten(const QStringList& spalten) {
    QStringList n;
    for (int i = 0; i < kAnzahlEigene; ++i)
        n << spalten.value(kErsteEigene + i);
    return n;
}

// The types match what lies returns for the same kind, so a missing column and a new address look
// like a row with empty fields. "No date" is an invalid QDate.
QVariant leerwert(Art art) {
    switch (art) {
    case A::Haken:
        return false;
    case A::Datum:
        return QDate();
    case A::Betrag:
        return 0.0;
    case A::Keine:
        return QVariant();
    default:
        return QString();
    }
}

QVariant startwert(const Paar& p) {
    // The last visit is the one field that does not start empty: it is preset with today's date.
    if (p.spalte == QLatin1String("LBesuch")) return QDate::currentDate();
    return leerwert(p.art);
}

// A control named in ohne gets no entry at all, not an empty one; insFormular then leaves its
// content as it is.
Werte ausZeile(db::DataSet& zeile, const QStringList& ohne) {
    Werte w;
    for (const Paar& p : hauptzeile())
        if (p.art != A::Keine && !ohne.contains(p.control)) w.insert(p.control, lies(zeile, p.spalte, p.art));
    const QStringList c = eigeneControls();
    for (int i = 0; i < c.size(); ++i) {
        if (ohne.contains(c[i])) continue;
        const int pos = kErsteEigene + i;
        // Own fields are read as text whatever the type of their column. A position behind the
        // last column gives an empty text instead of an access out of range.
        w.insert(c[i], pos < zeile.fieldCount() ? zeile.field(pos).asString() : QString());
    }
    return w;
}

Werte ausZusatz(db::DataSet& zeile) {
    Werte w;
    for (const Paar& p : zusatzzeile())
        w.insert(p.control, lies(zeile, p.spalte, p.art));
    return w;
}

// Only controls present in werte produce a column. A missing entry thus means "not to be written",
// while an empty text is a value like others and is passed on.
QVariantMap spaltenwerte(const Werte& werte, const QStringList& eigeneSpaltennamen) {
    QVariantMap m;
    for (const Paar& p : hauptzeile())
        if (p.art != A::Keine && werte.contains(p.control)) m.insert(p.spalte, werte.value(p.control));
    const QStringList c = eigeneControls();
    for (int i = 0; i < c.size(); ++i)
        if (werte.contains(c[i]) && !eigeneSpaltennamen.value(i).isEmpty())
            m.insert(eigeneSpaltennamen.value(i), werte.value(c[i]));
    return m;
}

QVariantMap zusatzwerte(const Werte& werte) {
    QVariantMap m;
    for (const Paar& p : zusatzzeile())
        if (werte.contains(p.control)) m.insert(p.spalte, werte.value(p.control));
    return m;
}

namespace {

// The widget decides how the value is read; art matters only for a line edit, whose text is turned
// into a number for an amount. False means an unsupported widget, and out is then unchanged.
bool wertAus(const QWidget* w, Art art, QVariant& out) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        out = art == A::Betrag ? QVariant(betragWert(e->text())) : QVariant(e->text());
        return true;
    }
    if (auto* d = qobject_cast<const ui::DateField*>(w)) {
        out = d->value();
        return true;
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        out = c->currentText();
        return true;
    }
    if (auto* b = qobject_cast<const QCheckBox*>(w)) {
        out = b->isChecked();
        return true;
    }
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
        out = m->toPlainText();
        return true;
    }
    return false;
}

void wertIn(QWidget* w, Art art, const QVariant& v) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(art == A::Betrag ? betragText(v.toDouble()) : v.toString());
    else if (auto* d = qobject_cast<ui::DateField*>(w))
        d->setValue(v.toDate());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(v.toString());
    else if (auto* b = qobject_cast<QCheckBox*>(w))
        b->setChecked(v.toBool());
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(v.toString());
}

// Visits the main row, the own fields and the additional row in this order. The pointer from paar
// needs no test here, because its list of own pairs is built from the same eigeneControls.
template <class F> void jedesPaar(F f) {
    for (const Paar& p : hauptzeile())
        f(p);
    for (const QString& c : eigeneControls())
        f(*paar(c));
    for (const Paar& p : zusatzzeile())
        f(p);
}

} // namespace

Werte ausFormular(const QWidget* form) {
    Werte w;
    jedesPaar([&](const Paar& p) {
        if (p.art == A::Keine) return;
        const auto* c = form->findChild<const QWidget*>(p.control);
        QVariant v;
        // A control the form does not have leaves no entry, so the column map made from the result
        // does not mention its column either.
        if (c && wertAus(c, p.art, v)) w.insert(p.control, v);
    });
    return w;
}

void insFormular(QWidget* form, const Werte& werte) {
    // Controls without an entry keep their content. Signals are not blocked, so the widgets report
    // these changes as they do for other calls of their setters.
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        const Paar* p = paar(it.key());
        auto* c = form->findChild<QWidget*>(it.key());
        if (p && c) wertIn(c, p->art, it.value());
    }
}

// The smaller of column width and laenge wins: a laenge of 60 with a column of 40 gives 40, with a
// column of 80 it gives 60. If the column is missing or not a string, its width counts as 0 and
// laenge applies alone; if both are 0, the input stays unlimited. QLineEdit cuts text that is
// already longer than a new limit.
void laengenBegrenzen(QWidget* form, const db::FieldDefs& spalten, const QStringList& eigene) {
    const auto breite = [&](const QString& name) {
        for (const db::FieldDef& f : spalten)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f.type == db::FieldType::String ? f.size : 0;
        return 0;
    };
    const QStringList c = eigeneControls();
    jedesPaar([&](const Paar& p) {
        // An index of 0 or more marks an own field, whose column name comes from eigene at the
        // same position; an empty name there means no width.
        const int i = c.indexOf(p.control);
        const QString spalte = i >= 0 ? eigene.value(i) : p.spalte;
        int n = spalte.isEmpty() ? 0 : breite(spalte);
        if (p.laenge > 0 && (n == 0 || p.laenge < n)) n = p.laenge;
        // An amount is typed as formatted text with separators, so no limit is set for it,
        // although its entry carries a length.
        if (n <= 0 || p.art == A::Betrag) return;
        QLineEdit* e = nullptr;
        // The edit line of a combo box does not carry the name of the box, so it is reached
        // through the box. A box that is not editable has none and gets no limit.
        if (auto* cb = form->findChild<QComboBox*>(p.control))
            e = cb->lineEdit();
        else
            e = form->findChild<QLineEdit*>(p.control);
        if (e) e->setMaxLength(n);
    });
}

// Two decimals, a comma and dots between the thousands, whatever the language of the system:
// 1234.5 becomes "1.234,50", which betragWert reads back as 1234.5.
QString betragText(double wert) {
    return QLocale(QLocale::German, QLocale::Germany).toString(wert, 'f', 2);
}

double betragWert(const QString& text) {
    bool ok = false;
    const QLocale de(QLocale::German, QLocale::Germany);
    double d = de.toDouble(text.trimmed(), &ok);
    // The German reading comes first, so "1.234" is 1234 and "1.234,50" is 1234.5. "1234.56" is
    // not a valid German number and is read with a decimal point as 1234.56. Empty or unreadable
    // text gives 0.
    if (!ok) d = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? d : 0.0;
}

} // namespace adressfelder
