#include "Buttons.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace ui {

QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault,
                    const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (isDefault)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QIcon symbol(const QString& path) {
    // Qt caches the drawn sizes of an icon under the icon's own number: a new QIcon for every
    // window's buttons would add their images to the cache at each opening.
    static QHash<QString, QIcon> symbols;
    auto it = symbols.constFind(path);
    if (it != symbols.constEnd()) return *it;
    if (symbols.size() >= 500) symbols.clear();
    return *symbols.insert(path, QIcon(path));
}

QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent, const QString& hint,
                        const QString& iconPath, Qt::ToolButtonStyle style) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    if (QFile::exists(iconPath)) b->setIcon(symbol(iconPath));
    b->setToolButtonStyle(style);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

QToolButton* barButton(QWidget* parent, const char* name, const char* icon, const char* text,
                       const char* hint) {
    return toolButton(QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
                      QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)),
                      Qt::ToolButtonTextBesideIcon);
}

} // namespace ui
