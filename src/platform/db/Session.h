#pragma once
// The aliases of one set of open databases. The program's own databases live in Session::program();
// databases of another data folder (a sync target, a copy, a restore check) are opened in a session of
// their own, so that they never redirect the program's aliases.
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

namespace db {

class Database;

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(const QString& name = QString(), QObject* parent = nullptr);
    ~Session() override;

    static Session& program();

    QString name() const { return m_name; }
    // The database known under this alias in this session, or null.
    Database* byAlias(const QString& alias) const;

private:
    friend class Database;
    // Takes the alias for `d` unless another open database holds it; answers whether it did.
    bool claim(const QString& alias, Database* d);
    void release(const QString& alias, Database* d);
    void forget(Database* d);

    QString m_name;
    mutable QMutex m_mutex;
    QHash<QString, Database*> m_aliases; // upper-case alias -> database
};

} // namespace db
