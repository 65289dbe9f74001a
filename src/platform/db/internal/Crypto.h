#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Encryption of table values: XChaCha20-Poly1305 with a key derived from the table password by Argon2id.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace db::crypto {

struct Key {
    QByteArray bytes; // 32 bytes
};

// Starts libsodium once; throws db::Error when it is not usable.
void init();
QByteArray newSalt();
Key deriveKey(const QString& password, const QByteArray& salt);
// A value that proves the key right without revealing it.
QByteArray makeCheck(const Key& key);
bool verifyCheck(const Key& key, const QByteArray& check);

// Values keep their kind (text, integer, real, blob); NULL stays NULL and is not encrypted.
QByteArray encrypt(const Key& key, const QVariant& plain);
QVariant decrypt(const Key& key, const QByteArray& sealed); // throws db::Error when it does not open

} // namespace db::crypto
