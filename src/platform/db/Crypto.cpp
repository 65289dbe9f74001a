#include "internal/Crypto.h"
#include "Error.h"
#include "Resident.h"
#include "internal/OffThread.h"

#include <QDataStream>
#include <QHash>
#include <QMutex>
#include <argon2.h>
#include <sodium.h>
#include <sys/mman.h>

#include <algorithm>

namespace db::crypto {

void init() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw Error(QStringLiteral("Verschlüsselung nicht verfügbar"));
}

namespace {
const QByteArray kCheckText = QByteArrayLiteral("belvana-table-key");

// The 64 MB a derivation works in, mapped 2 MB at a time. libsodium maps it in one call, which
// holds the process's memory map for the whole of it: every thread that grows its heap meanwhile, the
// window's first, waited up to a tenth of a second at the start.
int mapWorkMemory(uint8_t** memory, size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return ARGON2_MEMORY_ALLOCATION_ERROR;
    auto* b = static_cast<char*>(p);
    for (size_t at = 0; at < bytes; at += kHugePageBytes)
        mapResident(b + at, b + std::min(bytes, at + kHugePageBytes));
    *memory = static_cast<uint8_t*>(p);
    return ARGON2_OK;
}
void unmapWorkMemory(uint8_t* memory, size_t bytes) {
    ::munmap(memory, bytes);
}
} // namespace

QByteArray newSalt() {
    init();
    QByteArray s(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(s.data(), size_t(s.size()));
    return s;
}

Key deriveKey(const QString& password, const QByteArray& salt) {
    init();
    // Deriving is deliberately slow; a process derives each key once.
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> cache;
    const QByteArray pw = password.toUtf8();
    const QByteArray id = salt + '\0' + QByteArray::number(qHash(pw)) + pw;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.find(id);
        if (it != cache.end()) return Key{it.value()};
    }
    if (salt.size() != crypto_pwhash_SALTBYTES)
        throw Error(QStringLiteral("Schlüssel kann nicht abgeleitet werden"));
    QByteArray k(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    int rc = -1;
    // libsodium's crypto_pwhash with its interactive limits and Argon2id 1.3 gives the same key: the
    // keys of existing tables stay as they are.
    argon2_context c{.out = reinterpret_cast<uint8_t*>(k.data()),
                     .outlen = uint32_t(k.size()),
                     .pwd = reinterpret_cast<uint8_t*>(const_cast<char*>(pw.constData())),
                     .pwdlen = uint32_t(pw.size()),
                     .salt = reinterpret_cast<uint8_t*>(const_cast<char*>(salt.constData())),
                     .saltlen = uint32_t(salt.size()),
                     .secret = nullptr, // no key of its own, no associated data: as libsodium
                     .secretlen = 0,
                     .ad = nullptr,
                     .adlen = 0,
                     .t_cost = crypto_pwhash_OPSLIMIT_INTERACTIVE,
                     .m_cost = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024,
                     .lanes = 1,
                     .threads = 1,
                     .version = ARGON2_VERSION_13,
                     .allocate_cbk = mapWorkMemory,
                     .free_cbk = unmapWorkMemory,
                     .flags = ARGON2_DEFAULT_FLAGS};
    // Up to a second on a busy machine: the window goes on painting meanwhile. The lock is not held,
    // as the window may ask for another key while it waits.
    offthread::run([&] { rc = argon2_ctx(&c, Argon2_id); });
    if (rc != 0) throw Error(QStringLiteral("Schlüssel kann nicht abgeleitet werden"));
    QMutexLocker lock(&mutex);
    cache.insert(id, k);
    return Key{k};
}

static QByteArray seal(const Key& key, const QByteArray& plain) {
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                       crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long clen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &clen,
                                               reinterpret_cast<const unsigned char*>(plain.constData()),
                                               size_t(plain.size()), nullptr, 0, nullptr, nonce,
                                               reinterpret_cast<const unsigned char*>(key.bytes.constData()));
    return out;
}

static bool open(const Key& key, const QByteArray& sealed, QByteArray& plain) {
    const int nb = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    if (sealed.size() < nb + int(crypto_aead_xchacha20poly1305_ietf_ABYTES)) return false;
    plain.resize(sealed.size() - nb - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long plen = 0;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    return crypto_aead_xchacha20poly1305_ietf_decrypt(
               reinterpret_cast<unsigned char*>(plain.data()), &plen, nullptr, nonce + nb,
               size_t(sealed.size() - nb), nullptr, 0, nonce,
               reinterpret_cast<const unsigned char*>(key.bytes.constData())) == 0;
}

QByteArray makeCheck(const Key& key) {
    init();
    return seal(key, kCheckText);
}

bool verifyCheck(const Key& key, const QByteArray& check) {
    init();
    QByteArray plain;
    return open(key, check, plain) && plain == kCheckText;
}

QByteArray encrypt(const Key& key, const QVariant& v) {
    init();
    QByteArray plain;
    QDataStream ds(&plain, QIODevice::WriteOnly);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        ds << quint8(1) << v.toLongLong();
        break;
    case QMetaType::Double:
        ds << quint8(2) << v.toDouble();
        break;
    case QMetaType::QByteArray:
        ds << quint8(4) << v.toByteArray();
        break;
    default:
        ds << quint8(3) << v.toString();
    }
    return seal(key, plain);
}

QVariant decrypt(const Key& key, const QByteArray& sealed) {
    init();
    QByteArray plain;
    if (!open(key, sealed, plain)) throw Error(QStringLiteral("Falsches Tabellenpasswort"));
    QDataStream ds(plain);
    quint8 kind = 0;
    ds >> kind;
    switch (kind) {
    case 1: {
        qint64 n;
        ds >> n;
        return QVariant(n);
    }
    case 2: {
        double d;
        ds >> d;
        return QVariant(d);
    }
    case 4: {
        QByteArray b;
        ds >> b;
        return QVariant(b);
    }
    default: {
        QString s;
        ds >> s;
        return QVariant(s);
    }
    }
}

} // namespace db::crypto
