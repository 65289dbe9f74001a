#pragma once
// Lists of texts (pick lists, kind tables): counting their rows and the duplicate test of a new text.
#include <QString>

namespace db {
class DataSet;
}

namespace textlisten {

// Rows of the cursor, counted as the lists do (last row, count, first row); the cursor ends on its
// first row.
int zeilen(db::DataSet& t);
// True when a row's Text equals the text exactly (case and blanks count); the cursor then stands on
// it, otherwise on its last row.
bool textVorhanden(db::DataSet& t, const QString& text);
// The duplicate warning: the opening, the text, then the question.
QString warnText(const char* oeffnung, const QString& text);

} // namespace textlisten
