/*
 * Sets up the shared BearbeiterSuche with the stamp Geaendert, title and object name.
 */
#include "search/SuchGeaendert1.h"

TSuchGeaendert1::TSuchGeaendert1(const QString& datei, QWidget* owner)
    : BearbeiterSuche(suche::Stempel::Geaendert, QStringLiteral("Suche - geändert am"),
                      QStringLiteral("SuchGeaendert1"), datei, owner) {}
