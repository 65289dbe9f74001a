#pragma once
// What the print centre and the birthday list window build alike.
#include <QString>

class QToolButton;
class QWidget;

namespace db {
class Table;
}

namespace druckfenster {

// A tool button with its text under the program's icon `icon` (a library test runs without icons).
QToolButton* knopf(QWidget* parent, const char* name, const char* text, const char* hint, const char* icon,
                   int minBreite);

// The first row of the workstation settings, or null when they are not open.
db::Table* stamm2();

} // namespace druckfenster
