#include "Buttons.h"

#include <QFile>
#include <QHBoxLayout>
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

QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent, const QString& hint,
                        const QString& iconPath, Qt::ToolButtonStyle style) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    if (QFile::exists(iconPath)) b->setIcon(QIcon(iconPath));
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

} // namespace ui
