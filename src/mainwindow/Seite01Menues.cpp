// Menus, tool bar and command enabling of the main window.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/Shared.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// Commands whose windows are not built yet have no handler; they stay visible and inactive.
const char* kGebaut = "bvGebaut";
} // namespace

QAction* TSeite01::addItem(QMenu* menu, const QString& name, const QString& caption,
                           void (TSeite01::*handler)(), const QKeySequence& key, bool visible) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setVisible(visible);
    a->setProperty(kGebaut, handler != nullptr);
    if (handler)
        connect(a, &QAction::triggered, this, handler);
    else
        a->setEnabled(false);
    m_actions.insert(name, a);
    return a;
}

QMenu* TSeite01::addSubMenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* m = menu->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m->menuAction()->setProperty(kGebaut, true);
    m_actions.insert(name, m->menuAction());
    return m;
}

QAction* TSeite01::action(const QString& name) const {
    return m_actions.value(name);
}

void TSeite01::buildMenues() {
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));
    auto hauptMenue = [&](const QString& name, const QString& caption) {
        QMenu* m = mb->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m->menuAction()->setProperty(kGebaut, true);
        m_actions.insert(name, m->menuAction());
        return m;
    };
    using S = TSeite01;
    const auto K = [](const char* k) { return QKeySequence(QString::fromLatin1(k)); };

    // File
    QMenu* datei = hauptMenue(QStringLiteral("MDatei1"), QStringLiteral("&Datei"));
    addItem(datei, "ffnen1", "&Öffnen...", &S::ffnen1Click, K("Ctrl+O"));
    addItem(datei, "MDSchliess1", "Schlie&ßen", &S::MDSchliess1Click);
    addItem(datei, "Neu1", "&Neu...", &S::Neu1Click);
    addItem(datei, "Lschen1", "&Löschen...", nullptr);
    addItem(datei, "MDLeeren1", "L&eeren...", &S::MDLeeren1Click);
    addItem(datei, "Umbenennen1", "&Umbenennen...", nullptr);
    datei->addSeparator();
    addItem(datei, "MDPrint1", "&Druckcenter", nullptr, K("Ctrl+P"));
    addItem(datei, "eMailcenter1", "e&Mailcenter", nullptr, K("Ctrl+M"));
    datei->addSeparator();
    addItem(datei, "Datenimport1", "Daten&import...", nullptr);
    addItem(datei, "Datenexport1", "Datene&xport...", nullptr);
    addItem(datei, "DatenexportaktuelleDatei1", "Datenexp&ort (aktuelle Datei)", nullptr);
    addItem(datei, "MDDAbgleich1", "Datenabgleich...", nullptr);
    datei->addSeparator();
    addItem(datei, "Datenbankenkopieren1", "Datenbanken &kopieren...", nullptr);
    addItem(datei, "Reorganisieren1", "&Reorganisieren...", nullptr);
    addItem(datei, "Datensicherung1", "Da&tensicherung...", nullptr);
    addItem(datei, "Datenrcksicherung1", "Datenrü&cksicherung...", nullptr);
    datei->addSeparator();
    addItem(datei, "MDSetPfad1", "&Pfadeinstellungen...", &S::MDSetPfad1Click);
    addItem(datei, "MDFZurueck1", "Felder in den &Ausgangszustand setzen", nullptr);
    datei->addSeparator();
    addItem(datei, "Ende1", "&Ende", &S::Ende1Click, QKeySequence(Qt::ALT | Qt::Key_Escape));

    // Edit
    QMenu* bearb = hauptMenue(QStringLiteral("MBearbeiten1"), QStringLiteral("&Bearbeiten"));
    addItem(bearb, "neueHauptadresse1", "&neue Hauptadresse", nullptr, K("Ctrl+Ins"));
    addItem(bearb, "MBAdrChange1", "H&auptadresse ändern", nullptr, K("Ctrl+A"));
    addItem(bearb, "MBAdrCopy1", "Ha&upadresse kopieren", nullptr, K("Ctrl+K"));
    addItem(bearb, "MBAdrDel1", "&Hauptadresse löschen...", nullptr, K("Ctrl+Del"));
    addItem(bearb, "allesichtbarenHauptadressenlschen1", "a&lle sichtbaren Hauptadressen löschen...",
            nullptr);
    bearb->addSeparator();
    addItem(bearb, "MBWVL1", "&Wiedervorlage neu/bearbeiten", nullptr, K("F12"));
    addItem(bearb, "MBaktWVLDel1", "a&ktuelle Wiedervorlage löschen", nullptr, K("Ctrl+F12"));
    bearb->addSeparator();
    QMenu* mark = addSubMenu(bearb, "MBMarkieren1", "&Markieren");
    addItem(mark, "Markierenumkehren1", "&Markieren umkehren", nullptr);
    addItem(mark, "alleMarkierungenumkehren1", "a&lle Markierungen umkehren", nullptr, K("Ctrl+F11"));
    addItem(mark, "alleMarkierungenzurcksetzen1", "all&e Markierungen zurücksetzen", nullptr);
    mark->addSeparator();
    addItem(mark, "Serienbriefmarkierungumkehren1", "&Serienbriefmarkierung umkehren", nullptr, K("F10"));
    addItem(mark, "alleSerienbriefmarkierungumkehren1", "alle Se&rienbriefmarkierung umkehren", nullptr,
            K("Ctrl+F10"));
    addItem(mark, "alleSerienbriefmarkierungzurcksetzen1", "alle Ser&ienbriefmarkierung zurücksetzen",
            nullptr, K("Ctrl+F9"));
    addItem(mark, "SerienbriefmarkierungfralleDatenstze1", "Serie&nbriefmarkierung für alle Datensätze",
            nullptr);
    mark->addSeparator();
    addItem(mark, "Sperreumkehren1", "S&perre umkehren", nullptr, K("F7"));
    addItem(mark, "alleSperrenumkehren1", "alle Sperren &umkehren", nullptr, K("Ctrl+F7"));
    addItem(mark, "alleSperrenzurcksetzen1", "alle Sperren &zurücksetzen", nullptr, K("Ctrl+F8"));
    addItem(mark, "alleDatenstzesperren1", "alle Datensätze sperren", nullptr);
    mark->addSeparator();
    addItem(mark, "SerieneMailumkehren1", "Serien-eMail um&kehren", nullptr, K("F6"));
    addItem(mark, "alleSerieneMailumkehren1", "alle Serien-eMail umkehr&hren", nullptr, K("Ctrl+F6"));
    addItem(mark, "alleSerieneMaizurcksetzenl1", "&alle Serien-eMail zurücksetzen", nullptr, K("Ctrl+F5"));
    QMenu* ersetzen = addSubMenu(bearb, "MBFErsetz1", "&Feldinhalt ersetzen");
    addItem(ersetzen, "nachGruppe1", "&nach Gruppe...", nullptr);
    addItem(ersetzen, "Feld1", "&Feld...", nullptr);
    addItem(ersetzen, "Dokumente1", "&Dokumente...", nullptr);
    QMenu* hinzu = addSubMenu(bearb, "MBFHinzu1", "F&eldinhalt hinzufügen");
    addItem(hinzu, "nachGruppe2", "&nach Gruppe...", nullptr);
    addItem(hinzu, "Feld2", "&Feld...", nullptr);
    QMenu* zurueck = addSubMenu(bearb, "MBFZur1", "Feldinhalt &zurücksetzen");
    addItem(zurueck, "nachGruppe3", "&nach Gruppe...", nullptr);
    addItem(zurueck, "Feld3", "&Feld...", nullptr);
    bearb->addSeparator();
    addItem(bearb, "MBADRZwAb1", "in &die Zwischenablage kopieren...", nullptr);
    addItem(bearb, "MBAenderKd1", "Kundennumme&r ändern...", nullptr);
    addItem(bearb, "MBADRlBesu1", "letzter &Besuch ändern...", nullptr);
    QMenu* idc = addSubMenu(bearb, "MBIDC1", "in Da&tei kopieren");
    addItem(idc, "aktuelleAdresse1", "&aktuelle Adresse...", nullptr);
    addItem(idc, "allesichtbarenAdressen1", "a&lle sichtbaren Adressen...", nullptr);
    addItem(idc, "allesichtbarenAdressenohneNebendaten1", "all&e sichtbaren Adressen (ohne Nebendaten)...",
            nullptr);
    QMenu* qd = addSubMenu(bearb, "MBQDUebertragen1", "na&ch Kalvors Quiddo übertagen");
    addItem(qd, "aktuelleAdressen1", "&aktuelle Adresse...", nullptr);
    addItem(qd, "allesichtbarenAdressen2", "a&lle sichtbaren Adressen...", nullptr);
    bearb->addSeparator();
    QMenu* fon = addSubMenu(bearb, "MBTelefon1", "Telef&onnummer wählen");
    addItem(fon, "Fon11", "&Fon 1", nullptr);
    addItem(fon, "Fon21", "F&on 2", nullptr);
    addItem(fon, "Mobil11", "&Mobil 1", nullptr);
    addItem(fon, "Mobil21", "Mo&bil 2", nullptr);
    QMenu* mail = addSubMenu(bearb, "MBeMail1", "eMail an eMail-Adre&sse schicken");
    addItem(mail, "eMail11", "&eMail 1", nullptr);
    addItem(mail, "eMail21", "e&Mail 2", nullptr);
    QMenu* web = addSubMenu(bearb, "MBInternet1", "&Internetseite aufrufen");
    addItem(web, "Internet11", "&Internet 1", nullptr);
    addItem(web, "Internet21", "I&nternet 2", nullptr);
    bearb->addSeparator();
    addItem(bearb, "NebenSync1", "Nebendateien s&ynchronisieren", nullptr);
    QMenu* kdel = addSubMenu(bearb, "MBKontDel1", "Kontaktdaten löschen");
    addItem(kdel, "KDelaktuelleAdresse1", "aktuelle Adresse", nullptr);
    addItem(kdel, "DelAlleKont1", "alle sichtbaren Adressen", nullptr);
    addItem(kdel, "DelAlleMarkKont1", "alle markierte Adressen", nullptr);
    QMenu* div = addSubMenu(bearb, "MBDiverses1", "Di&verses");
    addItem(div, "FeldNotizfrallesichtbarenAdressenzurcksetzen1",
            "&Feld Notiz für alle sichtbaren Adressen zurücksetzen...", nullptr);
    addItem(div, "FeldSonstigesfrallesichbarenAdressenzurcksetzen1",
            "F&eld Sonstiges für alle sichbaren Adressen zurücksetzen...", nullptr);
    addItem(div, "SereineMailfralleAnsprechpartnersetzen1",
            "&Serein-eMail für alle Ansprechpartner setzen...", nullptr);
    addItem(div, "SerienbrieffralleAnsprechpartnersetzen1", "Se&rienbrief für alle Ansprechpartner setzen...",
            nullptr);
    addItem(div, "laufendeNummersetzen1", "laufende Nummer setzen...", nullptr);
    addItem(div, "ermindateizurcksetzen1", "&Termindatei zurücksetzen...", nullptr, {}, false);
    addItem(div, "ermindateibereinigen1", "Termindatei bereinigen", nullptr, {}, false);
    addItem(div, "MBDTermLfdnr1", "Termindatei, Lfdnr erhöhen", nullptr, {}, false);

    // View
    QMenu* ansicht = hauptMenue(QStringLiteral("MAnsicht1"), QStringLiteral("&Ansicht"));
    const char* const flagMenues[][6] = {
        {"Markierung1", "&Markierung", "allemarkierten1", "allenichtmarkierten1", "", ""},
        {"Serienbrief1", "&Serienbrief", "aallemarkierten1", "allenichtmarkierten2", "", ""},
        {"SerieneMail1", "S&erien-eMail", "allemarkierten2", "allenichtmarkierten3", "", ""},
        {"Sperre1", "S&perre", "allemarkierten3", "allenichtmarkierten4", "", ""}};
    for (const auto& f : flagMenues) {
        QMenu* sub = addSubMenu(ansicht, QLatin1String(f[0]), QString::fromUtf8(f[1]));
        addItem(sub, QLatin1String(f[2]), QStringLiteral("&alle markierten"), nullptr);
        addItem(sub, QLatin1String(f[3]), QStringLiteral("a&lle nicht markierten"), nullptr);
    }
    ansicht->addSeparator();
    addItem(ansicht, "Wiedervorlage1", "&Wiedervorlage...", nullptr);
    addItem(ansicht, "erfasstam1", "e&rfasst am...", nullptr);
    addItem(ansicht, "gendertam1", "&geändert am...", nullptr);
    ansicht->addSeparator();
    addItem(ansicht, "Sortierungzurcksetzen1", "Sortierung &zurücksetzen", nullptr);
    addItem(ansicht, "Buchstabenleiste1", "Bu&chstabenleiste", nullptr)->setCheckable(true);
    addItem(ansicht, "FSuchLeiste1", "Suchleiste zeigen", nullptr)->setCheckable(true);
    ansicht->addSeparator();
    addItem(ansicht, "agesbersicht1", "&Tagesübersicht...", nullptr);
    addItem(ansicht, "agesbersichtseinstellung1", "Tagesübersichtseinstellung", nullptr);
    addItem(ansicht, "UmsatzfrdieaktuelleAdresse1", "Ums&atz für die aktuelle Adresse...", nullptr, {},
            false);
    addItem(ansicht, "AnsprechpartnerfrdieaktuelleAdresse1", "A&nsprechpartner für die aktuelle Adresse...",
            nullptr, {}, false);
    addItem(ansicht, "NebenadressefrdieaktuelleAdresse1", "Ne&benadresse für die aktuelle Adresse...",
            nullptr);
    addItem(ansicht, "Kontaktdaten1", "&Kontaktdaten...", nullptr);
    addItem(ansicht, "Dokumentdaten1", "&Dokumentdaten...", nullptr);
    addItem(ansicht, "ermindaten1", "Term&indaten...", nullptr, {}, false);
    addItem(ansicht, "Wiedervorlagedaten1", "Wieder&vorlagedaten", nullptr);
    addItem(ansicht, "Umsatzdaten1", "&Umsatzdaten...", nullptr, {}, false);
    addItem(ansicht, "Geburtstagsliste1", "Geburtstags&liste...", nullptr);

    // Search
    QMenu* suchen = hauptMenue(QStringLiteral("MSuchen1"), QStringLiteral("&Suchen"));
    addItem(suchen, "Suche1", "S&uche...", nullptr, K("Ctrl+U"));
    addItem(suchen, "SucheinverschiedenenFeldern1", "&Suche in verschiedenen Feldern...", nullptr,
            K("Ctrl+S"));
    addItem(suchen, "SuchenachDatum1", "Suche nach &Datum...", nullptr);
    QMenu* nachBearb = addSubMenu(suchen, "SuchenachBearbeiter1", "Suche nach &Bearbeiter");
    addItem(nachBearb, "erfasstvon1", "&erfasst von", nullptr);
    addItem(nachBearb, "gendertvon1", "&geändert von...", nullptr);
    addItem(suchen, "SuchenachKundennummer1", "Su&che nach Kundennummer...", nullptr, K("Ctrl+X"));
    addItem(suchen, "globaleSuche1", "&globale Suche...", nullptr);
    suchen->addSeparator();
    addItem(suchen, "Filter1", "&Filter...", nullptr, K("Ctrl+F"));
    addItem(suchen, "SQlEingabe1", "S&QL Eingabe", nullptr, K("Ctrl+Q"));
    suchen->addSeparator();
    addItem(suchen, "DoppelteAdressen1", "do&ppelte Adressen", nullptr, K("Ctrl+E"));

    // Misc
    QMenu* extras = hauptMenue(QStringLiteral("MExtras1"), QStringLiteral("&Diverses"));
    addItem(extras, "MDBeAn1", "Bearbeiter a&nmelden...", nullptr);
    addItem(extras, "MDBeAb1", "&Bearbeiter abmelden...", nullptr);
    extras->addSeparator();
    addItem(extras, "Stammdaten1", "&Stammdaten...", &S::Stammdaten1Click);
    QMenu* vorgabe = addSubMenu(extras, "MDVorgabe1", "&Vorgabe");
    addItem(vorgabe, "NeuanlageAdresse1", "&Neuanlage Adresse...", nullptr);
    addItem(vorgabe, "Kopieren1", "&Kopieren...", nullptr);
    addItem(extras, "eMailEinstellungen1", "&eMail-Einstellungen...", nullptr);
    addItem(extras, "DivMenBearbeiter1", "Be&arbeiter...", nullptr);
    addItem(extras, "MDZugriffsrechte1", "&Zugriffsrechte...", nullptr);
    addItem(extras, "PlzOrte1", "&Plz/Orte...", nullptr);
    extras->addSeparator();
    addItem(extras, "erminverwaltung1", "&Terminverwaltung...", nullptr, K("Ctrl+T"));
    addItem(extras, "MDivTermRes1", "Ressourcenverwaltung für Termine", nullptr);
    addItem(extras, "Aufgabenverwaltung1", "Auf&gabenverwaltung...", nullptr);
    addItem(extras, "DivMenStunden1", "Stundenverwaltung", nullptr);

    // Help
    QMenu* hilfe = hauptMenue(QStringLiteral("MHilfe1"), QStringLiteral("&Hilfe"));
    addItem(hilfe, "HilfefrDesigner1", "Hilfe für &Designer", &S::HilfefrDesigner1Click);
    hilfe->addSeparator();
    addItem(hilfe, "Handbuch2", "&Handbuch", &S::Handbuch2Click);
    addItem(hilfe, "nachHausetelefonieren1", "nach Hause &telefonieren", &S::nachHausetelefonieren1Click, {},
            false);
    addItem(hilfe, "Handbuch1", "Belvana's &Zuhause", &S::Handbuch1Click);
    addItem(hilfe, "AnregungenFragen1", "&Anregungen/Fragen", &S::AnregungenFragen1Click);
    addItem(hilfe, "BestellPreisliste1", "Bestell-/Preisliste", &S::BestellPreisliste1Click, {}, false);
    hilfe->addSeparator();
    addItem(hilfe, "Information1", "&Info", &S::Information1Click);
}

void TSeite01::buildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("Symbolleiste"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto knopf = [&](const QString& name, const QString& icon, const QString& hint,
                     void (TSeite01::*handler)()) {
        QAction* a = m_toolBar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setProperty(kGebaut, handler != nullptr);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        else
            a->setEnabled(false);
        m_actions.insert(name, a);
        return a;
    };
    using S = TSeite01;
    knopf("SpeedButton1", "oeffnen", "Datei öffnen", &S::SpeedButton1Click);
    m_toolBar->addSeparator();
    knopf("SpBtnNew1", "neu", "neue Adresse anlegen", nullptr);
    knopf("SpBtnEdit1", "aendern", "aktuelle Adresse ändern", nullptr);
    knopf("SpBtnDel1", "loeschen", "aktuelle Adresse löschen", nullptr);
    m_toolBar->addSeparator();
    knopf("SpBtnSuch1", "suchen", "Suchen", nullptr);
    knopf("SpBtnFilter1", "filter", "Filter", nullptr);
    knopf("SpBtnSQL1", "sql", "SQL Eingabe", nullptr);
    knopf("SpBtnWVl1", "wiedervorlage", "Wiedervorlage", nullptr);
    m_toolBar->addSeparator();
    knopf("SpBtnAnsprechP1", "ansprechpartner", "Ansprechpartner der aktuellen Adresse", nullptr);
    knopf("SpBtnNebenAdr1", "nebenadresse", "Nebenadresse der aktuellen Adresse", nullptr);
    m_toolBar->addSeparator();
    knopf("SpBtnPrint1", "drucken", "zum Druckcenter", nullptr);
    knopf("SpBtneMail1", "email", "zum eMail-Center", nullptr);
    m_toolBar->addSeparator();
    knopf("SpBtnTermin1", "termine", "zur Terminverwaltung", nullptr);
    knopf("SpBtnAufgaben1", "aufgaben", "zur Aufgabenverwaltung", nullptr);
    knopf("SpBtnStunden1", "stunden", "Stundenverwaltung", nullptr);
    m_toolBar->addSeparator();
    knopf("SpBtnBeArbAn1", "anmelden", "Bearbeiter anmelden", nullptr);
    knopf("SpBtnBeArbAb1", "abmelden", "Bearbeiter abmelden", nullptr);
    knopf("SpeedButton18", "vollansicht", "volle Listenansicht, ein/aus", nullptr);
    m_toolBar->addSeparator();
    QAction* alle = knopf("Button1", "alle", "alle Adressen zeigen", nullptr);
    alle->setText(QStringLiteral("Alle zeigen"));
    if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(alle)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addSeparator();
    auto* bearbLabel = new QLabel(QStringLiteral(" aktiver Bearbeiter "));
    m_bearbeiterFeld << m_toolBar->addWidget(bearbLabel);
    cxDBTextEdit74 = new QLineEdit;
    cxDBTextEdit74->setObjectName(QStringLiteral("cxDBTextEdit74"));
    cxDBTextEdit74->setReadOnly(true);
    cxDBTextEdit74->setFixedWidth(140);
    cxDBTextEdit74->setFocusPolicy(Qt::NoFocus);
    m_bearbeiterFeld << m_toolBar->addWidget(cxDBTextEdit74);
    auto* abstand = new QWidget;
    abstand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(abstand);
    LogoImage1 = new QLabel;
    LogoImage1->setObjectName(QStringLiteral("LogoImage1"));
    LogoImage1->setMaximumHeight(32);
    LogoImage1->setVisible(false);
    m_toolBar->addWidget(LogoImage1);
    knopf("SpBtnHilfe1", "hilfe", "Handbuch", &S::Handbuch2Click);
    knopf("SpBtnEnde1", "ende", "Ende", &S::Ende1Click);
}

void TSeite01::setBefehl(const QString& name, bool on) {
    QAction* a = m_actions.value(name);
    if (!a) return;
    // A command whose window is not built yet stays inactive.
    a->setEnabled(on && a->property(kGebaut).toBool());
}

void TSeite01::EnableMenues() {
    if (!DateiOffen) {
        EnableDateiBefehle(false);
        updateStatus();
        return;
    }
    EnableDateiBefehle(true);
    int anzahl = 0;
    if (DM1 && DM1->tblQAdresse1.active()) anzahl = DM1->tblQAdresse1.recordCount();
    ListeNichtLeer = anzahl >= 1;
    ListeNichtLeer2 = anzahl >= 1;
    AnzahlAdressen = anzahl;
    EnableAdressBefehle(ListeNichtLeer);
    updateStatus();
}

void TSeite01::EnableDateiBefehle(bool on) {
    for (const char* name :
         {"MDPrint1",     "MDSchliess1",     "MDLeeren1",     "MDSetPfad1",   "MDFZurueck1", "MBAdrDel1",
          "MBAdrChange1", "MBAdrCopy1",      "MBMarkieren1",  "MBWVL1",       "MBFErsetz1",  "MBaktWVLDel1",
          "MBFHinzu1",    "MBFZur1",         "MBADRZwAb1",    "MBAenderKd1",  "MBIDC1",      "MDDAbgleich1",
          "MBADRlBesu1",  "MAnsicht1",       "MSuchen1",      "MExtras1",     "SpBtnPrint1", "SpBtneMail1",
          "SpBtnEdit1",   "SpBtnDel1",       "SpBtnSuch1",    "SpBtnFilter1", "SpBtnSQL1",   "SpBtnWVl1",
          "SpBtnNew1",    "SpBtnAnsprechP1", "SpBtnNebenAdr1"})
        setBefehl(QLatin1String(name), on);
}

void TSeite01::EnableAdressBefehle(bool on) {
    for (const char* name :
         {"MDPrint1",     "MDFZurueck1", "MBAdrDel1",       "MBAdrChange1",  "MBAdrCopy1",
          "MBMarkieren1", "MBFErsetz1",  "MBFHinzu1",       "MBFZur1",       "MBADRZwAb1",
          "MBAenderKd1",  "MBIDC1",      "MDDAbgleich1",    "MBADRlBesu1",   "MBQDUebertragen1",
          "SpBtneMail1",  "SpBtnEdit1",  "SpBtnDel1",       "SpBtnSuch1",    "SpBtnFilter1",
          "SpBtnSQL1",    "SpBtnWVl1",   "SpBtnAnsprechP1", "SpBtnNebenAdr1"})
        setBefehl(QLatin1String(name), on);
    setBefehl(QStringLiteral("SpBtnNew1"), true);
    EnableAnmeldeBefehle();
    setBefehl(QStringLiteral("MAnsicht1"), on);
    setBefehl(QStringLiteral("MSuchen1"), on);
}

void TSeite01::EnableAnmeldeBefehle() {
    bool vor = false;
    if (dm1Bereit() && DM1->tblPro1.active()) {
        try {
            DM1->tblPro1.first();
            vor = DM1->tblPro1.fieldByName(QStringLiteral("PwVor")).asBoolean();
        } catch (const db::Error&) {
        }
    }
    setBefehl(QStringLiteral("MDBeAn1"), !vor);
    setBefehl(QStringLiteral("SpBtnBeArbAn1"), !vor);
    setBefehl(QStringLiteral("MDBeAb1"), vor);
    setBefehl(QStringLiteral("SpBtnBeArbAb1"), vor);
}
