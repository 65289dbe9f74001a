#pragma once
// The clipboard composer's lines: for each entry of its line lists, the text it adds for an address.
#include <QString>
#include <QStringList>

#include <functional>

namespace zwischenablage {

// The 20 entries of every line list, in their order.
QStringList eintraege();

// The line entry `index` adds for the address whose field texts `feld` gives; empty fields are kept
// ("Plz + Ort" without Plz begins with the blank). An index outside the list adds no line (null text).
QString zeile(int index, const std::function<QString(const QString&)>& feld);

} // namespace zwischenablage
