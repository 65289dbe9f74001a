#pragma once
// Secrets kept at rest (SMTP passwords): sealed with a key derived from the installation's table password.
#include <QByteArray>
#include <QString>

namespace db {

QByteArray sealSecret(const QString& plain, const QString& password);
// Throws db::Error when the sealed value does not open with this password.
QString openSecret(const QByteArray& sealed, const QString& password);

// A new random table password (32 characters from 24 random bytes).
QString newTablePassword();

} // namespace db
