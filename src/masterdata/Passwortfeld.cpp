#include "masterdata/Passwortfeld.h"

#include "masterdata/Bearbeiter.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

QLineEdit* passwortfeld(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(bearbeiter::kPasswortMax);
    return e;
}

namespace {

// Characters as the user sees them: an emoji or a letter with its accent is one.
int zeichen(const QString& text) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

} // namespace

QString passwortFehler(const QString& passwort, const QString& leer) {
    if (passwort.isEmpty()) return leer;
    if (zeichen(passwort) < bearbeiter::kPasswortMin)
        return QStringLiteral("Ein Passwort muss min. vier Zeichen lang sein.");
    return {};
}
