#pragma once
// Data module 1: the table and query cursors that several libraries share. A cursor one library alone
// uses lives in that library (its DM1Modul, or the window that uses it).
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QObject>

#include <map>
#include <memory>
#include <typeindex>

// Cursors bound to a fixed table; the alias is set by whoever opens them.
// clang-format off
#define BV_DM1_FIXED_TABLES(X)                                                                               \
    X(tblEinst1, "blveinst") X(tblStamm1, "a1stamm1") X(tblStamm2, "a1stamm2")                               \
    X(tblStammT1, "stammtermin") X(tblStTermin1, "stammtermin") X(tblPro1, "a1pro") X(tblPro2, "a1pro")      \
    X(tblZgr3, "zugr1") X(tblBearb1, "a1bea") X(tbleMail1, "a1eMail") X(tblLand1, "a1lan")                   \
    X(tblPlz1, "a1ort") X(tblPlz2, "a1ort") X(tblDArt1, "a1da") X(tblKoArt1, "a1kat")                        \
    X(tblGruppe1, "a1gr") X(tblTGWahl1, "TGWahl") X(tblGVor1, "gvor") X(tblvbn1, "a1vbn")                    \
    X(tblKoVg1, "a1kovg1") X(tblDruckCenter1, "a1dc")

// Cursors whose table is set in code.
#define BV_DM1_FREE_TABLES(X)                                                                                \
    X(tblAdresse1) X(tblDoku1) X(tblKontakt1) X(tblAnsprech1) X(tblAdr2) X(Table1) X(Table2) X(tblTable1)    \
    X(tblTable2) X(tblDatei1) X(tblDatei2) X(tblDatei3) X(tblDatei4) X(tblNebenAdr2) X(tblKontakt2)          \
    X(tblAnsprech2) X(tblDoku2) X(tblAdresse2) X(tblAdr22) X(tblNummer1)

#define BV_DM1_QUERIES(X)                                                                                    \
    X(tblQAdresse1) X(tblQDoppel1) X(tblQTable1) X(tblQTable2) X(tblQDatei1)
// clang-format on

// A library's own cursors beside the shared ones. Made on first use through TDM1::modul, closed and
// freed with data module 1, so they start afresh with each module as the shared ones do.
class DM1Modul {
public:
    virtual ~DM1Modul() = default;
    // Its cursors, so that TDM1::component finds them by name.
    virtual QList<db::DataSet*> components() = 0;
};

class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* owner = nullptr);
    ~TDM1() override;

#define BV_DECLARE_FIXED(name, table) db::Table name;
#define BV_DECLARE(name) db::Table name;
#define BV_DECLARE_Q(name) db::Query name;
    BV_DM1_FIXED_TABLES(BV_DECLARE_FIXED)
    BV_DM1_FREE_TABLES(BV_DECLARE)
    BV_DM1_QUERIES(BV_DECLARE_Q)
#undef BV_DECLARE_FIXED
#undef BV_DECLARE
#undef BV_DECLARE_Q

    // The cursors of one library (T derives from DM1Modul), made on first use.
    template <class T> T& modul() {
        std::unique_ptr<DM1Modul>& m = m_module[std::type_index(typeid(T))];
        if (!m) m = std::make_unique<T>();
        return static_cast<T&>(*m);
    }

    // A cursor by its name, shared or of a library's module made so far, or null.
    db::DataSet* component(const QString& name);
    QList<db::DataSet*> components();

private:
    std::map<std::type_index, std::unique_ptr<DM1Modul>> m_module;
};
// The one owner of data module 1. The shared pointer DM1 refers to the module this owner holds, or
// is null; only the owner creates and frees it. DM1 is null before the module goes, so that nothing
// reached while it is torn down takes it for alive.
class Datenmodul1Besitzer {
public:
    Datenmodul1Besitzer() = default;
    ~Datenmodul1Besitzer();
    Datenmodul1Besitzer(const Datenmodul1Besitzer&) = delete;
    Datenmodul1Besitzer& operator=(const Datenmodul1Besitzer&) = delete;

    // A new module in place of the one held (an earlier start's); DM1 refers to it.
    TDM1& erzeugen();
    // Frees the module; DM1 is null afterwards. Nothing happens when none is held.
    void freigeben();

private:
    std::unique_ptr<TDM1> m_dm1;
};

class TDM2 : public QObject {
    Q_OBJECT
public:
    explicit TDM2(QObject* owner = nullptr);
    ~TDM2() override;

    db::Table tblCAdr1, tblCDok1, tblCNeb1, tblCKon1, tblCAns1, tblCAdz1, tblCUms1;
    db::Query tblQTable1;
    db::Table tblFieldDef1, tblFieldDef2, tblFieldDef3, tblFieldDef4, tblFieldDef5, tblFieldDef6;
    db::Table tblTable1;

    db::DataSet* component(const QString& name);
};
