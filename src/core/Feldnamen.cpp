#include "core/Feldnamen.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <optional>

namespace feldnamen {

namespace {

const QString kAlias = QStringLiteral("ADRDAT");
const QString kDateiname = QStringLiteral("Dateiname");

QString feldname(int k) {
    return QStringLiteral("Feldname%1").arg(k);
}

void freeDm2() {
    delete DM2;
    DM2 = nullptr;
}

void leereTable1() {
    db::Table& t = DM1->Table1;
    t.close();
    t.setDatabaseName(QString());
    t.setTableName(QString());
    t.setIndexName(QString());
}

// The names last read and when: while no connection wrote to ADRDAT since, they stand as read.
struct Gelesen {
    QString datei;
    db::Database::ChangeMark marke;
    QStringList namen;
    bool gueltig = false;
};
Gelesen g_gelesen;

std::optional<db::Database::ChangeMark> aenderungsmarke() {
    db::Database* d = db::Database::byAlias(kAlias);
    if (!d || !d->isOpen()) return std::nullopt;
    try {
        const db::Database::ChangeMark m = d->changeMark();
        if (!m.settled) return std::nullopt; // inside a transaction: what is read may be rolled back
        return m;
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

// Deletes every row of the file (there should be one; a second would shadow the new one).
void loescheZeilen(db::Table& t, const QString& datei) {
    t.first();
    while (LocateFeldwert(t, kDateiname, datei, false, 0))
        t.del();
}

} // namespace

QList<EigeneSpalte> EigeneSpalten(const QStringList& namen) {
    QList<EigeneSpalte> out;
    for (int k = 1; k <= kAnzahl; ++k) {
        const QString name = k <= namen.size() ? namen.at(k - 1) : QString();
        EigeneSpalte s{name, name, name};
        if (k == kAnzahl && name.isEmpty()) s.kartenFeld = QStringLiteral("Eigene24");
        out << s;
    }
    return out;
}

bool Oeffnen(const QString& datei) {
    delete DM2; // opens and closes come in pairs; a module left over belongs to nobody
    DM2 = new TDM2();
    db::Table& t1 = DM2->tblFieldDef1;
    db::Table& t2 = DM2->tblFieldDef2;
    try {
        t1.setDatabaseName(kAlias);
        t1.open();
        t1.first();
    } catch (const db::Error&) {
        freeDm2();
        return false;
    }
    try {
        t2.setDatabaseName(kAlias);
        t2.open();
        t2.first();
    } catch (const db::Error&) {
        t1.close();
        freeDm2();
        return false;
    }
    try {
        t1.first();
        t2.first();
        if (!LocateFeldwert(t1, kDateiname, datei, false, 0)) {
            // A file seen for the first time. Without its rows the cursor would stay on another
            // file's row, so a failure here is a failure of the open.
            if (!ErzeugeEintrag(datei) || !LocateFeldwert(t1, kDateiname, datei, false, 0)) {
                Schliessen();
                return false;
            }
        }
        t2.first();
        LocateFeldwert(t2, kDateiname, datei, false, 0);
    } catch (const db::Error&) {
        Schliessen();
        return false;
    }
    return true;
}

void Schliessen() {
    if (DM2) {
        DM2->tblFieldDef2.close();
        DM2->tblFieldDef1.close();
    }
    freeDm2();
}

bool ErzeugeEintrag(const QString& datei) {
    if (!DM2 || !DM1) return false;
    db::Table& t1 = DM2->tblFieldDef1;
    db::Table& t2 = DM2->tblFieldDef2;
    // The main table first: its field names are the new row's, and the old rows must not be lost
    // when it cannot be read.
    QStringList namen;
    leereTable1();
    try {
        db::Table& haupt = DM1->Table1;
        haupt.setDatabaseName(QStringLiteral("ADRESSE"));
        haupt.setTableName(datei);
        haupt.open();
        const QStringList felder = haupt.fieldNames();
        for (int k = 1; k <= kAnzahl; ++k) {
            const int pos = kErstePosition + k - 1;
            namen << (pos < felder.size() ? felder.at(pos) : QString());
        }
    } catch (const db::Error&) {
        leereTable1();
        return false;
    }
    leereTable1();

    db::Database* d = db::Database::byAlias(kAlias);
    if (!d) return false;
    try {
        db::Database::Transaction tx(*d, true);
        loescheZeilen(t1, datei);
        loescheZeilen(t2, datei);
        t1.append();
        t1.fieldByName(kDateiname).setAsString(datei);
        for (int k = 1; k <= kAnzahl; ++k)
            t1.fieldByName(feldname(k)).setAsString(namen.at(k - 1));
        t1.post();
        t2.append();
        t2.fieldByName(kDateiname).setAsString(datei);
        t2.post();
        tx.commit();
    } catch (const db::Error&) {
        for (db::Table* t : {&t1, &t2}) {
            try {
                if (t->state() != db::DataSet::State::Browse) t->cancel();
                t->refresh();
            } catch (const db::Error&) {
            }
        }
        return false;
    }
    t1.refresh();
    t2.refresh();
    return true;
}

bool Lesen(const QString& datei, QStringList& namen) {
    namen.clear();
    // Taken before the rows are read: a write meanwhile, ours included, makes the next call read again.
    const std::optional<db::Database::ChangeMark> marke = aenderungsmarke();
    if (marke && g_gelesen.gueltig && g_gelesen.datei == datei && g_gelesen.marke == *marke) {
        namen = g_gelesen.namen;
        DialogErfolg = true;
        return true;
    }
    g_gelesen.gueltig = false;
    DialogErfolg = Oeffnen(datei);
    if (!DialogErfolg) return false;
    db::Table& zweite = DM2->tblTable1;
    DialogErfolg = OpenTabelle(zweite, kAlias, QStringLiteral("fielddef2"));
    if (!DialogErfolg) {
        Schliessen();
        return false;
    }
    try {
        zweite.first();
        DialogErfolg = LocateFeldwert(zweite, kDateiname, datei, false, 0);
        if (DialogErfolg) {
            db::Table& t1 = DM2->tblFieldDef1;
            for (int k = 1; k <= kAnzahl; ++k)
                namen << t1.fieldByName(feldname(k)).asString();
        }
    } catch (const db::Error&) {
        DialogErfolg = false;
    }
    CloseTabelle(zweite);
    Schliessen();
    if (!DialogErfolg) namen.clear();
    if (DialogErfolg && marke) g_gelesen = {datei, *marke, namen, true};
    return DialogErfolg;
}

} // namespace feldnamen
