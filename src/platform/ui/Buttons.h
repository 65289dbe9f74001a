#pragma once
// Dialog buttons under their component names.
#include <QList>
#include <QString>
#include <qnamespace.h>

#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QToolButton;
class QWidget;

namespace ui {

// The default button answers Enter; every other button leaves Enter to it (auto-default off). A caption
// without words ("...") lets the hint name the button for screen readers.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault = false,
                    const QString& hint = QString());

// The icon of a program file, one instance per file for the whole session.
QIcon symbol(const QString& path);

// A flat tool button of a window's bar with the icon at `iconPath` where it exists (a library test runs
// without the icons). Tab reaches it, a click leaves the focus where it is, Enter's move from field to
// field passes over it; without a word of text the hint is its name.
QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent, const QString& hint,
                        const QString& iconPath, Qt::ToolButtonStyle style);

// A button of a list window's bar: the program icon `icon` (":/icons/<icon>.svg") with the text beside it.
QToolButton* barButton(QWidget* parent, const char* name, const char* icon, const char* text,
                       const char* hint);

// A button beside a field ("...", a picker) as the tool buttons are: Tab reaches it, a click leaves the
// focus in the field, Enter's move passes over it; `does` names it for screen readers.
void sideButton(QAbstractButton* b, const QString& does);

// A check box that shows a value which is changed elsewhere: Tab and screen readers reach it, clicks and
// keys leave it as it is.
void showOnly(QAbstractButton* b);

// A row of buttons that is one stop of the Tab chain (a letter bar): Tab reaches the button used last,
// the arrow keys, Pos1 and Ende move along the row, the space bar presses.
void arrowRow(const QList<QAbstractButton*>& buttons);

// Whether `b` cancels its window ("Abbruch", "Abbrechen", or marked with markCancel): a cancel never takes
// what a field holds typed, it drops it.
bool isCancelButton(const QAbstractButton* b);
void markCancel(QAbstractButton* b);

// A dialog's row of buttons, standing at its right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace ui
