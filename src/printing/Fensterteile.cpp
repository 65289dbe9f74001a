/*
 * Builds the captioned icon buttons of the print windows and fetches their settings row.
 */
#include "printing/Fensterteile.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"

#include <QToolButton>

namespace druckfenster {

QToolButton* knopf(QWidget* parent, const char* name, const char* text, const char* hint, const char* icon,
                   int minBreite) {
    QToolButton* b = ui::toolButton(
        QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
        QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)), Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(minBreite);
    return b;
}

db::Table* stamm2() {
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return nullptr;
    // Moves the cursor of the table held by DM1, so other users of it find it on its first row. An
    // empty table gives null too.
    t.first();
    return t.isEmpty() ? nullptr : &t;
}

} // namespace druckfenster
