/*
 * Builds the choice of columns that a combo box offers the user and reads the chosen one back. A
 * table's column names, in table order, are filtered and given readable German labels, then sorted
 * by label; the box shows the label and carries the real column name as item data, so callers get
 * back a name the table knows.
 */
#include "fields/Spaltenliste.h"

#include "platform/db/DataSet.h"

#include <QCollator>
#include <QComboBox>
#include <QLocale>

#include <algorithm>

namespace spaltenliste {

// Columns left out of the choice unless they stand at an own column's position. The lookup counts
// letter case, so entries must be spelt exactly as the table spells them.
const QStringList& interneSpalten() {
    static const QStringList l{
        QStringLiteral("Lfdnr"),     QStringLiteral("Erfasst"),   QStringLiteral("Geaendert"),
        QStringLiteral("LDKontakt"), QStringLiteral("LTKontakt"), QStringLiteral("LGKontakt"),
        QStringLiteral("ADKontakt"), QStringLiteral("ATKontakt"), QStringLiteral("AGKontakt"),
        QStringLiteral("GebDat"),    QStringLiteral("Notiz"),     QStringLiteral("Umsatz"),
        QStringLiteral("Notiz2"),    QStringLiteral("Bild"),      QStringLiteral("DNr"),
        QStringLiteral("LNr"),       QStringLiteral("KNr"),       QStringLiteral("Marke"),
        QStringLiteral("Sperre"),    QStringLiteral("KdLfdnr"),   QStringLiteral("NebenAdr"),
        QStringLiteral("GebTagA"),   QStringLiteral("DatTagB"),   QStringLiteral("KLand"),
        QStringLiteral("LUmsatz"),   QStringLiteral("SEMail"),    QStringLiteral("SFax"),
        QStringLiteral("SBrief"),    QStringLiteral("PErfasst"),  QStringLiteral("PGeaendert"),
        QStringLiteral("WVLGrund"),  QStringLiteral("Adr1Lfdnr"), QStringLiteral("LBesuch"),
        QStringLiteral("XLfdnr"),    QStringLiteral("Erledigt")};
    return l;
}

// Pairs of column name and shown text; a column without a pair is shown under its own name.
const QList<std::pair<QString, QString>>& beschriftungen() {
    static const QList<std::pair<QString, QString>> l{
        {QStringLiteral("AnsprechP"), QStringLiteral("Ansprechpartner")},
        {QStringLiteral("BAnrede"), QStringLiteral("Briefanrede")},
        {QStringLiteral("BLand"), QStringLiteral("Bundesland")},
        {QStringLiteral("PlzP"), QStringLiteral("Postfach-Plz")},
        {QStringLiteral("AFonG"), QStringLiteral("Fon (geschäftlich)")},
        {QStringLiteral("AFaxG"), QStringLiteral("Fax (geschäftlich)")},
        {QStringLiteral("AFaxP"), QStringLiteral("Fax (privat)")},
        {QStringLiteral("AMobil"), QStringLiteral("Mobil")},
        {QStringLiteral("EMailG"), QStringLiteral("eMail (geschäftlich)")},
        {QStringLiteral("KartenNr"), QStringLiteral("Kreditkarte-Nr.")},
        {QStringLiteral("GueltigBis"), QStringLiteral("gültig bis")},
        {QStringLiteral("Zahlungsbed"), QStringLiteral("Zahlungsbedingung")},
        {QStringLiteral("AFonP"), QStringLiteral("Fon (privat)")},
        {QStringLiteral("EMailP"), QStringLiteral("eMail (privat)")}};
    return l;
}

// Needs the complete column list in table order, because own columns are recognised by index
// alone: a list filtered beforehand would shift them. For example, "PlzP" outside that range
// becomes "Postfach-Plz", while "Lfdnr" there is dropped.
QList<Eintrag> eintraege(const QStringList& spalten) {
    QList<Eintrag> l;
    for (int i = 0; i < spalten.size(); ++i) {
        const QString& s = spalten[i];
        // The own columns carry names users chose: offered under that name, whatever it is.
        if (i >= kErsteEigene && i <= kLetzteEigene) {
            l.append({s, s});
            continue;
        }
        if (interneSpalten().contains(s)) continue;
        QString anzeige = s;
        for (const auto& [spalte, text] : beschriftungen())
            if (spalte == s) {
                anzeige = text;
                break;
            }
        l.append({anzeige, s});
    }
    // German collation places umlauts beside their base letters, where a plain string comparison
    // would put them after z. The stable sort keeps equal labels in table order.
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(l.begin(), l.end(), [&c](const Eintrag& a, const Eintrag& b) {
        return c.compare(a.anzeige, b.anzeige) < 0;
    });
    return l;
}

QList<Eintrag> eintraege(const db::DataSet& tabelle) {
    return eintraege(tabelle.fieldNames());
}

void fuelle(QComboBox* box, const QList<Eintrag>& liste) {
    box->clear();
    for (const Eintrag& e : liste)
        box->addItem(e.anzeige, e.spalte);
    // An empty list leaves nothing selected, which gewaehlteSpalte reports as an empty string.
    box->setCurrentIndex(liste.isEmpty() ? -1 : 0);
}

// Returns the column name stored by fuelle, not the visible label; callers must expect an empty
// result.
QString gewaehlteSpalte(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

} // namespace spaltenliste
