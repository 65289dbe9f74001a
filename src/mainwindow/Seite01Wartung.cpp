// The main window's side of the File menu's maintenance commands. The commands themselves are rows of
// mainwindow/befehle/ with handlers in their subsystems; here are the print centre on the open file and
// the path that reorganisation, backup and restore share through the command context's wartung():
// close everything, run the dialog, start again.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "mainwindow/Modul.h"

// The print centre on the open file (its opener opens the tables it works on); the list stands on its
// first address afterwards.
void TSeite01::MDPrint1Click() {
    if (!DateiOffen || !DM1) return;
    Fensterregister::Aufruf aufruf;
    aufruf.owner = this;
    aufruf.datei = DM1->tblStamm2.active() ? einstellung("ADatei") : QString();
    Fensterregister::instanz().zeige(QStringLiteral("TDruckCenter1"), aufruf);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
}

void TSeite01::SchliesseTabellenFuerWartung() {
    schritt(QStringLiteral("SchliesseTabellenFuerWartung"));
    if (!DM1) return;
    if (DateiOffen) CloseAdressDatei();
    for (db::DataSet* t :
         {static_cast<db::DataSet*>(&DM1->tblQAdresse1), static_cast<db::DataSet*>(&DM1->tblAdresse1),
          static_cast<db::DataSet*>(&DM1->tblKontakt1), static_cast<db::DataSet*>(&DM1->tblDoku1),
          static_cast<db::DataSet*>(&DM1->tblAdr2), static_cast<db::DataSet*>(&DM1->tblStamm1),
          static_cast<db::DataSet*>(&DM1->tblStamm2), static_cast<db::DataSet*>(&DM1->tblEinst1),
          static_cast<db::DataSet*>(&DM1->tblPro1), static_cast<db::DataSet*>(&DM1->tblPro2),
          static_cast<db::DataSet*>(&DM1->tblZgr3), static_cast<db::DataSet*>(&hauptfensterModul().tblAlarm1),
          static_cast<db::DataSet*>(&tblAlarm2)})
        t->close();
}

void TSeite01::NeustartNachWartung(const std::function<void()>& dialog, bool steuerDatenbankOffenLassen) {
    SchliesseTabellenFuerWartung();
    m_db.AbmeldenArbeitsplatz();
    // The e-mail log and the hours database too: a backup or restore must find no file of the data
    // folders held open.
    for (db::Database* d : {&m_db.TdbDatabase2, &m_db.TdbDatabase3, &m_db.TdbDatabase4, &m_db.TdbDatabase5,
                            &m_db.TdbDatabase6, &m_db.TdbDatabase25})
        d->close();
    if (!steuerDatenbankOffenLassen) m_db.TdbDatabase1.close();
    schritt(QStringLiteral("WartungsDialog"));
    if (dialog) dialog();
    m_db.TdbDatabase1.close();
    ProgrammStart = false;
    StartProgramm();
    ShowBearbeiterFeld();
    repaint();
}
