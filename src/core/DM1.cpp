/*
 * Sets up the cursors of both data modules, finds them by object name and takes them down again.
 * The cursor lists in the header are macros, expanded here to name the members, set fixed tables
 * and collect pointers, so a cursor added to a list takes part in all of it. TDM1 ties four detail
 * tables to the list query and unties them before anything closes. Datenmodul1Besitzer keeps the
 * global DM1 in step with the module it holds.
 */
#include "DM1.h"

#include "core/Shared.h"

TDM1::TDM1(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DM1"));
#define BV_INIT_FIXED(name, table)                                                                           \
    name.setObjectName(QStringLiteral(#name));                                                               \
    name.setTableName(QStringLiteral(table));
#define BV_INIT(name) name.setObjectName(QStringLiteral(#name));
    BV_DM1_FIXED_TABLES(BV_INIT_FIXED)
    BV_DM1_FREE_TABLES(BV_INIT)
    BV_DM1_QUERIES(BV_INIT)
#undef BV_INIT_FIXED
#undef BV_INIT
#define BV_LIVE(name) name.setRequestLive(true);
    BV_DM1_QUERIES(BV_LIVE)
#undef BV_LIVE
    // The detail tables of the open address file follow the current row of the list.
    for (db::Table* t : {&tblDoku1, &tblKontakt1, &tblAnsprech1, &tblAdr2})
        t->setMasterSource(&tblQAdresse1, QStringLiteral("Adr1Lfdnr"), QStringLiteral("Adr1Lfdnr"));
}

TDM1::~TDM1() {
    // Details first: they listen to the list query.
    for (db::Table* t : {&tblDoku1, &tblKontakt1, &tblAnsprech1, &tblAdr2})
        t->setMasterSource(nullptr, {}, {});
    // The members, m_module among them, are destroyed only after this body, so the libraries' own
    // cursors can still be closed here.
    for (db::DataSet* ds : components())
        ds->close();
}

QList<db::DataSet*> TDM1::components() {
    QList<db::DataSet*> out;
#define BV_LIST_FIXED(name, table) out << &name;
#define BV_LIST(name) out << &name;
    BV_DM1_FIXED_TABLES(BV_LIST_FIXED)
    BV_DM1_FREE_TABLES(BV_LIST)
    BV_DM1_QUERIES(BV_LIST)
#undef BV_LIST_FIXED
#undef BV_LIST
    for (const auto& [typ, modul] : m_module)
        out << modul->components();
    return out;
}

db::DataSet* TDM1::component(const QString& name) {
    // Shared cursors come before those of the library modules, so a library cursor with the same
    // name would not be found.
    for (db::DataSet* ds : components())
        if (ds->objectName() == name) return ds;
    return nullptr;
}

Datenmodul1Besitzer::~Datenmodul1Besitzer() {
    freigeben();
}

TDM1& Datenmodul1Besitzer::erzeugen() {
    // The old module goes before the new one is built: references to it dangle from here, and DM1
    // stays null if the construction throws.
    freigeben();
    m_dm1 = std::make_unique<TDM1>();
    DM1 = m_dm1.get();
    return *m_dm1;
}

void Datenmodul1Besitzer::freigeben() {
    if (!m_dm1) return;
    // A DM1 that refers to another module by now is left alone.
    if (DM1 == m_dm1.get()) DM1 = nullptr;
    m_dm1.reset();
}

TDM2::TDM2(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DM2"));
    // These names are kept by hand: a new cursor needs a row here and an entry in component(), or
    // the lookup by name misses it.
    struct {
        db::DataSet* ds;
        const char* name;
    } names[] = {
        {&tblCAdr1, "tblCAdr1"},         {&tblCDok1, "tblCDok1"},         {&tblCNeb1, "tblCNeb1"},
        {&tblCKon1, "tblCKon1"},         {&tblCAns1, "tblCAns1"},         {&tblCAdz1, "tblCAdz1"},
        {&tblCUms1, "tblCUms1"},         {&tblQTable1, "tblQTable1"},     {&tblFieldDef1, "tblFieldDef1"},
        {&tblFieldDef2, "tblFieldDef2"}, {&tblFieldDef3, "tblFieldDef3"}, {&tblFieldDef4, "tblFieldDef4"},
        {&tblFieldDef5, "tblFieldDef5"}, {&tblFieldDef6, "tblFieldDef6"}, {&tblTable1, "tblTable1"}};
    for (auto& n : names)
        n.ds->setObjectName(QString::fromLatin1(n.name));
    tblQTable1.setRequestLive(true);
    tblFieldDef1.setTableName(QStringLiteral("fielddef1"));
    tblFieldDef2.setTableName(QStringLiteral("fielddef2"));
    tblFieldDef3.setTableName(QStringLiteral("fielddef3"));
    tblFieldDef4.setTableName(QStringLiteral("fielddef4"));
    tblFieldDef5.setTableName(QStringLiteral("fielddef5"));
    tblFieldDef6.setTableName(QStringLiteral("fielddef6"));
}

TDM2::~TDM2() = default;

db::DataSet* TDM2::component(const QString& name) {
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{
             &tblCAdr1, &tblCDok1, &tblCNeb1, &tblCKon1, &tblCAns1, &tblCAdz1, &tblCUms1, &tblQTable1,
             &tblFieldDef1, &tblFieldDef2, &tblFieldDef3, &tblFieldDef4, &tblFieldDef5, &tblFieldDef6,
             &tblTable1})
        if (ds->objectName() == name) return ds;
    return nullptr;
}
