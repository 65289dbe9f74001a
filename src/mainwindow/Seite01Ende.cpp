// Shutdown of the main window and the quit question.
#include "mainwindow/EndMeldung1.h"
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "mainwindow/Modul.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/Job.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QTabWidget>
#include <QTableView>

#include <memory>

// Ends the session of the main window: asks whether to quit, stores what the next start needs and
// releases the database. FrageProgrammEnde closes only after a confirming answer, SchliesseSofort
// without asking; both set m_schliessenErlaubt before calling close(). FormClose runs its body
// once and in a fixed order: layouts, report job, log-in row, page and window state, then timers,
// data sets, connections and at last the data module. The releasing steps stand after the try
// block, so they also run when saving fails with a db::Error.
void TSeite01::FormClose() {
    if (m_beendet) return;
    m_beendet = true;
    schritt(QStringLiteral("FormClose"));
    if (!DM1 || !m_db.TdbDatabase2.isOpen()) {
        // The start stopped before the data were there: only release what is held.
        if (DruckJob > 0) report::closeJob(DruckJob);
        DruckJob = 0;
        m_db.disconnectAll();
        m_dm1.freigeben();
        return;
    }
    try {
        // 1.
        db::Table& st2 = DM1->tblStamm2;
        // Step 7 writes KBox through this table, so it has to be open before the transaction
        // starts.
        if (!st2.active()) {
            st2.setDatabaseName(QStringLiteral("A1DAT"));
            st2.setTableName(QStringLiteral("a1stamm2"));
            st2.open();
            st2.first();
        }
        // 2. - 4. The layouts go to disk beside the window, which closes without waiting for the disk;
        // the application's end waits for them.
        {
            // The guard acts for as long as it lives, so both saves must stay inside this block.
            grid::LayoutWritesBeside nebenher;
            SaveListenLayout();
            SaveDetailLayouts();
        }
        if (DruckJob > 0) report::closeJob(DruckJob);
        DruckJob = 0;
        // 5. - 9. write the log-in row and the window state into the local database in one
        // transaction: one wait for the disk instead of one for each row.
        db::Database::Transaction schreiben(m_db.TdbDatabase2);
        // 5., 6.
        int lfdnr = 0;
        if (!DM1->tblPro1.active()) {
            DM1->tblPro1.setDatabaseName(QStringLiteral("A1DAT"));
            DM1->tblPro1.open();
        }
        DM1->tblPro1.first();
        // Read before ResetAnmeldung sets LLfdnr to 0; without a row the hook gets 0.
        if (!DM1->tblPro1.eof()) lfdnr = DM1->tblPro1.fieldByName(QStringLiteral("LLfdnr")).asInteger();
        BeendenHook(lfdnr);
        ResetAnmeldung();
        // 7.
        st2.first();
        st2.edit();
        // Ende1Click brings page 0 to the front before it asks, so quitting that way normally
        // stores 0; SchliesseSofort leaves the current page to be stored.
        st2.fieldByName(QStringLiteral("KBox")).setAsInteger(cxPageControl1->currentIndex());
        st2.post();
        schritt(QStringLiteral("KBox"));
        // 8.
        for (db::DataSet* t :
             {static_cast<db::DataSet*>(&DM1->tblStamm1), static_cast<db::DataSet*>(&DM1->tblStamm2),
              static_cast<db::DataSet*>(&DM1->tblEinst1), static_cast<db::DataSet*>(&DM1->tblPro1),
              static_cast<db::DataSet*>(&DM1->tblPro2), static_cast<db::DataSet*>(&DM1->tblZgr3),
              static_cast<db::DataSet*>(&hauptfensterModul().tblAlarm1),
              static_cast<db::DataSet*>(&DM1->tblAdr2), static_cast<db::DataSet*>(&tblAlarm2),
              static_cast<db::DataSet*>(&DM1->tblDoku1), static_cast<db::DataSet*>(&DM1->tblKontakt1),
              static_cast<db::DataSet*>(&DM1->tblAnsprech1)})
            t->close();
        // 9.
        db::Table& t1 = DM1->Table1;
        // Table1 now opens the table that tblStamm2 had open until step 8. The names of its former
        // use, the index above all, are cleared before the new ones are set.
        t1.close();
        t1.setDatabaseName(QString());
        t1.setTableName(QString());
        t1.setIndexName(QString());
        t1.setDatabaseName(QStringLiteral("A1DAT"));
        t1.setTableName(QStringLiteral("a1stamm2"));
        t1.open();
        t1.first();
        if (t1.isEmpty())
            t1.append();
        else
            t1.edit();
        // Stored inverted: a maximized window gives false, a normal one true.
        t1.fieldByName(QStringLiteral("WsState")).setAsBoolean(!isMaximized());
        t1.post();
        CloseTabelle(t1);
        // A db::Error in steps 5 to 9 jumps past this commit to the handler below.
        schreiben.commit();
        schritt(QStringLiteral("WsState"));
    } catch (const db::Error& e) {
        // After a restore at another workstation the window's state has no file of its own left to go
        // into: not worth a box at the program's end.
        if (e.kind() == db::Error::Kind::Replaced)
            qWarning("Belvana: Fensterzustand nicht gespeichert, die Datei wurde ersetzt: %s",
                     qPrintable(e.message()));
        else
            zeigeDbFehler(e);
    }
    // 10. - 13.
    Timer1.stop();
    Timer2.stop();
    for (db::DataSet* t :
         {static_cast<db::DataSet*>(&DM1->tblQAdresse1), static_cast<db::DataSet*>(&DM1->tblAdresse1),
          static_cast<db::DataSet*>(&DM1->tblKontakt1), static_cast<db::DataSet*>(&DM1->tblDoku1),
          static_cast<db::DataSet*>(&DM1->tblAdr2)})
        t->close();
    // The data sets are closed before their connections go, and the module that owns them is
    // released last.
    m_db.disconnectAll();
    m_dm1.freigeben();
    DateiOffen = false;
    schritt(QStringLiteral("FreeDatenmodul1"));
}

void TSeite01::BeendenHook(int) {}

// Needs tblPro1 open. With PwVor false, OpenAdressDatei no longer limits the list to the editor's
// own rows.
void TSeite01::ResetAnmeldung() {
    schritt(QStringLiteral("ResetAnmeldung"));
    db::Table& pro = DM1->tblPro1;
    pro.first();
    if (pro.isEmpty()) return;
    pro.edit();
    pro.fieldByName(QStringLiteral("PwVor")).setAsBoolean(false);
    pro.fieldByName(QStringLiteral("PName")).setAsString(QString());
    pro.fieldByName(QStringLiteral("LLfdnr")).setAsInteger(0);
    pro.fieldByName(QStringLiteral("Status")).setAsBoolean(false);
    pro.post();
}

void TSeite01::Ende1Click() {
    cxPageControl1->setCurrentIndex(0);
    FrageProgrammEnde();
}

void TSeite01::SchliesseSofort() {
    m_schliessenErlaubt = true;
    close();
}

void TSeite01::FrageProgrammEnde() {
    int tag = 0;
    {
        // The block ends the dialog's life before close() runs, so its answer is copied to tag. If
        // the dialog is gone after zeige(), tag stays 0 and the program goes on.
        ModalFenster<TEndMeldung1> dlg(EndMeldung1, new TEndMeldung1(this));
        dlg.zeige();
        if (dlg) tag = dlg->Tag;
    }
    if (tag > 0) {
        m_schliessenErlaubt = true;
        close();
        return;
    }
    if (cxPageControl1->currentIndex() == 0) DBGrid1->setFocus();
}
