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
        folgt_.clear();
        next_ = 0;
        last_ = -1;
    }
    // Defining a name again replaces its contents and keeps its place. Answers that place.
    qsizetype define(const QString& name, const QString& contents, int type = 0) {
        // A run defines the same names in the same order for every record, often a few of many: the
        // place that followed the last one defined the time before is tried before the names are looked
        // up.
        qsizetype place = -1;
        if (next_ < entries_.size() && gleich(entries_[next_].name, name)) {
            place = next_;
            // The caller's own name object from now on (the catalogue defined the name with another): the
            // next time its storage alone shows that it is the same.
            if (entries_[place].name.constData() != name.constData()) entries_[place].name = name;
        } else if (auto it = index_.constFind(name); it != index_.constEnd()) {
            place = *it;
        } else {
            place = entries_.size();
            index_.insert(name, int(place));
            entries_.append({name, contents, type});
            folgt_.append(-1);
        }
        Entry& e = entries_[place];
        e.contents = contents;
        e.type = type;
        if (last_ >= 0 && last_ < folgt_.size()) folgt_[last_] = place;
        last_ = place;
        next_ = folgt_[place] >= 0 ? folgt_[place] : place + 1;
        return place;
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
    QVector<qsizetype> folgt_; // by place: the place defined after it the last time; -1: none yet
    qsizetype next_ = 0;       // where the next name is likely defined
    qsizetype last_ = -1;      // the place defined last
};

} // namespace report
