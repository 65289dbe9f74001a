#include "records/Listenfenster.h"

#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Fensterteile.h"
#include "records/Nebendaten.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace listen {

namespace {

QString echteSpalte(const QStringList& spalten, const QString& feld) {
    for (const QString& s : spalten)
        if (s.compare(feld, Qt::CaseInsensitive) == 0) return s;
    return QString();
}

} // namespace

void info(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

bool darf(int nummer) {
    return HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(nummer), true);
}

bool hauptTabelleDa(const QString& datei) {
    bool da = false;
    try {
        da = !datei.isEmpty() && OffeneDatenbank("ADRESSE").tableExists(datei);
    } catch (const db::Error&) {
        da = false;
    }
    if (!da) info(QStringLiteral("Datei ") + datei + QStringLiteral(" nicht gefunden"));
    return da;
}

bool fensterNormal(const QString& spalte) {
    db::Table* st = druckfenster::stamm2();
    db::Field* f = st ? st->findField(spalte) : nullptr;
    return !f || f->isNull() || f->asBoolean();
}

void merkeFensterzustand(const QString& spalte, bool normal) {
    db::Table* st = druckfenster::stamm2();
    if (!st || !st->findField(spalte)) return;
    try {
        st->edit();
        st->fieldByName(spalte).setAsBoolean(normal);
        st->post();
    } catch (const db::Error&) {
        st->cancel();
    }
}

QString dokumentPfad(bool global, const QString& doPfad, const QString& text, const QString& datei) {
    if (!global || doPfad.trimmed().isEmpty()) return text.trimmed();
    const QString name = datei.trimmed();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QString();
    return nebendaten::dokumentPfad(doPfad.trimmed(), text, name);
}

Sortierung druckSortierung(const grid::DataGrid* g, const QStringList& spalten, const QString& ersatz) {
    Sortierung s;
    if (g) {
        s.feld = g->sortField();
        s.absteigend = g->sortOrder() == Qt::DescendingOrder;
        if (s.feld.isEmpty()) {
            s.feld = g->fieldNamesInViewOrder().value(0);
            s.absteigend = false;
        }
    }
    // A layout file or a renamed column may name what the table lacks: the print keeps its rows.
    const QString echt = echteSpalte(spalten, s.feld);
    if (echt.isEmpty()) return {ersatz, false};
    s.feld = echt;
    return s;
}

QString ordnungsText(const Sortierung& s) {
    return db::quoteName(s.feld) + (s.absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

QString bereichsSql(const QString& tabelle, const QString& datumsSpalte, const QString& ordnung,
                    bool mitAdresse) {
    const QString spalte = db::quoteName(datumsSpalte);
    QString sql = QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle) + QStringLiteral(" WHERE ") +
                  spalte + QStringLiteral(" >= :von AND ") + spalte + QStringLiteral(" <= :bis");
    if (mitAdresse) sql += QStringLiteral(" AND Adr1Lfdnr = :adr1");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

void bindeBereich(db::Query& q, const QDate& von, const QDate& bis, qint64 adr1) {
    q.clearBindings();
    q.bindValue(QStringLiteral(":von"), von.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    if (adr1 >= 1) q.bindValue(QStringLiteral(":adr1"), adr1);
}

void oeffneDruckabfrage(db::Query& q, const QString& tabelle, const QString& datumsSpalte, const QDate& von,
                        const QDate& bis, const Sortierung& s, qint64 adr1) {
    ui::HourglassGuard sanduhr;
    try {
        q.close();
        q.setDatabaseName(QStringLiteral("NEBENDAT"));
        q.setRequestLive(false);
        q.setSql(bereichsSql(tabelle, datumsSpalte, ordnungsText(s), adr1 >= 1));
        bindeBereich(q, von, bis, adr1);
        q.open();
        q.first();
        if (q.isEmpty()) q.close();
    } catch (const db::Error&) {
        // A missing table or column prints nothing; the list says what the user needs.
        q.close();
    }
}

namespace {
constexpr size_t kBlock = 2000;
}

AdressSuche::AdressSuche(const QString& alias, const QString& tabelle) : m_alias(alias), m_tabelle(tabelle) {
    m_q.setDatabaseName(alias);
}

void AdressSuche::setSpalten(const QStringList& spalten) {
    m_auswahl = QStringLiteral("*");
    if (spalten.isEmpty()) return;
    db::Database* d = db::Database::byAlias(m_alias);
    if (!d) return;
    QStringList echte;
    try {
        for (const db::FieldDef& f : d->fieldDefs(m_tabelle))
            echte << f.name;
    } catch (const db::Error&) {
        return;
    }
    QStringList auswahl;
    for (const QString& s : QStringList{QStringLiteral("Lfdnr"), QStringLiteral("Adr1Lfdnr")} + spalten) {
        const QString e = echteSpalte(echte, s);
        if (!e.isEmpty() && !auswahl.contains(e)) auswahl << e;
    }
    QStringList namen;
    for (const QString& a : auswahl)
        namen << db::quoteName(a);
    m_auswahl = namen.join(QStringLiteral(", "));
    m_q.close();
    m_blockGeladen = false;
    m_nummer = -1;
}

bool AdressSuche::ladeBlock(qint64 adr1) {
    // Where the print stands in its order: the next place that asks for this number.
    size_t ab = m_folge.size();
    for (size_t i = m_pos; i < m_folge.size(); ++i)
        if (m_folge[i] == adr1) {
            ab = i;
            break;
        }
    if (ab == m_folge.size())
        for (size_t i = 0; i < m_pos && i < m_folge.size(); ++i)
            if (m_folge[i] == adr1) {
                ab = i;
                break;
            }
    if (ab == m_folge.size()) return false;
    QList<qint64> nummern;
    QSet<qint64> gesehen;
    size_t i = ab;
    for (; i < m_folge.size() && size_t(nummern.size()) < kBlock; ++i)
        if (m_folge[i] >= 1 && !gesehen.contains(m_folge[i])) {
            gesehen.insert(m_folge[i]);
            nummern << m_folge[i];
        }
    m_pos = i;
    // The numbers go in as one bound list: a statement with a placeholder per number costs more to
    // prepare and bind than reading the rows.
    QString liste;
    liste.reserve(nummern.size() * 8 + 2);
    liste += QLatin1Char('[');
    for (int k = 0; k < nummern.size(); ++k) {
        if (k) liste += QLatin1Char(',');
        liste += QString::number(nummern[k]);
    }
    liste += QLatin1Char(']');
    m_q.close();
    m_q.clearBindings();
    m_q.bindValue(QStringLiteral(":nummern"), liste);
    m_q.setRequestLive(false);
    m_q.setSql(QStringLiteral("SELECT ") + m_auswahl + QStringLiteral(" FROM ") + db::quoteName(m_tabelle) +
               QStringLiteral(" WHERE Adr1Lfdnr IN (SELECT value FROM json_each(:nummern)) ORDER BY Lfdnr"));
    m_q.open();
    m_block.clear();
    db::Field& nr = m_q.fieldByName(QStringLiteral("Adr1Lfdnr"));
    int zeile = 1;
    for (m_q.first(); !m_q.eof(); m_q.next(), ++zeile) {
        const qint64 n = nr.asLargeInt();
        // The first row of a number, as a single lookup finds it.
        if (!m_block.contains(n)) m_block.insert(n, zeile);
    }
    // Numbers of the block without a row are known to be missing.
    for (qint64 n : nummern)
        if (!m_block.contains(n)) m_block.insert(n, 0);
    m_blockGeladen = true;
    return true;
}

bool AdressSuche::suche(qint64 adr1) {
    if (adr1 == m_nummer && m_q.active()) return m_da;
    m_nummer = adr1;
    m_da = false;
    if (adr1 < 1) return false;
    try {
        if (!m_folge.empty() && (!m_blockGeladen || !m_block.contains(adr1) || !m_q.active())) {
            m_blockGeladen = false;
            ladeBlock(adr1);
        }
        if (m_blockGeladen && m_q.active() && m_block.contains(adr1)) {
            const int zeile = m_block.value(adr1);
            if (zeile >= 1) m_q.setRecNo(zeile);
            m_da = zeile >= 1;
            return m_da;
        }
        // A number outside the order given: one lookup of its own.
        m_blockGeladen = false;
        m_q.close();
        m_q.clearBindings();
        m_q.setRequestLive(false);
        m_q.setSql(QStringLiteral("SELECT ") + m_auswahl + QStringLiteral(" FROM ") +
                   db::quoteName(m_tabelle) +
                   QStringLiteral(" WHERE Adr1Lfdnr = :adr1 ORDER BY Lfdnr LIMIT 1"));
        m_q.bindValue(QStringLiteral(":adr1"), adr1);
        m_q.open();
        m_q.first();
        m_da = !m_q.isEmpty();
    } catch (const db::Error&) {
        m_q.close();
        m_blockGeladen = false;
        m_da = false;
    }
    return m_da;
}

std::vector<qint64> adressFolge(db::DataSet& daten) {
    std::vector<qint64> folge;
    auto* q = qobject_cast<db::Query*>(&daten);
    if (!q || !q->active()) return folge;
    try {
        db::Query nummern;
        nummern.setDatabaseName(q->databaseName());
        nummern.setSql(QStringLiteral("SELECT Adr1Lfdnr FROM (") + q->sql() + QStringLiteral(")"));
        const QVariantMap b = q->bindings();
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            nummern.bindValue(it.key(), it.value());
        nummern.open();
        folge.reserve(size_t(nummern.recordCount()));
        db::Field& f = nummern.field(0);
        for (nummern.first(); !nummern.eof(); nummern.next())
            folge.push_back(f.asLargeInt());
    } catch (const db::Error&) {
        folge.clear();
    }
    return folge;
}

Adressbereich::Adressbereich(const QString& datei, QWidget* parent, bool zweispaltig)
    : QWidget(parent), m_suche(QStringLiteral("ADRESSE"), datei) {
    setObjectName(QStringLiteral("AdvPanel3"));
    static const char* const kTitel[8] = {"Firma 1", "Firma 2", "Vorname", "Name",
                                          "Land",    "Plz",     "Ort",     "Strasse"};
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(8, 4, 8, 6);
    lay->setHorizontalSpacing(10);
    lay->setVerticalSpacing(2);
    const int proZeile = zweispaltig ? 2 : 4;
    for (int i = 0; i < 8; ++i) {
        auto* titel = new QLabel(QString::fromUtf8(kTitel[i]), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBAdvEdit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        titel->setBuddy(e);
        DBAdvEdit[i] = e;
        const int zeile = (i / proZeile) * 2, spalte = i % proZeile;
        lay->addWidget(titel, zeile, spalte);
        lay->addWidget(e, zeile + 1, spalte);
    }
}

void Adressbereich::zeige(qint64 adr1) {
    static const char* const kSpalten[8] = {"Firma1", "Firma2", "Vorname", "Name",
                                            "Land",   "Plz",    "Ort",     "Strasse"};
    const bool da = m_suche.suche(adr1);
    for (int i = 0; i < 8; ++i) {
        db::Field* f = da ? m_suche.zeile().findField(QString::fromUtf8(kSpalten[i])) : nullptr;
        DBAdvEdit[i]->setText(f ? f->asString() : QString());
        DBAdvEdit[i]->setCursorPosition(0);
    }
}

} // namespace listen
