#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Translates a table filter text ("(Land = 'DE') AND (Plz = '1*')") into an SQL condition with bound values.
#include "../Types.h"
#include <QHash>
#include <QString>
#include <QVariantList>

namespace db::filtertext {

struct Condition {
    QString sql;         // uses the parameters :__f0, :__f1 ...
    QVariantList values; // in parameter order
};

// `columns`: lower-case column name -> its declared name. Throws db::Error on a text it cannot read.
Condition translate(const QString& filter, const QHash<QString, QString>& columns, FilterOptions options);

} // namespace db::filtertext
