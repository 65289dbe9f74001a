#pragma once
// The scheduler's texts. Each has a built-in wording; the program hands in its own table once
// (main window start), and a text the table does not hold keeps the built-in wording.
#include <QString>

namespace scheduler {

using TextSource = QString (*)(const QString& id);

// The program's table: answers the text for an identifier, or the identifier itself or an empty
// text when it has none. nullptr goes back to the built-in wording.
void setTextSource(TextSource source);
QString text(const char* id);

} // namespace scheduler
