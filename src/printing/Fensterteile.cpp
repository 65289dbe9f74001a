#include "printing/Fensterteile.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"

#include <QFile>
#include <QIcon>
#include <QToolButton>

namespace druckfenster {

QToolButton* knopf(QWidget* parent, const char* name, const char* text, const char* hint, const char* icon,
                   int minBreite) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    const QString bild = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon));
    if (QFile::exists(bild)) b->setIcon(QIcon(bild));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(minBreite);
    return b;
}

db::Table* stamm2() {
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return nullptr;
    t.first();
    return t.isEmpty() ? nullptr : &t;
}

} // namespace druckfenster
