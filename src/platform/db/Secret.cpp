/*
 * Seals single values under a password, and makes and checks password hashes. sealSecret() and
 * openSecret() mirror each other, as do hashPassword() and verifyPassword(): a change of layout or
 * text encoding in one of a pair can leave stored values useless to the other. g_cheap affects
 * only the cost of new hashes.
 */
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
    // Makes a salt just for its length, so the split follows newSalt().
    const int n = crypto::newSalt().size();
    // With nothing behind the salt there is no value to open: the answer is a null string, not an
    // error.
    if (sealed.size() <= n) return QString();
    const crypto::Key key = crypto::deriveKey(password, sealed.left(n));
    return crypto::decrypt(key, sealed.mid(n)).toString();
}

QString newTablePassword() {
    crypto::init();
    QByteArray bytes(24, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    // URL-safe Base64: no character that an ini file would quote or escape.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {
bool g_cheap = false;
} // namespace

void setPasswordHashCheap(bool cheap) {
    g_cheap = cheap;
}

QString hashPassword(const QString& plain) {
    crypto::init();
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, pw.constData(), size_t(pw.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden (zu wenig Speicher)."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& plain) {
    if (hash.isEmpty()) return plain.isEmpty();
    crypto::init();
    const QByteArray h = hash.toLatin1();
    if (!h.startsWith("$argon2")) return false;
    const QByteArray pw = plain.toUtf8();
    // Hashes again with the salt and cost read from h; 0 means a match.
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), size_t(pw.size())) == 0;
}

} // namespace db
