#include "Secret.h"
#include "Error.h"
#include "internal/Crypto.h"

#include <sodium.h>

namespace db {

// Layout: salt, then the sealed value.
QByteArray sealSecret(const QString& plain, const QString& password) {
    const QByteArray salt = crypto::newSalt();
    return salt + crypto::encrypt(crypto::deriveKey(password, salt), QVariant(plain));
}

QString openSecret(const QByteArray& sealed, const QString& password) {
    const int n = crypto::newSalt().size();
    if (sealed.size() <= n) return QString();
    const crypto::Key key = crypto::deriveKey(password, sealed.left(n));
    return crypto::decrypt(key, sealed.mid(n)).toString();
}

QString newTablePassword() {
    if (sodium_init() < 0) throw Error(QStringLiteral("Verschlüsselung nicht verfügbar"));
    QByteArray bytes(24, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    // URL-safe Base64: no character that an ini file would quote or escape.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace db
