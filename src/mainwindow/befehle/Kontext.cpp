/*
 * Carries the wishes of command handlers over to the main window, its list grid and the tables in
 * DM1. Nothing is cached here, so keys, file name and current address are read afresh at each
 * call. The queries and light refreshes put up with a closed list and then give an empty result or
 * do nothing, whereas rebuilding and positioning use DM1 without testing it, and zeigeListe()
 * needs the tabs and the grid to exist.
 */
#include "mainwindow/befehle/Kontext.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Listenlauf.h"
#include "core/Shared.h"
#include "mainwindow/Filterhinweis.h"
#include "mainwindow/Seite01.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace befehle {

QWidget* FensterKontext::owner() {
    return &m_fenster;
}

QString FensterKontext::datei() const {
    return AktuelleAdressDatei();
}

std::vector<qint64> FensterKontext::gelisteteSchluessel() const {
    return m_fenster.DBGrid1 ? m_fenster.DBGrid1->listedKeys() : std::vector<qint64>{};
}

// Without a grid the caller still gets a pointer to an empty vector, not a null pointer.
std::shared_ptr<const std::vector<qint64>> FensterKontext::geteilteSchluessel() const {
    return m_fenster.DBGrid1 ? m_fenster.DBGrid1->sharedListedKeys()
                             : std::make_shared<const std::vector<qint64>>();
}

// 0 stands for "no current address"; positioniere() turns down keys below 1, so handing the 0 back
// to it is harmless.
qint64 FensterKontext::aktuellerSchluessel() const {
    if (!DM1 || !DM1->tblQAdresse1.active() || DM1->tblQAdresse1.isEmpty()) return 0;
    return DM1->tblQAdresse1.currentKey();
}

void FensterKontext::listeNeu() {
    if (DM1 && DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
}

void FensterKontext::listeNeuAufbauen(Neuaufbau art) {
    // Taken as an own copy before the switch, because two of the branches close the file and then
    // need its name to open it again.
    const QString datei = AktuelleAdressDatei();
    switch (art) {
    case Neuaufbau::Liste:
        m_fenster.ReloadListe(datei);
        // Set after the reload, so the shared flag tells whether the list really came up again.
        HilfsFlag = DM1->tblQAdresse1.active();
        if (DM1->tblAdresse1.active() && !DM1->tblAdresse1.isEmpty()) m_fenster.ApplyFeldnamen(datei);
        break;
    case Neuaufbau::Datei:
        m_fenster.CloseAdressDatei();
        // With no file name this branch ends with the file closed.
        if (!datei.isEmpty()) m_fenster.OpenAdressDatei(datei);
        break;
    case Neuaufbau::Ansicht:
        m_fenster.CloseAdressDatei();
        m_fenster.OeffneDateiMitAnsicht(datei);
        // Painted when the event loop next runs: a paint here would add a whole window's drawing to the
        // stretch of closing and opening the file, in which the window cannot react.
        m_fenster.update();
        fokusAufListe();
        break;
    }
}

bool FensterKontext::positioniere(qint64 schluessel) {
    db::Query& q = DM1->tblQAdresse1;
    if (schluessel < 1 || !q.active()) return false;
    // The row takes its place in the list; the other keys stay (a million are not read again).
    q.placeKey(schluessel);
    // The result tells whether the key is in the list after placeKey(); the order matters, since a
    // newly added address could not be found before it has its place.
    return q.findKey(schluessel);
}

void FensterKontext::sortiereListe(const QString& feld) {
    if (!DM1 || !DM1->tblQAdresse1.active()) return;
    m_fenster.DBGrid1->clearSorting(false);
    m_fenster.SortSuchergebnis(feld, false);
    // The list is asked again after the sort and moved to its first row only if it is still open.
    if (DM1 && DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
}

void FensterKontext::menuesFreigeben() {
    m_fenster.EnableMenues();
}

void FensterKontext::listeGefiltert() {
    if (DM1 && DM1->tblQAdresse1.active()) filterhinweis::zeige(&m_fenster, DM1->tblQAdresse1);
}

// Leaves the tab alone: with another page in front nothing happens. zeigeListe() is the one that
// brings the list page up first and then gives it the focus.
void FensterKontext::fokusAufListe() {
    if (m_fenster.cxPageControl1 && m_fenster.cxPageControl1->currentIndex() == 0 && m_fenster.DBGrid1)
        m_fenster.DBGrid1->setFocus();
}

void FensterKontext::zeigeListe() {
    m_fenster.cxPageControl1->setCurrentIndex(0);
    m_fenster.DBGrid1->setFocus();
}

std::unique_ptr<db::Progress> FensterKontext::fortschritt(const QString& text) {
    return listenlauf::fortschritt(&m_fenster, text);
}

bool FensterKontext::sqlEingabeAusfuehren(const QString& anweisung) {
    return m_fenster.RunSQLEingabe(anweisung);
}

AdressDateiHost* FensterKontext::dateiHost() {
    return &m_fenster;
}

void FensterKontext::eigeneKartenfelderZeigen() {
    for (QLineEdit* e : std::as_const(m_fenster.eigeneFelder))
        if (e) e->setVisible(true);
    for (QLabel* l : std::as_const(m_fenster.eigeneLabels))
        if (l) l->setVisible(true);
}

void FensterKontext::wartung(std::function<void()> dialog, bool steuerOffen) {
    // Backup and restore take the local data folder with its layout files: none may be written meanwhile.
    grid::finishLayoutWrites();
    m_fenster.NeustartNachWartung(dialog, steuerOffen);
}

} // namespace befehle
