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

// Editors' passwords are kept as Argon2id hash strings (libsodium's crypto_pwhash_str format),
// never in clear. A hash holds its own salt and cost, so a check needs nothing else.
QString hashPassword(const QString& plain);
// True when `plain` is the password of `hash`; an empty stored value matches only an empty password.
// A stored value that is no hash string matches nothing.
bool verifyPassword(const QString& hash, const QString& plain);
// Tests only: the cheapest cost libsodium allows, so that tests making many hashes stay fast.
void setPasswordHashCheap(bool cheap);

} // namespace db
