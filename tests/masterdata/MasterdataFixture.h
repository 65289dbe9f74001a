#pragma once
// The databases of a temporary data folder with the catalogue's pick lists, and small aids to drive
// the list dialogs through the dialog seam.
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

struct MasterdataFixture : CoreFixture {
    MasterdataFixture() { openAll(); }

    // Opens the component on a table of the shared database, at its first row.
    static void oeffne(db::Table& t, const QString& tabelle, const QString& index = QString()) {
        QVERIFY(OpenTabelle(t, QStringLiteral("ADRDAT"), tabelle));
        if (!index.isEmpty()) t.setIndexName(index);
        t.first();
    }
    static void leere(db::Table& t) {
        t.first();
        while (!t.isEmpty())
            t.del();
    }
    // The Text column of every row, in the cursor's order.
    static QStringList texte(db::DataSet& t, const QString& feld = QStringLiteral("Text")) {
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << t.fieldByName(feld).asString();
        t.first();
        return l;
    }
};

namespace seam {

inline QWidget* kind(QDialog* d, const char* name) {
    auto* w = d->findChild<QWidget*>(QLatin1String(name));
    if (!w) qFatal("no widget %s in %s", name, qPrintable(d->objectName()));
    return w;
}
inline QPushButton* knopf(QDialog* d, const char* name) {
    return qobject_cast<QPushButton*>(kind(d, name));
}
inline QLineEdit* feld(QDialog* d, const char* name) {
    return qobject_cast<QLineEdit*>(kind(d, name));
}
inline grid::GridView* liste(QDialog* d) {
    return d->findChild<grid::DataGrid*>(QStringLiteral("DBGrid1"))->view();
}
inline void taste(QDialog* d, Qt::Key k) {
    QTest::keyClick(liste(d), k);
}

} // namespace seam
