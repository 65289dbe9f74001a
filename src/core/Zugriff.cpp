#include "Zugriff.h"
#include "Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

const QList<Zugriffsrecht>& Zugriffsrechte() {
    static const QList<Zugriffsrecht> rechte = {
        {1, "bBHN", "Bearbeiten", "neue Hauptadresse"},
        {2, "bBHL", "Bearbeiten", "Hauptadresse löschen"},
        {3, "bBHA", "Bearbeiten", "Hauptadresse ändern"},
        {4, "bBHK", "Bearbeiten", "Hauptadresse kopieren"},
        {5, "bASHL", "Bearbeiten", "alle sichtbaren Hauptadressen löschen"},
        {6, "bIDZK", "Bearbeiten", "in die Zwischenablage kopieren"},
        {7, "bBWVL", "Bearbeiten", "Wiedervorlage"},
        {8, "bBMARK", "Bearbeiten", "Markieren"},
        {9, "bBFER", "Bearbeiten", "Feldinhalt ersetzen"},
        {10, "bBFHI", "Bearbeiten", "Feldinhalt hinzufügen"},
        {11, "bBFZU", "Bearbeiten", "Feldinhalt zurücksetzen"},
        {12, "bBKDA", "Bearbeiten", "Kundennummer ändern"},
        {13, "bBTELW", "Bearbeiten", "Telefonnummer wählen"},
        {14, "bBMAILS", "Bearbeiten", "eMail an eMail-Adresse schicken"},
        {15, "bBINTERA", "Bearbeiten", "Internetseite aufrufen"},
        {16, "bBNESY", "Bearbeiten", "Nebendateien synchronisieren"},
        {17, "bAMARK", "Ansicht", "Markierung"},
        {18, "bASBRIEF", "Ansicht", "Serienbrief"},
        {19, "bASEMAIL", "Ansicht", "Serien-eMail"},
        {20, "bASPERRE", "Ansicht", "Sperre"},
        {21, "bAWVL", "Ansicht", "Wiedervorlage"},
        {22, "bAEAM", "Ansicht", "erfasst am"},
        {23, "bAGAM", "Ansicht", "geändert am"},
        {24, "bAKDAT", "Ansicht", "Kontaktdaten"},
        {25, "bADDAT", "Ansicht", "Dokumentdaten"},
        {26, "bATDAT", "Ansicht", "Termindaten"},
        {27, "bAWVLD", "Ansicht", "Wiedervorlagedaten"},
        {28, "bAGEBL", "Ansicht", "Geburtstagsliste"},
        {29, "bALS", "Ansicht", "Listenansicht speichern"},
        {30, "bALZ", "Ansicht", "Listenansicht zurücksetzen"},
        {31, "bALOG", "Ansicht", "Logdaten"},
        {32, "bABUCHL", "Ansicht", "Buchstabenleiste"},
        {33, "bDCD", "Druckcenter", "Drucken"},
        {34, "bDCV", "Druckcenter", "Druckvorschau"},
        {35, "bDCN", "Druckcenter", "neue Druckvorlage anlegen"},
        {36, "bDCA", "Druckcenter", "Druckvorlage ändern"},
        {37, "bDCL", "Druckcenter", "Druckvorlage löschen"},
        {38, "bEMS", "Datei", "eMailcenter"},
        {39, "bEMV", "", ""},
        {40, "bEMN", "", ""},
        {41, "bEMA", "", ""},
        {42, "bEML", "", ""},
        {43, "bDO", "Datei", "Öffnen"},
        {44, "bDS", "Datei", "Schließen"},
        {45, "bDN", "Datei", "Neu"},
        {46, "bDL", "Datei", "Löschen"},
        {47, "bDLE", "Datei", "Leeren"},
        {48, "bDU", "Datei", "Umbenennen"},
        {49, "bDP", "Datei", "Pfadeinstellungen"},
        {50, "bDFA", "Datei", "eigene Feldnamen ändern"},
        {51, "bDFV", "Datei", "Felder verschieben"},
        {52, "bDFZ", "Datei", "Felder in den Ausgangszustand setzen"},
        {53, "bDIMP", "Datei", "Datenimport"},
        {54, "bDEXP", "Datei", "Datenexport"},
        {55, "bDEXPA", "Datei", "Datenexport (aktuelle Datei)"},
        {56, "bSSU", "Suchen", "Suche"},
        {57, "bSSV", "Suchen", "Suche in verschiedenen Feldern"},
        {58, "bSND", "Suchen", "Suche nach Datum"},
        {59, "bSNB", "Suchen", "Suche nach Bearbeiter"},
        {60, "bSFI", "Suchen", "Filter"},
        {61, "bSDA", "Suchen", "doppelte Adressen"},
        {62, "bDIV", "Diverses", "Vorgabe"},
        {63, "bDIS", "Diverses", "Stammdaten"},
        {64, "bDIB", "Diverses", "Bearbeiter"},
        {65, "bDIZ", "Diverses", "Zugriffsrechte"},
        {66, "bDIT", "Diverses", "Terminverwaltung"},
        {67, "bBIDK", "Bearbeiten", "in Datei kopieren"},
        {68, "bSQE", "Suchen", "SQL-Eingabe"},
        {69, "bDAG", "Datei", "Datenabgleich"},
        {70, "bCDB", "Datei", "Datenbanken kopieren"},
        {71, "bROG", "Datei", "Reorganisation"},
        {72, "bDAS", "Datei", "Datensicherung"},
        {73, "bREST", "Datei", "Datenrücksicherung"},
        {74, "bQd1", "Bearbeiten", "nach Kalvors Quiddo V11.11 übertragen"},
        {75, "bTAG", "Ansicht", "Tagesübersicht"},
        {76, "bSKD", "Suchen", "Suche nach Kundennummer"},
        {77, "bAgV", "Diverses", "Aufgabenverwaltung"},
        {78, "bWFZ", "Datei", "welche Felder zeigen"},
        {100, "bNotiz", "Nebendaten", "Notiz"},
        {101, "bDoku", "Nebendaten", "Dokumente"},
        {102, "bKont", "Nebendaten", "Kontakte"},
        {103, "bNeben", "Nebendaten", "Nebenadresse"},
        {104, "bAnsp", "Nebendaten", "Ansprechpartner"},
        {105, "bUms", "Nebendaten", "Umsatz"},
    };
    return rechte;
}

QString ZugriffsrechtFeld(quint16 nummer) {
    for (const Zugriffsrecht& r : Zugriffsrechte())
        if (r.nummer == nummer) return QString::fromLatin1(r.feld);
    return {};
}

bool HasZugriffsrecht(db::Table& anmeldung, db::Table& rechte, quint16 nummer, bool meldung) {
    if (!anmeldung.active()) return false;
    anmeldung.first();
    // An empty log-in record reads PwVor false: nobody is logged in.
    if (anmeldung.eof() || !anmeldung.fieldByName(QStringLiteral("PwVor")).asBoolean()) return true;
    const QString bearbeiter = anmeldung.fieldByName(QStringLiteral("PName")).asString();

    rechte.first();
    if (!LocateFeldwert(rechte, QStringLiteral("Bearbeiter"), bearbeiter, false, 0)) return false;

    const QString feld = ZugriffsrechtFeld(nummer);
    const bool erlaubt = !feld.isEmpty() && rechte.fieldByName(feld).asBoolean();
    if (!erlaubt && meldung)
        ui::MessageDlg(QStringLiteral("Zugriff ist nicht erlaubt!"), ui::MsgType::Information, ui::mbOk);
    return erlaubt;
}
