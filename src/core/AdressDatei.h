#pragma once
// Address files: creating their ten tables and the File menu commands Öffnen, Schließen, Neu and Leeren.
//
// The main window implements AdressDateiHost and calls the commands from its handlers, e.g.
//   void TSeite01::Neu1Click() { ::Neu1Click(*this); }
//   void TSeite01::CloseAdressDatei() { ::CloseAdressDatei(*this); /* + own clean-up */ }
// The commands test their access right through the host, work on the cursors of data module 1
// and leave everything that belongs to the window (grids, captions, edits) to the host.
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
namespace db {
class Database;
}

class AdressDateiHost {
public:
    virtual ~AdressDateiHost() = default;
    // Owner of the dialogs the commands show (may be null).
    virtual QWidget* dialogOwner() = 0;
    // The access-right check with its refusal message.
    virtual bool HasZugriffsrecht(int recht) = 0;
    virtual void Repaint() = 0;
    virtual void EnableMenues() = 0;
    virtual void SaveListenLayout() = 0;
    virtual void RestoreListenLayout() = 0;
    virtual void RestoreFensterZustand() = 0;
    virtual void CloseAdressDatei() = 0;
    virtual void OpenAdressDatei(const QString& datei) = 0;
    virtual void ClearEigeneFelder() = 0;
    virtual void ShowAlleSpalten(const QString& datei, bool flag) = 0;
};

// Suffixes of the nine dependent tables, in creation order.
QStringList AdressDateiSuffixe();

// A name a new address file may take: 1 to 40 ASCII letters, digits and "-", not beginning with "-".
bool GueltigerDateiname(const QString& name);

// Creators of the ten tables (database ADRESSE for the main table, NEBENDAT for the others).
// They throw db::Error; they do not begin a transaction of their own.
bool CreateAdressTabelle(const QString& datei);
bool CreateNebenadressTabelle(const QString& tabelle);
bool CreateFilterTabelle(const QString& tabelle);
bool CreateDokumentTabelle(const QString& tabelle);
bool CreateKontaktTabelle(const QString& tabelle);
bool CreateAnsprechTabelle(const QString& tabelle);
bool CreateZusatzTabelle(const QString& tabelle);
bool CreateSQLTabelle(const QString& tabelle);
bool CreateUmsatzTabelle(const QString& tabelle);
bool CreateNummernTabelle(const QString& tabelle);

// The first of the ten table names that is taken, or the empty text. An empty dependent table of the
// right form that an interrupted creation left behind does not count: a new file takes it over.
QString VorhandeneAdressTabelle(const QString& datei);
// Creates the ten tables of a new file in one step over both databases: either all ten exist
// afterwards or none. Throws db::Error (also when one of the names is taken).
void CreateAdressDatei(const QString& datei);
// Empties all ten tables of a file in one step over both databases; the counter starts again at 0.
// Throws db::Error (also when one of the ten tables is missing); then nothing has changed.
void LeereAdressDatei(const QString& datei);
// Creates the missing dependent tables of an existing file, empty; returns their names.
QStringList FehlendeNebenTabellenAnlegen(const QString& datei);
// The same for every address file of the address database.
QStringList AdressDateienErgaenzen();
// At start: the same, and a message naming the tables that were created.
void NebenTabellenBeimStartErgaenzen();

// A connection of its own on the address database with the dependent-table database joined under
// the schema name NebenSchema(): one transaction there writes main tables and dependent tables
// together, so that a crash leaves either all of a change or none of it. Throws db::Error.
std::unique_ptr<db::Database> VerbundeneAdressDatenbanken();
QString NebenSchema();

// The files of that joined connection and the wait for another workstation's lock, taken from the
// program's open databases without opening anything: taken on the window's thread, so that a worker
// thread can open its connection on them. Throws db::Error when a database is not open.
class VerbundeneDateien {
public:
    VerbundeneDateien();
    std::unique_ptr<db::Database> oeffnen() const;
    QString adressen() const { return m_adressen; }

private:
    QString m_adressen, m_neben;
    int m_warten = 0;
};

// Names of the tables of the address database BVNDaten5.tdbd, read on a connection of their own.
// False after the message "Kann Datenbank BVNDaten5.tdbd nicht öffnen\n" (or the dialog's own).
bool AdressDateienLesen(QStringList& namen, const QString& fehlermeldung = QString());

// Menu commands.
void ffnen1Click(AdressDateiHost& host);      // "&Öffnen..." and the tool button "Datei öffnen"
void MDSchliess1Click(AdressDateiHost& host); // "Schlie&ßen"
void Neu1Click(AdressDateiHost& host);        // "&Neu..."
void MDLeeren1Click(AdressDateiHost& host);   // "L&eeren..."

// Closes the list and the detail tables of the open file; no setting changes.
void CloseAdressDatei(AdressDateiHost& host);

// The current address file (ADatei of a1stamm2) and the layout file of its list,
// <LPDaten>/grd/<ADatei>.grd; empty when no file is current or the name is no plain file name.
QString AktuelleAdressDatei();
QString ListenLayoutDatei();
