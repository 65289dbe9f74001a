#pragma once
// The main window: address list frame, menus, tool bar, start sequence and shutdown.
// Its methods are spread over several files by concern:
//   Seite01.cpp          construction, widgets, window events
//   Seite01Menues.cpp    menus, tool bar, command enabling
//   Seite01Start.cpp     start sequence and working tables
//   Seite01Ende.cpp      shutdown, quit question
//   Seite01Datei.cpp     opening and closing address files, File menu commands
//   Seite01Wartung.cpp   maintenance commands that close everything and start again
//   Seite01Hilfe.cpp     Help menu and information window
#include "core/AdressDatei.h"
#include "core/Datenbanken.h"
#include "core/Pfade.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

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
    void MDBeAn1Click();

    // --- shutdown and quit (Seite01Ende.cpp) ---
    void FormClose();
    void SaveListenLayout() override;
    void SaveDetailLayouts();
    void BeendenHook(int lfdnr);
    void ResetAnmeldung();
    void Ende1Click();
    void FrageProgrammEnde();

    // --- address files (Seite01Datei.cpp) ---
    void OpenAdressDatei(const QString& datei) override;
    void CloseAdressDatei() override;
    bool CheckDateiVorhanden(const QString& alias, const QString& tabelle);
    void SaveLetzteDatei(const QString& datei);
    void RestoreListenLayout() override;
    void ApplyFeldnamen(const QString& datei);
    void BindKartenansicht();
    void OpenDetailTabellen(const QString& datei);
    void ClearEigeneFelder() override;
    void ShowAlleSpalten(const QString& datei, bool flag) override;
    void ffnen1Click();
    void SpeedButton1Click();
    void MDSchliess1Click();
    void Neu1Click();
    void Lschen1Click();
    void MDLeeren1Click();
    void Umbenennen1Click();
    void MDSetPfad1Click();
    void Stammdaten1Click();

    // --- maintenance (Seite01Wartung.cpp) ---
    void MDPrint1Click();
    void eMailcenter1Click();
    void Datenimport1Click();
    void Datenexport1Click();
    void DatenexportaktuelleDatei1Click();
    void MDDAbgleich1Click();
    void Datenbankenkopieren1Click();
    void Reorganisieren1Click();
    void Datensicherung1Click();
    void Datenrcksicherung1Click();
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

    // --- command enabling (Seite01Menues.cpp) ---
    void EnableMenues() override;
    void EnableDateiBefehle(bool on);
    void EnableAdressBefehle(bool on);
    void EnableAnmeldeBefehle();

    // Menu item, sub menu or speed button by its name, or null.
    QAction* action(const QString& name) const;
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

    // --- widgets under their names ---
    QTabWidget* cxPageControl1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* DBGrid1DBTableView1 = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    QWidget* Panel3 = nullptr; // letter bar
    QWidget* Panel7 = nullptr; // extra-data panel with the detail tabs
    QLabel* LogoImage1 = nullptr;
    QLineEdit* cxDBTextEdit74 = nullptr; // logged-in editor
    QTextEdit* cxDBMemo2 = nullptr;       // note of the current address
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
    void buildMenues();
    void buildToolBar();
    QWidget* buildKartenansicht(int nummer);
    QWidget* buildDetailTabs();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, void (TSeite01::*handler)(),
                     const QKeySequence& key = {}, bool visible = true);
    QMenu* addSubMenu(QMenu* menu, const QString& name, const QString& caption);
    void setBefehl(const QString& name, bool on);
    void schritt(const QString& name) { m_schritte << name; }
    bool dm1Bereit() const;
    void beendeProgramm(int exitCode);
    void setListenModellLeer();
    void updateStatus();
    void setCaption(const QString& caption);
    QString einstellung(const char* field);
    void setDetailTabSichtbar(const QString& tab, bool sichtbar);

    Datenbanken m_db;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QWidget*> m_detailSeiten;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_bearbeiterFeld; // label and field of the logged-in editor on the tool bar
    QStringList m_schritte;
    bool m_aktiviert = false;
    bool m_gestoppt = false;
    bool m_beendet = false;      // shutdown ran
    bool m_schliessenErlaubt = false;
    int m_programmEnde = -1;
};

extern TSeite01* Seite01;
