/*
 * Sets the German locale and the component texts for the process and loads Qt's own translation
 * from the first directory that has it.
 */
#include "mainwindow/DeutscheTexte.h"
#include "platform/scheduler/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString DeutscherText(const QString& id) {
    return componentText(id);
}

bool SetzeDeutscheTexte() {
    // -1 not yet run, 0 no Qt translation, 1 loaded. The first result is final, so the application
    // object must exist before the first call.
    static int geladen = -1;
    if (geladen >= 0) return geladen == 1;
    geladen = 0;
    scheduler::setTextSource(DeutscherText);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!QCoreApplication::instance()) return false;
    auto* qt = new QTranslator(QCoreApplication::instance());
    const QStringList orte = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& ort : orte) {
        if (qt->load(QStringLiteral("qtbase_de"), ort)) {
            QCoreApplication::installTranslator(qt);
            geladen = 1;
            break;
        }
    }
    if (geladen == 0) delete qt;
    return geladen == 1;
}
