/*
 * Moves the values of a secondary address between table rows, presets and the entry form, keyed by
 * control name. For a new address, vorgabenLesen and werteAus supply the flags and source values
 * that vorbelegung merges; for a stored one, ausZeile reads the row. On saving, spalten turns the
 * form's values into columns and schreibe puts them into the row. The list in felder() bounds what
 * is prefilled, read and saved.
 */
#include "addresses/Nebenadressen.h"

#include "core/Globfunk1.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

namespace nebenadressen {

const QStringList& felder() {
    // A control added here takes part in prefill, reading and saving at once; it needs a pair in
    // adressfelder, because vorbelegung uses that pair without a null check.
    static const QStringList f{
        "AdvEdit1",  "AdvEdit2",     "AdvEdit3",     "AdvEdit4",     "AdvComboBox1",    "AdvEdit5",
        "AdvEdit6",  "AdvComboBox2", "AdvComboBox3", "AdvComboBox4", "AdvEdit65",       "AdvEdit7",
        "AdvEdit8",  "AdvEdit66",    "AdvEdit9",     "AdvEdit10",    "AdvEdit11",       "AdvComboBox7",
        "AdvEdit14", "AdvEdit15",    "AdvEdit16",    "AdvEdit17",    "AdvEdit18",       "AdvEdit19",
        "AdvEdit20", "AdvEdit21",    "AdvEdit22",    "AdvEdit23",    "DateTimePicker2", "DateTimePicker1",
        "AdvEdit34", "AdvEdit35",    "AdvEdit36",    "AdvEdit37",    "AdvEdit38",       "AdvEdit39",
        "AdvEdit40", "AdvEdit41",    "AdvEdit42",    "AdvEdit43",    "AdvComboBox6",    "AdvEdit12"};
    return f;
}

QString vorgabeFlag(const QString& control) {
    const adressfelder::Paar* p = adressfelder::paar(control);
    return p ? QStringLiteral("b") + p->spalte : QString();
}

namespace {

adressfelder::Werte nurFelder(const adressfelder::Werte& alle) {
    adressfelder::Werte w;
    // Controls missing from the input stay missing rather than becoming empty, so a save leaves
    // their columns out.
    for (const QString& c : felder())
        if (alle.contains(c)) w.insert(c, alle.value(c));
    return w;
}

} // namespace

QHash<QString, bool> vorgabenLesen(db::DataSet* tabelle) {
    QHash<QString, bool> flags;
    if (!tabelle || !tabelle->active() || tabelle->isEmpty()) return flags;
    tabelle->first();
    // A flag column the table lacks gets no entry, which vorbelegung later reads as off.
    for (const QString& c : felder())
        if (db::Field* f = tabelle->findField(vorgabeFlag(c))) flags.insert(vorgabeFlag(c), f->asBoolean());
    return flags;
}

adressfelder::Werte werteAus(db::DataSet* zeile) {
    if (!zeile || !zeile->active() || zeile->isEmpty() || zeile->eof()) return {};
    return adressfelder::ausZeile(*zeile);
}

adressfelder::Werte vorbelegung(const adressfelder::Werte& haupt, const QHash<QString, bool>& flags,
                                const adressfelder::Werte& vorgabe, bool mitVorgabe) {
    adressfelder::Werte w;
    for (const QString& c : felder()) {
        const adressfelder::Paar* p = adressfelder::paar(c);
        const QVariant leer = adressfelder::leerwert(p->art);
        // A set flag decides alone: if the main address has no value for the control, the field
        // becomes empty even when the defaults record holds one.
        if (flags.value(vorgabeFlag(c)))
            w.insert(c, haupt.value(c, leer));
        else if (mitVorgabe)
            w.insert(c, vorgabe.value(c, leer));
        else
            w.insert(c, leer);
    }
    return w;
}

adressfelder::Werte ausZeile(db::DataSet& zeile) {
    return nurFelder(adressfelder::ausZeile(zeile));
}

QVariantMap spalten(const adressfelder::Werte& werte, const QString& kdNr, qint64 adr1Lfdnr) {
    // The empty list means that no own-column names are passed on. The link columns are inserted
    // afterwards, so they win over a form value for the same column.
    QVariantMap m = adressfelder::spaltenwerte(nurFelder(werte), {});
    m.insert(QStringLiteral("KdNr"), kdNr);
    m.insert(QStringLiteral("KdLfdnr"), adr1Lfdnr);
    m.insert(QStringLiteral("Adr1Lfdnr"), adr1Lfdnr);
    return m;
}

void schreibe(db::DataSet& zeile, const QVariantMap& spalten) {
    for (auto it = spalten.cbegin(); it != spalten.cend(); ++it) {
        db::Field& f = zeile.fieldByName(it.key());
        // Dates take their own path so that a null QDate reaches the field as a date.
        if (it.value().typeId() == QMetaType::QDate)
            f.setAsDate(it.value().toDate()); // an empty date is stored empty
        else
            f.setValue(it.value());
    }
}

bool oeffneListe(db::Query& liste, const QString& tabelle, qint64 adr1Lfdnr) {
    // The table name cannot be a bound parameter and is therefore quoted; the link number is
    // bound.
    OeffneAbfrage(liste, QStringLiteral("NEBENDAT"),
                  QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle) +
                      QStringLiteral(" WHERE Adr1Lfdnr = :nr"),
                  {{QStringLiteral(":nr"), adr1Lfdnr}});
    return !liste.isEmpty();
}

} // namespace nebenadressen
