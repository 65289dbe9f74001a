/*
 * Builds the frame of a list window and leads two kinds of input to the same virtual handlers:
 * button clicks through the connections made in the constructor, key presses through an event
 * filter on the grid's view. No table is attached here; the derived window gives the grid its data
 * set and calls UpdateButtons afterwards, and again when rows come or go. The way back needs no
 * handler, since it goes straight to QDialog::reject.
 */
#include "masterdata/Listendialog.h"

#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* knopf(QWidget* panel, const char* name, const char* caption, const char* hint) {
    return ui::button(QString::fromUtf8(caption), QLatin1String(name), panel, false, QString::fromUtf8(hint));
}

} // namespace

Listendialog::Listendialog(QWidget* owner, const char* neu, const char* uebernehmen, const char* zurueck)
    : ui::Form(owner) {
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Key presses go to the view that has the focus, not to this dialog, so the filter must sit on
    // the view.
    DBGrid1->view()->installEventFilter(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BtnNeu1 = knopf(Panel2, neu, "&Neu", "Taste Einfg");
    BtnEdit1 = knopf(Panel2, "BtnEdit1", "&Ändern", "Taste A oder a");
    BtnDel1 = knopf(Panel2, "BtnDel1", "&Löschen", "Taste Entf");
    Button1 = knopf(Panel2, uebernehmen, "&Übernehmen", "Leertaste");
    BtnAbr1 = knopf(Panel2, zurueck, "&Zurück", "Taste Esc");
    auto* leiste = new QHBoxLayout(Panel2);
    leiste->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {BtnNeu1, BtnEdit1, BtnDel1, Button1, BtnAbr1})
        leiste->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(Panel2);

    connect(BtnNeu1, &QPushButton::clicked, this, &Listendialog::BtnNeu1Click);
    connect(BtnEdit1, &QPushButton::clicked, this, &Listendialog::BtnEdit1Click);
    connect(BtnDel1, &QPushButton::clicked, this, &Listendialog::BtnDel1Click);
    connect(Button1, &QPushButton::clicked, this, &Listendialog::Button1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// The list's keys act whatever the shift state (the grid alone takes them only without one).
bool Listendialog::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        // Modifiers are not looked at, so a, A and Ctrl+A all start a change. The handlers are
        // called directly, past the enabled state of the buttons, so they must cope with an empty
        // table themselves.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_A:
            BtnEdit1Click();
            return true;
        case Qt::Key_Insert:
            BtnNeu1Click();
            return true;
        case Qt::Key_Delete:
            BtnDel1Click();
            return true;
        case Qt::Key_Space:
            Button1Click();
            return true;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(o, e);
}

// New and back stay enabled in an empty list; the step from 0 rows to 1, or back, switches the
// other three.
void Listendialog::UpdateButtons() {
    const bool zeilen = stammlisten::zeilen(tabelle()) > 0;
    BtnDel1->setEnabled(zeilen);
    BtnEdit1->setEnabled(zeilen);
    Button1->setEnabled(zeilen);
}
