#include "Secret.h"
#include "internal/Crypto.h"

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

} // namespace db
