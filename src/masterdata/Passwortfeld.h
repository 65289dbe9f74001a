#pragma once
// The password edit of the editor dialogs: always masked, at most kPasswortMax characters.
#include <QString>

class QLineEdit;
class QWidget;

QLineEdit* passwortfeld(QWidget* parent, const QString& name);
// The message for a new password that is refused (`leer` when it is empty), or empty when it passes.
QString passwortFehler(const QString& passwort, const QString& leer);
