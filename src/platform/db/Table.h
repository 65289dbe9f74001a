#pragma once
#include "DataSet.h"

namespace db {

// A cursor over one table, in the order of its index (or of its key when no index is set).
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr) : DataSet(parent) {}

    void setTableName(const QString& name);
    QString tableName() const { return m_table; }
    void setIndexName(const QString& name); // reorders an open table at once
    QString indexName() const { return m_index; }
    void setReadOnly(bool on);
    bool readOnly() const { return m_readOnly; }
    // Table password of an encrypted table.
    void setPassword(const QString& pw) { m_password = pw; }

    // Shows only the rows whose detailField equals masterField of the master's current row, following it.
    void setMasterSource(DataSet* master, const QString& masterField, const QString& detailField);

    // Catalogue operations on this table (the component must be bound to database and table name).
    bool exists();
    void createTable(const FieldDefs& fields, const IndexDefs& indexes = {});
    void emptyTable();
    void deleteTable();
    void renameTable(const QString& newName);

protected:
    Source makeSource() override;
    bool isQuery() const override { return false; }

private:
    void masterMoved();
    QVariant masterValue() const; // the master's field as the condition binds it
    QString m_table;
    QString m_index;
    bool m_readOnly = false;
    QPointer<DataSet> m_master;
    QString m_masterField, m_detailField;
    QMetaObject::Connection m_masterConn;
    std::optional<QVariant> m_listed; // the master value the open rows were listed for
};

} // namespace db
