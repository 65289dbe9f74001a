#include "LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <algorithm>

namespace grid {

bool writeLayout(const QString& path, const Layout& layout) {
    if (const std::optional<Layout> stored = readLayout(path); stored && *stored == layout) return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Layout"));
    s.setValue(QStringLiteral("Version"), 1);
    s.setValue(QStringLiteral("SortField"), layout.sortField);
    s.setValue(QStringLiteral("SortOrder"),
               layout.sortOrder == Qt::DescendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    if (!layout.findText.isEmpty()) s.setValue(QStringLiteral("FindText"), layout.findText);
    s.endGroup();
    s.beginWriteArray(QStringLiteral("Columns"));
    int i = 0;
    for (const LayoutColumn& c : layout.columns) {
        s.setArrayIndex(i++);
        s.setValue(QStringLiteral("Field"), c.field);
        s.setValue(QStringLiteral("Index"), c.index);
        s.setValue(QStringLiteral("Width"), c.width);
        s.setValue(QStringLiteral("Visible"), c.visible);
        if (c.alignment) s.setValue(QStringLiteral("Alignment"), int(c.alignment));
        if (c.summary != SummaryKind::None) {
            s.setValue(QStringLiteral("Summary"), int(c.summary));
            s.setValue(QStringLiteral("SummaryFormat"), c.summaryFormat);
            s.setValue(QStringLiteral("SummaryText"), c.summaryText);
        }
    }
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<Layout> readLayout(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return std::nullopt;
    Layout l;
    s.beginGroup(QStringLiteral("Layout"));
    l.sortField = s.value(QStringLiteral("SortField")).toString();
    if (s.value(QStringLiteral("SortOrder")).toString() == QLatin1String("DESC"))
        l.sortOrder = Qt::DescendingOrder;
    l.findText = s.value(QStringLiteral("FindText")).toString();
    s.endGroup();
    // Only the entries the file holds are read: its count of entries may be damaged.
    s.beginGroup(QStringLiteral("Columns"));
    const int size = s.value(QStringLiteral("size"), 0).toInt();
    QList<int> present;
    for (const QString& g : s.childGroups()) {
        bool ok = false;
        const int k = g.toInt(&ok);
        if (ok && k >= 1 && k <= size) present << k;
    }
    std::sort(present.begin(), present.end());
    for (const int k : std::as_const(present)) {
        s.beginGroup(QString::number(k));
        LayoutColumn c;
        c.field = s.value(QStringLiteral("Field")).toString();
        c.index = s.value(QStringLiteral("Index"), k - 1).toInt();
        c.width = s.value(QStringLiteral("Width"), 0).toInt();
        c.visible = s.value(QStringLiteral("Visible"), true).toBool();
        c.alignment = Qt::Alignment(s.value(QStringLiteral("Alignment"), 0).toInt());
        c.summary = SummaryKind(s.value(QStringLiteral("Summary"), 0).toInt());
        c.summaryFormat = s.value(QStringLiteral("SummaryFormat")).toString();
        c.summaryText = s.value(QStringLiteral("SummaryText")).toString();
        s.endGroup();
        if (!c.field.isEmpty()) l.columns << c;
    }
    s.endGroup();
    return l;
}

QList<LayoutColumn> headerColumns(const QHeaderView* header, const std::function<QString(int)>& fieldOf) {
    QList<LayoutColumn> cols;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        LayoutColumn col;
        col.field = fieldOf(c);
        if (col.field.isEmpty()) continue;
        col.index = v;
        col.width = header->sectionSize(c);
        col.visible = !header->isSectionHidden(c);
        cols << col;
    }
    return cols;
}

void applyColumns(QHeaderView* header, QList<std::pair<int, LayoutColumn>> stored) {
    for (const auto& [column, entry] : std::as_const(stored)) {
        if (entry.width > 0) header->resizeSection(column, entry.width);
        header->setSectionHidden(column, !entry.visible);
    }
    std::stable_sort(stored.begin(), stored.end(),
                     [](const auto& a, const auto& b) { return a.second.index < b.second.index; });
    const int count = header->count();
    QList<int> others;
    for (int v = 0; v < count; ++v) {
        const int c = header->logicalIndex(v);
        const bool isStored =
            std::any_of(stored.cbegin(), stored.cend(), [c](const auto& e) { return e.first == c; });
        if (!isStored) others << c;
    }
    QList<int> order;
    int si = 0, oi = 0;
    for (int pos = 0; pos < count; ++pos) {
        if (si < stored.size() && (stored[si].second.index <= pos || oi >= others.size()))
            order << stored[si++].first;
        else if (oi < others.size())
            order << others[oi++];
    }
    for (int pos = 0; pos < order.size(); ++pos) {
        const int from = header->visualIndex(order[pos]);
        if (from != pos) header->moveSection(from, pos);
    }
}

} // namespace grid
