#pragma once
#include <QString>

// Settings of this program copy that live beside the program file (belvana.ini) and
// the fixed values both programs share.
namespace installation {

// Folder of the program file; tests point it elsewhere.
QString programDir();
void setProgramDir(const QString& dir);

// Table password of the encrypted installation settings: the setting "Tabellenpasswort"
// in belvana.ini beside the program, or the shipped default when the file does not set it.
QString tablePassword();

// The marker that the shared settings must carry for the data to belong to this program.
inline constexpr const char* kDatenKennung = "BELVANA-D1";

// Name of this workstation as the network log-in table records it.
QString workstationName();

} // namespace installation
