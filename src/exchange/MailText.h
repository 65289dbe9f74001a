#pragma once
// The message text of the e-mail centre as a file: read as plain text (UTF-8, else Windows-1252; of a
// rich-text file its text), written as plain UTF-8 text.
#include <QByteArray>
#include <QString>

namespace mailtext {

// The text of a file's bytes: rich text ("{\rtf") reduced to its text, else UTF-8 when the bytes are
// valid UTF-8 (a byte order mark dropped), else Windows-1252.
QString ausBytes(const QByteArray& bytes);
bool istRtf(const QByteArray& bytes);
// The text of a rich-text document (groups, control words, hex and Unicode escapes).
QString rtfText(const QByteArray& rtf);

// The name a new text is saved under: ".txt" appended unless the name ends in it already.
QString speicherName(const QString& gewaehlt);

} // namespace mailtext
