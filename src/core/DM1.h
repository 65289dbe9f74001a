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
    /* written by main window start, core paths; read by core, printing, records */                          \
    X(tblEinst1, "blveinst")                                                                                 \
    /* written by main window start, core StammDat1; read by records' card, core */                          \
    X(tblStamm1, "a1stamm1")                                                                                 \
    /* written by main window, core; read by addresses, printing, records */                                 \
    X(tblStamm2, "a1stamm2")                                                                                 \
    /* written by main window start, core StammDat1; read by core StammDat1 */                               \
    X(tblStammT1, "stammtermin")                                                                             \
    /* written by records' openers, main window hours; read by core Kalendertexte */                         \
    X(tblStTermin1, "stammtermin")                                                                           \
    /* written by main window start/end, masterdata log-in; read by right checks */                          \
    X(tblPro1, "a1pro")                                                                                      \
    /* written by main window start; read by main window, masterdata */                                      \
    X(tblPro2, "a1pro")                                                                                      \
    /* written by main window start, masterdata rights; read by right checks */                              \
    X(tblZgr3, "zugr1")                                                                                      \
    /* written by masterdata, records' openers; read by masterdata's windows */                              \
    X(tblBearb1, "a1bea")                                                                                    \
    /* written by core StammDat1, records' opener; read by the e-mail window */                              \
    X(tbleMail1, "a1eMail")                                                                                  \
    /* written by addresses, records' openers; read by addresses, masterdata */                              \
    X(tblLand1, "a1lan")                                                                                     \
    /* written by masterdata's group list; read by main window field content */                              \
    X(tblGruppe1, "a1gr")                                                                                    \
    /* written by masterdata's pick lists; read by records' resubmission */                                  \
    X(tblTGWahl1, "TGWahl")                                                                                  \
    /* written by masterdata's defaults list; read by addresses' entry aids */                               \
    X(tblGVor1, "gvor")                                                                                      \
    /* written by addresses, records' openers; read by addresses' entry windows */                           \
    X(tblvbn1, "a1vbn")                                                                                      \
    /* written by addresses' copy, records' opener; read by the copy windows */                              \
    X(tblKoVg1, "a1kovg1")                                                                                   \
    /* written by printing's print centre; read by main window maintenance */                                \
    X(tblDruckCenter1, "a1dc")

// Cursors whose table is set in code.
#define BV_DM1_FREE_TABLES(X)                                                                                \
    /* written by core AdressDatei, addresses; read by main window, printing, records */                     \
    X(tblAdresse1)                                                                                           \
    /* written by core AdressDatei, main window; read by cards, records, addresses */                        \
    X(tblDoku1)                                                                                              \
    /* written by core AdressDatei, main window; read by cards, records, addresses */                        \
    X(tblKontakt1)                                                                                           \
    /* written by main window, records; read by cards, records' contact persons */                           \
    X(tblAnsprech1)                                                                                          \
    /* written by core AdressDatei, main window; read by cards, addresses, records */                        \
    X(tblAdr2)                                                                                               \
    /* scratch of core Feldnamen, main window start/end, printing: each opens and closes it */               \
    X(Table1)                                                                                                \
    /* scratch of addresses' secondary addresses, main window field commands */                              \
    X(Table2)                                                                                                \
    /* written by records' resources opener, printing's print jobs; read by them */                          \
    X(tblTable1)                                                                                             \
    /* written by main window statistics and related, records' windows; read by them */                      \
    X(tblTable2)                                                                                             \
    /* written by main window file and field commands, printing's events; read by them */                    \
    X(tblDatei1)                                                                                             \
    /* written by masterdata lists, main window statistics, printing; read by records */                     \
    X(tblDatei2)                                                                                             \
    /* written by main window start, records' tasks opener; read by the tasks window */                      \
    X(tblDatei3)                                                                                             \
    /* written by records' resources opener, masterdata memo list; read by them */                           \
    X(tblDatei4)                                                                                             \
    /* written by main window related, records' openers; read by records, printing */                        \
    X(tblNebenAdr2)                                                                                          \
    /* written by addresses' commands, main window maintenance; read by printing */                          \
    X(tblAdresse2)                                                                                           \
    /* written by addresses' numbering; read by main window field commands */                                \
    X(tblNummer1)

#define BV_DM1_QUERIES(X)                                                                                    \
    /* the list: written by main window; read by every library */                                            \
    X(tblQAdresse1)                                                                                          \
    /* written by records' opener, addresses' change; read by addresses' duplicate check */                  \
    X(tblQDoppel1)                                                                                           \
    /* written by main window statistics, printing; read by them */                                          \
    X(tblQTable2)                                                                                            \
    /* written by records' contact persons, addresses' secondary addresses; read by them */                  \
    X(tblQDatei1)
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
