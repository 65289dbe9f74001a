#pragma once
// Hands an address field to the desktop (browser, mail program, dialler) and asks for folders.
//
// Commands call these with the text of the current record's field; they show no message of their
// own. Only http, https, mailto and tel URLs are ever opened.
#include <QString>
#include <QUrl>

// The URL OpenInternetseite opens for a typed web address: "www.x.de" gets "http://", a bare host
// "x.de" gets "http://www."; "http://" and "https://" addresses stay as typed. Empty (invalid) for
// an empty text or one that would open anything but http or https.
QUrl InternetAdresse(const QString& adresse);
// Opens the web address in the browser; false when nothing was opened.
bool OpenInternetseite(const QString& adresse);

// "mailto:" + the address, encoded as a URL (a typed "mailto:" in front is not doubled).
QUrl EMailAdresse(const QString& adresse);
bool OpenEMailProgramm(const QString& adresse);

// The number to dial: its digits, with a leading "+" kept; a "(0)" after the country code is left
// out, as nobody dials it from abroad. Empty when the text holds no digit.
QString TelefonZiffern(const QString& nummer);
// "tel:" + TelefonZiffern; empty (invalid) when there is nothing to dial.
QUrl TelefonAdresse(const QString& nummer);
// Hands the number to the desktop's dialler; false when there was nothing to dial.
bool DialTelefonnummer(const QString& nummer);

// Starts the external dialler program (setting WHilfe) without arguments; false when the path is
// empty or the program does not start.
bool StartWahlhilfe(const QString& programm);
// Opens a document (help file, letter) with the desktop's program for its type.
bool OpenDokument(const QString& pfad);

// Asks for a folder in the standard folder dialog (object name "Verzeichniswahl1"), starting in
// the working folder. Empty when the user cancels.
QString ChooseVerzeichnis(const QString& caption);
// Asks for a folder through the folder dialog TGetShellPfad1; empty when the user cancels or
// confirms an empty path.
QString ChooseDateipfad(const QString& caption);
