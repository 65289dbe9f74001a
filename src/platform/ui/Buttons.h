#pragma once
// Dialog buttons under their component names.
#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// The default button answers Enter; every other button leaves Enter to it (auto-default off).
QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault = false,
                    const QString& hint = QString());

} // namespace ui
