/*
 * Keeps a mutex-guarded map from upper-case alias to database, through which databases are found,
 * take their names and give them back.
 */
#include "Session.h"
#include "Database.h"

namespace db {

Session::Session(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

Session::~Session() {
    QMutexLocker lock(&m_mutex);
    // A database that outlives the session must not keep pointing at it.
    for (Database* d : std::as_const(m_aliases))
        if (d->m_session == this) d->m_session = nullptr;
    m_aliases.clear();
}

Session& Session::program() {
    static Session s(QStringLiteral("Programm"));
    return s;
}

Database* Session::byAlias(const QString& alias) const {
    QMutexLocker lock(&m_mutex);
    return m_aliases.value(alias.toUpper(), nullptr);
}

bool Session::claim(const QString& alias, Database* d) {
    QMutexLocker lock(&m_mutex);
    Database*& holder = m_aliases[alias.toUpper()];
    // A closed holder loses the alias. isOpen() runs under the lock, so it must not call back into
    // this session.
    if (holder && holder != d && holder->isOpen()) return false;
    holder = d;
    return true;
}

void Session::release(const QString& alias, Database* d) {
    QMutexLocker lock(&m_mutex);
    const QString key = alias.toUpper();
    // Another database may have claimed the alias since; its entry stays.
    if (m_aliases.value(key) == d) m_aliases.remove(key);
}

void Session::forget(Database* d) {
    QMutexLocker lock(&m_mutex);
    for (auto it = m_aliases.begin(); it != m_aliases.end();)
        if (it.value() == d)
            it = m_aliases.erase(it);
        else
            ++it;
}

} // namespace db
