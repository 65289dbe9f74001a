#pragma once
// The address file most fixtures make.
#include <QString>

inline const QString kDatei = QStringLiteral("Kunden-Nord");
