#include "calendar/Dialogteile.h"

#include "core/DbFehler.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/TimeField.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>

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
    // A time typed over the field is that time ("15:17"), reported once the typing is done.
    return ui::newTimeField(parent, name, QStringLiteral("HH:mm:ss"));
}

// New items for an editable box whose text stays as it is.
void setzeEintraege(QComboBox* c, const QStringList& eintraege) {
    const QString text = c->currentText();
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(eintraege);
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

// The position of the box's text in its list; -1 for a typed text that is not there.
int position(const QComboBox* c) {
    const int i = c->currentIndex();
    if (i >= 0 && c->itemText(i) == c->currentText()) return i;
    return c->findText(c->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

// A stored position selects its item; one outside the list shows no selection.
void waehlePosition(QComboBox* c, int pos) {
    if (pos >= 0 && pos < c->count()) {
        c->setCurrentIndex(pos);
    } else {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->clearEditText();
    }
}

QComboBox* kombo(QWidget* parent, const char* name, bool editierbar, const QStringList& eintraege) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editierbar);
    if (editierbar) c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(eintraege);
    return c;
}

QToolButton* punkte(QWidget* parent, const char* name, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QString::fromUtf8(hint));
    ui::sideButton(b, b->toolTip());
    return b;
}

// The settings row of the appointment dialogs.
bool stammtermin(db::Table& t) {
    t.setDatabaseName(QStringLiteral("A1DAT"));
    t.setTableName(QStringLiteral("stammtermin"));
    t.open();
    t.first();
    return !t.eof();
}

} // namespace termindialog
