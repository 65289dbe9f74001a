#pragma once
// The variables or fields defined on a job, in definition order.

#include <QHash>
#include <QString>
#include <QVector>

namespace report {

class Definitions {
public:
    struct Entry {
        QString name;
        QString contents;
        int type = 0; // 0 text, else kTypeBarcode | kind or kTypePicture
    };

    void clear() {
        entries_.clear();
        index_.clear();
        next_ = 0;
    }
    // Defining a name again replaces its contents and keeps its place. Answers that place.
    qsizetype define(const QString& name, const QString& contents, int type = 0) {
        // A run defines the same names in the same order for every record: the place after the last
        // one defined is tried before the names are looked up.
        if (next_ >= entries_.size()) next_ = 0;
        if (next_ < entries_.size() && gleich(entries_[next_].name, name)) {
            Entry& e = entries_[next_++];
            e.contents = contents;
            e.type = type;
            return next_ - 1;
        }
        auto it = index_.constFind(name);
        if (it != index_.constEnd()) {
            next_ = *it + 1;
            Entry& e = entries_[*it];
            e.contents = contents;
            e.type = type;
            return *it;
        }
        index_.insert(name, int(entries_.size()));
        entries_.append({name, contents, type});
        next_ = entries_.size();
        return next_ - 1;
    }
    const Entry* find(const QString& name) const {
        auto it = index_.constFind(name);
        return it == index_.constEnd() ? nullptr : &entries_[*it];
    }
    bool contains(const QString& name) const { return index_.contains(name); }
    const QVector<Entry>& entries() const { return entries_; }
    qsizetype size() const { return entries_.size(); }

private:
    static bool gleich(const QString& a, const QString& b) {
        // A run hands the same name object every time: the same storage needs no comparing.
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    QVector<Entry> entries_;
    QHash<QString, int> index_;
    qsizetype next_ = 0; // where the next name is likely defined
};

} // namespace report
