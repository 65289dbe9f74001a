#pragma once
#include <QString>

namespace db {
class Table;
}

// Settings of this program copy that live in the installation folder (BVNDaten1.tdbd, belvana.ini)
// and the fixed values both programs share.
namespace installation {

// Folder of the program file (the files shipped with the program); tests point it elsewhere.
QString programDir();
void setProgramDir(const QString& dir);

// The installation folder that holds BVNDaten1.tdbd and belvana.ini: the folder of the program file
// when it already holds BVNDaten1.tdbd (a portable install), else $XDG_CONFIG_HOME/belvana (default
// ~/.config/belvana), created readable by the owner only when missing and `anlegen` is set (Vennor
// looks without creating anything).
QString installationDir(bool anlegen = true);
// belvana.ini in the installation folder.
QString iniPath();

// The German message when the installation files cannot be trusted: belvana.ini that exists but is no
// readable settings file (binary data, unreadable), or a BVNDaten1.tdbd of zero bytes (its settings
// are lost; taking it for a first start would point the paths back at the defaults and make new,
// empty data). Empty when both are sound or missing. Nothing is written.
QString iniFehler();
QString installationsFehler();

// Table password of the encrypted installation settings and of the secrets kept in the data: the
// setting "Tabellenpasswort" of belvana.ini. When the setting is missing, a random one is made and
// written there, readable by the owner only (a new belvana.ini is written whole under a passing name
// and then put in place, never over one made meanwhile); an installation whose settings database exists from
// an earlier version keeps the password it was sealed with. Throws db::Error when belvana.ini
// cannot be written, or with iniFehler() when it is damaged (it is never overwritten then).
QString tablePassword();
// The message for data sealed with another table password.
QString falschesTabellenpasswortText();
// Opens blveinst on the cursor with the table password; a password that does not fit throws
// db::Error with falschesTabellenpasswortText().
void oeffneEinstellungen(db::Table& einst);

// The marker that the shared settings must carry for the data to belong to this program.
inline constexpr const char* kDatenKennung = "BELVANA-D1";

// Name of this workstation as the network log-in table records it.
QString workstationName();

} // namespace installation
