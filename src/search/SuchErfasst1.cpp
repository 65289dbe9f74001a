/*
 * Sets up the shared BearbeiterSuche with the stamp Erfasst, title and object name.
 */
#include "search/SuchErfasst1.h"

TSuchErfasst1::TSuchErfasst1(const QString& datei, QWidget* owner)
    : BearbeiterSuche(suche::Stempel::Erfasst, QStringLiteral("Suche - erfasst am"),
                      QStringLiteral("SuchErfasst1"), datei, owner) {}
