#pragma once
#include "DataSet.h"

namespace db {

// A cursor over the result of one SQL statement. A single-table SELECT gives a live result
// (when requested) read by key on demand; other statements give a read-only result held in memory.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr) : DataSet(parent) {}

    void setSql(const QString& text);
    void addSql(const QString& line);
    void clearSql();
    QString sql() const { return m_sql.join(QLatin1Char('\n')); }
    void bindValue(const QString& name, const QVariant& value); // ":name"
    void clearBindings() { m_params.clear(); }
    QVariantMap bindings() const { return m_params; }
    void setRequestLive(bool on) { m_requestLive = on; }
    bool requestLive() const { return m_requestLive; }

    // True when the statement only reads (and may therefore be shown as a list).
    static bool isReadOnlyStatement(Database* db, const QString& sql);

    // A statement typed by a user, checked on its own before anything is built around it.
    struct Check {
        enum Result {
            Ok,      // exactly one complete statement that reads and returns rows
            Writes,  // it (or a statement after it) would change data or returns no rows
            Several, // more than one statement
            Invalid  // the engine cannot prepare it: `message` says why
        } result = Ok;
        QString message;   // the engine's message for Invalid
        QString statement; // for Ok: the statement without trailing semicolons and comments
    };
    static Check checkSingleRead(Database* db, const QString& sql);

protected:
    Source makeSource() override;
    bool isQuery() const override { return true; }

private:
    QStringList m_sql;
    QVariantMap m_params;
    bool m_requestLive = false;
};

} // namespace db
