#pragma once
// Dialog buttons under their component names.
#include <QString>
#include <qnamespace.h>

#include <initializer_list>

class QHBoxLayout;
class QIcon;
class QPushButton;
class QToolButton;
class QWidget;

namespace ui {

// The default button answers Enter; every other button leaves Enter to it (auto-default off).
QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault = false,
                    const QString& hint = QString());

// The icon of a program file, one instance per file for the whole session.
QIcon symbol(const QString& path);

// A flat tool button of a window's bar that takes no focus, with the icon at `iconPath` where it exists
// (a library test runs without the icons).
QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent, const QString& hint,
                        const QString& iconPath, Qt::ToolButtonStyle style);

// A button of a list window's bar: the program icon `icon` (":/icons/<icon>.svg") with the text beside it.
QToolButton* barButton(QWidget* parent, const char* name, const char* icon, const char* text,
                       const char* hint);

// A dialog's row of buttons, standing at its right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace ui
