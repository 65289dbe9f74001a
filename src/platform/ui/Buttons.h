#pragma once
// Dialog buttons under their component names.
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

// The default button answers Enter; every other button leaves Enter to it (auto-default off).
QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault = false,
                    const QString& hint = QString());

// A dialog's row of buttons, standing at its right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace ui
