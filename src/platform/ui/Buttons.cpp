#include "Buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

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

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace ui
