#include "masterdata/Passwortfeld.h"

#include "masterdata/Bearbeiter.h"

#include <QLineEdit>

QLineEdit* passwortfeld(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(bearbeiter::kPasswortMax);
    return e;
}

QString passwortFehler(const QString& passwort, const QString& leer) {
    if (passwort.isEmpty()) return leer;
    if (passwort.size() < bearbeiter::kPasswortMin)
        return QStringLiteral("Ein Passwort muss min. vier Zeichen lang sein.");
    return {};
}
