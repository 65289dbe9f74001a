#pragma once
// The main window: address list frame, menus, tool bar, start sequence and shutdown.
// Its methods are spread over several files by concern:
//   Seite01.cpp          construction, widgets, window events
//   Seite01Menues.cpp    menus, tool bar and popup menu from the command tables, command enabling
//   befehle/             the commands as table rows, one table per concern
//   Seite01Start.cpp     start sequence and working tables
//   Seite01Ende.cpp      shutdown, quit question
//   Seite01Datei.cpp     opening and closing address files, File menu commands
//   Seite01Wartung.cpp   maintenance commands that close everything and start again
//   Seite01Hilfe.cpp     Help menu and information window
#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/Pfade.h"
#include "mainwindow/Zustand.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace liste {
struct Anweisung;
}
namespace befehle {
class Befehlstabelle;
}

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
namespace grid {
class DataGrid;
class GridView;
} // namespace grid

class TSeite01 : public QMainWindow, public AdressDateiHost, public PfadeHost {
    Q_OBJECT
public:
    explicit TSeite01(QWidget* owner = nullptr);
    ~TSeite01() override;

    // --- start (Seite01Start.cpp) ---
    void FormActivate();
    void StartProgramm();
    void CreateDatenmodul1();
    void OpenSteuerDatenbank();
    void SetArbeitsVerzeichnis();
    void HandleErstStart();
    void SetupPfade();
    void OpenLokaleDatenbank();
    void OpenAdressDatenbank();
    void OpenNebenDatenbank();
    void OpenAdressDateienDatenbank();
    void OpenArbeitsTabellen();
    void SetSuchleiste(bool on);
    void ApplyAnsichtOptionen();
    void ApplyMenueHaken();
    void ApplyListenOptionen();
    void ResetListenStatus();
    void RestoreFensterZustand() override;
    void CheckAnmeldungBeimStart();
    void RestoreDetailLayouts();
    void ApplyTabRechte();
    void ShowTagesUebersichtBeimStart();
    void SyncKartenfelderMitSpalten();
    void ShowBearbeiterFeld();
    void RefreshEinstellungen();
    // Log-in by the menu item (reloads the list) and by the tool button (leaves it), log-out.
    void MDBeAn1Click();
    void SpBtnBeArbAn1Click();
    void MDBeAb1Click();
    void DivMenBearbeiter1Click();
    void MDZugriffsrechte1Click();

    // --- shutdown and quit (Seite01Ende.cpp) ---
    void FormClose();
    void SaveListenLayout() override;
    void SaveDetailLayouts();
    void BeendenHook(int lfdnr);
    void ResetAnmeldung();
    void Anmelden(bool listeNeu);
    void Ende1Click();
    void FrageProgrammEnde();
    // Esc in the list: ends the program at once, without the quit question.
    void SchliesseSofort();

    // --- address files (Seite01Datei.cpp) ---
    void OpenAdressDatei(const QString& datei) override;
    void CloseAdressDatei() override;
    bool CheckDateiVorhanden(const QString& alias, const QString& tabelle);
    void SaveLetzteDatei(const QString& datei);
    void RestoreListenLayout() override;
    void ApplyFeldnamen(const QString& datei);
    void BindKartenansicht();
    void OpenDetailTabellen(const QString& datei);
    // The list ran empty: "Es liegen keine entsprechenden Daten vor." and the whole file again.
    void ReopenDateiOhneTreffer();
    // Opens the file afresh under the workstation's view and list options, menus to match.
    void OeffneDateiMitAnsicht(const QString& datei);
    void ClearEigeneFelder() override;
    void ShowAlleSpalten(const QString& datei, bool flag) override;
    void ffnen1Click();
    void SpeedButton1Click();
    void MDSchliess1Click();
    void Neu1Click();
    void MDLeeren1Click();
    void MDSetPfad1Click();
    void Stammdaten1Click();

    // --- maintenance (Seite01Wartung.cpp) ---
    void MDPrint1Click();
    // Closes every table and database, runs the maintenance dialog, then starts again without
    // the day overview. The dialog is handed in so that the path can be run and tested on its own.
    void NeustartNachWartung(const std::function<void()>& dialog, bool steuerDatenbankOffenLassen = false);
    // Closing steps shared by the maintenance commands.
    void SchliesseTabellenFuerWartung();

    // --- help (Seite01Hilfe.cpp) ---
    void HilfefrDesigner1Click();
    void Handbuch2Click();
    void nachHausetelefonieren1Click();
    void Handbuch1Click();
    void AnregungenFragen1Click();
    void BestellPreisliste1Click();
    void Information1Click();

    // --- own field names, card views, detail tabs, related data (Seite01Karten.cpp, Seite01Verwandte.cpp)
    // --- ApplyFeldnamen, BindKartenansicht, OpenDetailTabellen, ClearEigeneFelder and
    // SyncKartenfelderMitSpalten are defined in Seite01Karten.cpp as well.
    bool OpenFeldnamenTabellen(const QString& datei);
    void CloseFeldnamenTabellen();
    bool CreateFeldnamenEintrag(const QString& datei);
    void SyncKartenfeldSichtbarkeit(); // field in AuswahlKurz, visibility in HilfsFlag
    // Card edit DBAdvEdit<nummer> (1 .. 69), its label and the field it shows (empty: none).
    QLineEdit* kartenEdit(int nummer) const;
    QLabel* kartenLabel(int nummer) const;
    QString kartenFeld(int nummer) const;
    // Shows the current rows of the bound data sets in the card edits, stamps, flags and memos.
    void aktualisiereKarten();
    void agesbersichtseinstellung1Click();
    void Kontaktdaten1Click();
    void Dokumentdaten1Click();
    void Wiedervorlagedaten1Click();
    struct KartenBindung {
        QWidget* widget = nullptr; // QLineEdit, QTextEdit or QCheckBox
        QLabel* label = nullptr;
        QString quelle; // component of data module 1 (empty: not bound)
        QString feld;   // empty: shows nothing
    };
    QList<KartenBindung> m_karten; // DBAdvEdit1 .. DBAdvEdit69 first, then stamps, flags and memos
    QList<QPointer<QWidget>> m_kartenNavigatoren; // cxDBNavigator1 .. 3
    // Walks over many rows (loops over the list) refresh the cards once, when the events are handled.
    void planeKartenAktualisierung();
    bool m_kartenGeplant = false;

    // --- command enabling (Seite01Menues.cpp) ---
    void EnableMenues() override;
    void EnableDateiBefehle(bool on);
    void EnableAdressBefehle(bool on);
    void EnableAnmeldeBefehle();

    // --- list, letter bar, views, sorting, search menu, view options (Seite01Liste.cpp, Seite01Ansicht.cpp)
    // ---
    bool RunListenAbfrage(const QString& datei, const QString& ordnung);
    void ReloadListe(const QString& datei, int sortCode = 0,
                     const QString& buchstabe = QStringLiteral("Alle"));
    void RefreshSeite();
    void FilterBuchstabe(int code, const QString& buchstabe);
    bool FindSortierteSpalte();
    void RunBuchstabenFilter(const QString& datei, const QString& spalte, const QString& buchstabe);
    void MarkBuchstabe(int code);
    void FilterKennzeichen(const QString& datei, const QString& feld, bool wert);
    void RunKennzeichenAbfrage(const QString& datei, const QString& feld, bool wert);
    void FilterDatumsbereich(int code, const QString& caption);
    void Button1Click();
    void SortListeAufsteigend(const QString& feld);
    void SortListe(const QString& feld, bool absteigend);
    void SortSuchergebnis(const QString& feld, bool absteigend);
    void Sortierungzurcksetzen1Click();
    void Buchstabenleiste1Click();
    void FSuchLeiste1Click();
    bool RunSQLEingabe(const QString& sql);
    void SWSuchAWertVg1Click();
    void SWSuchBWertVg1Click();
    void SWZeigBearb1Click();
    void HintergrundfarbeListendarstellung1Click();
    void Buchstabenleistezeigen1Click();
    void PMSuchleiste1Click();
    void SWZDLeiste1Click();
    void SWTerEr1Click();
    void SpeedButton18Click();
    // The statement the list shows (without the grid's column sort) and its bound values.
    QString listenSql() const;
    QVariantMap listenParameter() const;
    QMenu* PopupMenu1 = nullptr;

private:
    void buildBuchstabenleiste(QWidget* panel);
    void buildListenBefehle();
    void bindeListe();
    void listenSortierungGeklickt(const QString& feld, int richtung);
    bool fuehreListeAus(const QString& sql, const QVariantMap& parameter);
    void sortiere(const QString& feld, bool absteigend);
    bool setzeStamm2Schalter(const char* feld);
    QString m_ansichtSql; // the view's statement without the grid's column sort
    QVariantMap m_ansichtParameter;
    QString m_ausgefuehrtSql; // the statement last put on the list by these routines
public:
    // --- turnover and birthday work tables (Seite01Statistik.cpp) ---
    void Umsatzdaten1Click();
    bool BuildUmsatzEinzeln();
    bool BuildUmsatzGesamt();
    bool BuildUmsatzNachDatum();
    bool BuildUmsatzNachText();
    void Geburtstagsliste1Click();
    bool ChooseGeburtsmonat();
    bool FindGeburtstage();
    void BuildGeburtstagsliste();

    // Menu item, sub menu or speed button by its name, or null.
    QAction* action(const QString& name) const;
    // The commands of the window (menus, tool bar, popup menu) from the command tables.
    befehle::Befehlstabelle& befehle() { return *m_befehle; }
    Datenbanken& datenbanken() { return m_db; }

    // AdressDateiHost
    QWidget* dialogOwner() override { return this; }
    bool HasZugriffsrecht(int recht) override;
    void Repaint() override { repaint(); }
    // PfadeHost
    int andereArbeitsplaetze() override { return m_db.andereArbeitsplaetze(); }
    QWidget* pfadFenster() override { return this; }

    // Names of the steps the start sequence and the shutdown ran, in order (for tests and diagnosis).
    const QStringList& schritte() const { return m_schritte; }
    void clearSchritte() { m_schritte.clear(); }
    // Exit code when the data check ended the program, else -1.
    int programmEnde() const { return m_programmEnde; }
    // The start sequence stopped early; nothing may use data module 1 until the next run.
    bool gestoppt() const { return m_gestoppt; }

    // Opens a document or address through the desktop; tests replace it.
    static std::function<bool(const QUrl&)>& shellOpen();
    // Names the application before the first window; window titles stay exactly as the windows set them.
    static void richteAnwendungEin();

    // --- widgets under their names ---
    QTabWidget* cxPageControl1 = nullptr;
    grid::DataGrid* DBGrid1 = nullptr;             // the address list
    grid::GridView* DBGrid1DBTableView1 = nullptr; // its table view
    QTabWidget* cxPageControl2 = nullptr;
    QWidget* Panel3 = nullptr; // letter bar
    QWidget* Panel7 = nullptr; // extra-data panel with the detail tabs
    QLabel* LogoImage1 = nullptr;
    QLineEdit* cxDBTextEdit74 = nullptr;      // logged-in editor
    QTextEdit* cxDBMemo2 = nullptr;           // note of the current address
    QTableView* cxGridDBTableView1 = nullptr; // documents
    QTableView* cxGridDBTableView2 = nullptr; // contacts
    QTableView* cxGridDBTableView3 = nullptr; // contact persons
    QList<QLineEdit*> eigeneFelder;           // DBAdvEdit46 .. DBAdvEdit69
    QList<QLabel*> eigeneLabels;
    QLabel* statusDatei = nullptr;
    QLabel* statusAnzahl = nullptr;
    QTimer Timer1, Timer2;

    // The window's own cursors: the general table and the appointments table.
    db::Table tblTable1;
    db::Table tblAlarm2;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildFenster();
    void buildBefehle();
    QWidget* buildKartenansicht(int nummer);
    QWidget* buildDetailTabs();
    // The last steps only: a session of many opens and closes does not keep them all.
    void schritt(const QString& name) {
        if (m_schritte.size() >= 1000) m_schritte.remove(0, 500);
        m_schritte << name;
    }
    bool dm1Bereit() const;
    void beendeProgramm(int exitCode);
    void setListenModellLeer();
    void richteDetailModelleEin();
    void updateStatus();
    void setCaption(const QString& caption);
    QString einstellung(const char* field);
    void setDetailTabSichtbar(const QString& tab, bool sichtbar);

    Datenbanken m_db;
    // Data module 1 lives from the start sequence to the shutdown; it goes before the databases.
    Datenmodul1Besitzer m_dm1;
    befehle::Befehlstabelle* m_befehle = nullptr;
    QHash<QString, QWidget*> m_detailSeiten;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_bearbeiterFeld; // label and field of the logged-in editor on the tool bar
    QStringList m_schritte;
    bool m_aktiviert = false;       // the start ran or is queued: a later first show starts nothing
    bool m_startAusstehend = false; // the start queued by the first show has not run yet
    bool m_gestoppt = false;
    bool m_beendet = false; // shutdown ran
    bool m_schliessenErlaubt = false;
    int m_programmEnde = -1;
};

extern TSeite01* Seite01;
