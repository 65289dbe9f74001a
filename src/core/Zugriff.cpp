/*
 * Decides whether a command may run for the logged-in editor, and holds the table that ties each
 * right number to its column, editor page, caption and check box. A check goes from the log-in
 * record to that editor's rights row, then from the number through the table to the column whose
 * boolean is the answer. The switch for showing only one's own addresses is kept outside the
 * table, so the check cannot reach it by number.
 */
#include "Zugriff.h"
#include "Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

const QList<Zugriffsrecht>& Zugriffsrechte() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The number identifies a right, its position does not: numbers jump from 78 to 100, so
    // index 78 holds right 100. Check box names do not follow the numbers either: right 1 has
    // CheckBox24 and right 33 has CheckBox1. A new entry needs a number of its own, a column that
    // exists in zugr1 and a page listed in ZugriffsrechtSeiten().
    static const QList<Zugriffsrecht> rechte = {
        {1, "bBHN", "Bearbeiten", "neue Hauptadresse", "CheckBox24"},
        {2, "bBHL", "Bearbeiten", "Hauptadresse löschen", "CheckBox25"},
        {3, "bBHA", "Bearbeiten", "Hauptadresse ändern", "CheckBox26"},
        {4, "bBHK", "Bearbeiten", "Hauptadresse kopieren", "CheckBox27"},
        {5, "bASHL", "Bearbeiten", "alle sichtbaren Hauptadressen löschen", "CheckBox28"},
        {6, "bIDZK", "Bearbeiten", "in die Zwischenablage kopieren", "CheckBox29"},
        {7, "bBWVL", "Bearbeiten", "Wiedervorlage", "CheckBox30"},
        {8, "bBMARK", "Bearbeiten", "Markieren", "CheckBox31"},
        {9, "bBFER", "Bearbeiten", "Feldinhalt ersetzen", "CheckBox32"},
        {10, "bBFHI", "Bearbeiten", "Feldinhalt hinzufügen", "CheckBox33"},
        {11, "bBFZU", "Bearbeiten", "Feldinhalt zurücksetzen", "CheckBox34"},
        {12, "bBKDA", "Bearbeiten", "Kundennummer ändern", "CheckBox35"},
        {13, "bBTELW", "Bearbeiten", "Telefonnummer wählen", "CheckBox36"},
        {14, "bBMAILS", "Bearbeiten", "eMail an eMail-Adresse schicken", "CheckBox37"},
        {15, "bBINTERA", "Bearbeiten", "Internetseite aufrufen", "CheckBox38"},
        {16, "bBNESY", "Bearbeiten", "Nebendateien synchronisieren", "CheckBox39"},
        {17, "bAMARK", "Ansicht", "Markierung", "CheckBox40"},
        {18, "bASBRIEF", "Ansicht", "Serienbrief", "CheckBox41"},
        {19, "bASEMAIL", "Ansicht", "Serien-eMail", "CheckBox42"},
        {20, "bASPERRE", "Ansicht", "Sperre", "CheckBox43"},
        {21, "bAWVL", "Ansicht", "Wiedervorlage", "CheckBox44"},
        {22, "bAEAM", "Ansicht", "erfasst am", "CheckBox45"},
        {23, "bAGAM", "Ansicht", "geändert am", "CheckBox46"},
        {24, "bAKDAT", "Ansicht", "Kontaktdaten", "CheckBox47"},
        {25, "bADDAT", "Ansicht", "Dokumentdaten", "CheckBox48"},
        {26, "bATDAT", "Ansicht", "Termindaten", "CheckBox49"},
        {27, "bAWVLD", "Ansicht", "Wiedervorlagedaten", "CheckBox50"},
        {28, "bAGEBL", "Ansicht", "Geburtstagsliste", "CheckBox51"},
        {29, "bALS", "Ansicht", "Listenansicht speichern", "CheckBox52"},
        {30, "bALZ", "Ansicht", "Listenansicht zurücksetzen", "CheckBox53"},
        {31, "bALOG", "Ansicht", "Logdaten", "CheckBox54"},
        {32, "bABUCHL", "Ansicht", "Buchstabenleiste", "CheckBox55"},
        {33, "bDCD", "Druckcenter", "Drucken", "CheckBox1"},
        {34, "bDCV", "Druckcenter", "Druckvorschau", "CheckBox2"},
        {35, "bDCN", "Druckcenter", "neue Druckvorlage anlegen", "CheckBox3"},
        {36, "bDCA", "Druckcenter", "Druckvorlage ändern", "CheckBox4"},
        {37, "bDCL", "Druckcenter", "Druckvorlage löschen", "CheckBox5"},
        {38, "bEMS", "Datei", "eMailcenter", "CheckBox6"},
        {39, "bEMV", "Datei", "eMail-Vorlagen", "CheckBox7"},
        {40, "bEMN", "Datei", "eMail verschicken", "CheckBox8"},
        {41, "bEMA", "Datei", "eMail ändern", "CheckBox9"},
        {42, "bEML", "Datei", "eMail löschen", "CheckBox10"},
        {43, "bDO", "Datei", "Öffnen", "CheckBox11"},
        {44, "bDS", "Datei", "Schließen", "CheckBox12"},
        {45, "bDN", "Datei", "Neu", "CheckBox13"},
        {46, "bDL", "Datei", "Löschen", "CheckBox14"},
        {47, "bDLE", "Datei", "Leeren", "CheckBox15"},
        {48, "bDU", "Datei", "Umbenennen", "CheckBox16"},
        {49, "bDP", "Datei", "Pfadeinstellungen", "CheckBox17"},
        {50, "bDFA", "Datei", "eigene Feldnamen ändern", "CheckBox18"},
        {51, "bDFV", "Datei", "Felder verschieben", "CheckBox19"},
        {52, "bDFZ", "Datei", "Felder in den Ausgangszustand setzen", "CheckBox20"},
        {53, "bDIMP", "Datei", "Datenimport", "CheckBox21"},
        {54, "bDEXP", "Datei", "Datenexport", "CheckBox22"},
        {55, "bDEXPA", "Datei", "Datenexport (aktuelle Datei)", "CheckBox23"},
        {56, "bSSU", "Suchen", "Suche", "CheckBox56"},
        {57, "bSSV", "Suchen", "Suche in verschiedenen Feldern", "CheckBox57"},
        {58, "bSND", "Suchen", "Suche nach Datum", "CheckBox58"},
        {59, "bSNB", "Suchen", "Suche nach Bearbeiter", "CheckBox59"},
        {60, "bSFI", "Suchen", "Filter", "CheckBox60"},
        {61, "bSDA", "Suchen", "doppelte Adressen", "CheckBox61"},
        {62, "bDIV", "Diverses", "Vorgabe", "CheckBox62"},
        {63, "bDIS", "Diverses", "Stammdaten", "CheckBox63"},
        {64, "bDIB", "Diverses", "Bearbeiter", "CheckBox64"},
        {65, "bDIZ", "Diverses", "Zugriffsrechte", "CheckBox65"},
        {66, "bDIT", "Diverses", "Terminverwaltung", "CheckBox66"},
        {67, "bBIDK", "Bearbeiten", "in Datei kopieren", "CheckBox67"},
        {68, "bSQE", "Suchen", "SQL-Eingabe", "CheckBox68"},
        {69, "bDAG", "Datei", "Datenabgleich", "CheckBox72"},
        {70, "bCDB", "Datei", "Datenbanken kopieren", "CheckBox70"},
        {71, "bROG", "Datei", "Reorganisation", "CheckBox71"},
        {72, "bDAS", "Datei", "Datensicherung", "CheckBox73"},
        {73, "bREST", "Datei", "Datenrücksicherung", "CheckBox74"},
        {74, "bQd1", "Bearbeiten", "nach Kalvors Quiddo V11.11 übertragen", "CheckBox75"},
        {75, "bTAG", "Ansicht", "Tagesübersicht", "CheckBox76"},
        {76, "bSKD", "Suchen", "Suche nach Kundennummer", "CheckBox77"},
        {77, "bAgV", "Diverses", "Aufgabenverwaltung", "CheckBox78"},
        {78, "bWFZ", "Datei", "welche Felder zeigen", "CheckBox69"},
        {100, "bNotiz", "Nebendaten", "Notiz", "CheckBox80"},
        {101, "bDoku", "Nebendaten", "Dokumente", "CheckBox81"},
        {102, "bKont", "Nebendaten", "Kontakte", "CheckBox82"},
        {103, "bNeben", "Nebendaten", "Nebenadresse", "CheckBox83"},
        {104, "bAnsp", "Nebendaten", "Ansprechpartner", "CheckBox84"},
        {105, "bUms", "Nebendaten", "Umsatz", "CheckBox85"},
    };
    return rechte;
}

// Number 0 does not occur in Zugriffsrechte(), so ZugriffsrechtFeld(0) answers empty. Code that
// walks the numbered rights has to handle this entry separately.
const Zugriffsrecht& NurEigeneAdressenRecht() {
    static const Zugriffsrecht r{0, kNurEigeneAdressenFeld, "Diverses",
                                 "nur Adressen des aktuellen Bearbeiter zeigen", "CheckBox79"};
    return r;
}

// The names must stay spelt exactly like the seite texts of the rights, since those texts are the
// link between a right and its page. The order is this list's own: the table of rights begins with
// "Bearbeiten", the pages with "Druckcenter".
QStringList ZugriffsrechtSeiten() {
    return {QStringLiteral("Druckcenter"), QStringLiteral("Datei"),  QStringLiteral("Bearbeiten"),
            QStringLiteral("Ansicht"),     QStringLiteral("Suchen"), QStringLiteral("Diverses"),
            QStringLiteral("Nebendaten")};
}

QString ZugriffsrechtFeld(quint16 nummer) {
    // A linear search in which the first entry with the number wins: 34 gives "bDCV", while 79
    // lies in the gap and gives an empty string. Latin-1 is enough for the column names, which are
    // plain ASCII, unlike the captions with their umlauts.
    for (const Zugriffsrecht& r : Zugriffsrechte())
        if (r.nummer == nummer) return QString::fromLatin1(r.feld);
    return {};
}

// Moves both cursors: the log-in cursor goes to its first row and the rights cursor to the
// editor's row, so a caller that needs its old position must save it.
bool HasZugriffsrecht(db::Table& anmeldung, db::Table& rechte, quint16 nummer, bool meldung) {
    // A closed log-in table refuses, whereas an open one without a log-in grants. This refusal
    // shows no message, even when meldung is set.
    if (!anmeldung.active()) return false;
    anmeldung.first();
    // An empty log-in record reads PwVor false: nobody is logged in.
    if (anmeldung.eof() || !anmeldung.fieldByName(QStringLiteral("PwVor")).asBoolean()) return true;
    const QString bearbeiter = anmeldung.fieldByName(QStringLiteral("PName")).asString();

    rechte.first();
    // The rights row is found by the editor's name. Leaving here when there is none keeps the
    // column read below from using another editor's row.
    if (!LocateFeldwert(rechte, QStringLiteral("Bearbeiter"), bearbeiter, false, 0)) return false;

    const QString feld = ZugriffsrechtFeld(nummer);
    // An unknown number is refused; testing for the empty name first also keeps fieldByName() from
    // being asked for a column without a name. This applies only once someone is logged in,
    // because the grant without a log-in returns before the number is looked at.
    const bool erlaubt = !feld.isEmpty() && rechte.fieldByName(feld).asBoolean();
    // Only this last refusal, a right not set or a number not known, is reported to the user.
    if (!erlaubt && meldung)
        ui::MessageDlg(QStringLiteral("Zugriff ist nicht erlaubt!"), ui::MsgType::Information, ui::mbOk);
    return erlaubt;
}
