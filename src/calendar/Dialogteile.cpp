#include "calendar/Dialogteile.h"

#include "core/DbFehler.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimeEdit>

#include <algorithm>

namespace termindialog {

QStringList spaltenTexte(const QString& alias, const QString& tabelle, const QString& spalte) {
    db::Table t;
    t.setDatabaseName(alias);
    t.setTableName(tabelle);
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next())
        l << t.fieldByName(spalte).asString();
    return l;
}

QStringList leseTexte(const QString& alias, const QString& tabelle, const QString& spalte,
                      const QString& fehler, bool* ok) {
    if (ok) *ok = true;
    try {
        return spaltenTexte(alias, tabelle, spalte);
    } catch (const db::Error& e) {
        if (ok) *ok = false;
        zeigeDbFehler(e, fehler);
        return {};
    }
}

void sortiere(QStringList& liste) {
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(liste.begin(), liste.end(),
                     [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
}

QHBoxLayout* mitKnopf(QWidget* box, QWidget* knopf) {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(box, 1);
    h->addWidget(knopf);
    return h;
}

QTimeEdit* zeitFeld(QWidget* parent, const char* name) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

} // namespace termindialog
