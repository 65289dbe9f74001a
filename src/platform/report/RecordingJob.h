#pragma once
// A job that records every call and answers from a script, so that print
// runs and designers can be tested without a printer.

#include "platform/report/Definitions.h"
#include "platform/report/Job.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <array>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

namespace report::testing {

struct JobScript {
    bool failOpen = false;         // openJob() gives kNoJob
    int printStartResult = kOk;    // answer of printWithBoxStart
    int optionsDialogResult = kOk; // answer of printOptionsDialog
    int copies = 1;
    int lastPage = kAllPages;
    int copiesSupported = -1; // print option 3
    int projectType = 2;      // used for page counting when no print started
    QSet<int> fullOnPrint;    // n-th print() calls (from 1) that answer kPageFull
    QSet<int> fullOnFields;   // n-th printFields() calls that answer kPageFull
    int failOnFields = 0;     // n-th printFields() answers kFailed
    int abortAtPercent = -1;  // printSetBoxText answers kUserAbort from this percent on
    int fieldsEndFull = 0;    // how many printFieldsEnd() calls answer kPageFull
    int labelsPerSheet = 24;
    bool allNamesUsed = true; // otherwise only the names listed below
    QSet<QString> usedVariables, usedFields;
    int designerResult = kOk;
    bool designerSaves = false; // a designer that starts writes the project file, as a user's save does
    int fileDialogResult = kOk;
    QString fileDialogPath; // chosen path; empty keeps the proposed one
};

// A list that grows by blocks of many elements which stay where they are: a long log is never copied to
// a larger place, and takes one allocation for thousands of entries.
template <typename T> class Bloecke {
public:
    void push_back(const T& v) {
        if (frei_ == ende_) neuerBlock();
        *frei_++ = v;
        ++size_;
    }
    const T& operator[](size_t i) const { return bloecke_[i / kBlock][i % kBlock]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        bloecke_.clear();
        size_ = 0;
        frei_ = ende_ = nullptr;
    }

private:
    static constexpr size_t kBlock = 4096;
    void neuerBlock() {
        bloecke_.emplace_back(new T[kBlock]);
        frei_ = bloecke_.back().get();
        ende_ = frei_ + kBlock;
    }
    std::vector<std::unique_ptr<T[]>> bloecke_; // each of kBlock elements: never moved
    size_t size_ = 0;
    T* frei_ = nullptr; // the next free place of the last block
    T* ende_ = nullptr;
};

// The texts a recording keeps: copied side by side into large blocks. A print of many rows hands over
// a few fresh texts a row; kept as they are, each would stay one allocation of its own and the heap
// would grow by all of them, so the print would touch fresh memory at every row. A kept text is named
// by a number of four bytes (its block and its place there), half what a pointer takes: a long log
// holds several of them a row.
class TextStore {
public:
    // A kept text; 0 names none.
    using Ref = quint32;
    Ref add(QStringView s);
    QStringView view(Ref r) const {
        if (!r) return {};
        const char16_t* p = zeichen_[r >> kStelle].get() + (r & kStellenMaske);
        return QStringView(p, qsizetype(quint32(p[-2]) << 16 | p[-1]));
    }
    QString text(Ref r) const { return view(r).toString(); }
    // n places for references side by side, e.g. the values of one printed row.
    Ref* refs(qsizetype n);

private:
    // The place of a text in its block takes the low bits of a reference: a block holds at most
    // 2^kStelle characters, a longer text a block of its own (its text begins at place 2).
    static constexpr int kStelle = 15;
    static constexpr quint32 kStellenMaske = (quint32(1) << kStelle) - 1;
    static constexpr qsizetype kZeichen = qsizetype(1) << kStelle, kRefs = 4096;
    std::vector<std::unique_ptr<char16_t[]>> zeichen_; // not cleared when made: written before read
    qsizetype benutzt_ = 0;                            // characters of the last block in use
    std::vector<std::unique_ptr<Ref[]>> refs_;
    Ref* freiRefs_ = nullptr;
    qsizetype restRefs_ = 0;
};

// The values of the used names at one print() or printFields() call. A print of many rows records one
// for each row: it holds the contents only (kept texts), the names once for all rows of a definition set.
class UsedValues {
public:
    struct Names {
        QStringList names;
        QHash<QString, qsizetype> index;
        std::shared_ptr<const TextStore> store; // keeps the texts while a value list of these names lives
    };
    UsedValues() = default;
    UsedValues(std::shared_ptr<const Names> names, const TextStore::Ref* contents)
        : names_(std::move(names)), contents_(contents) {}

    QString value(const QString& name, const QString& otherwise = QString()) const;
    bool contains(const QString& name) const { return names_ && names_->index.contains(name); }
    qsizetype size() const { return names_ ? names_->names.size() : 0; }
    bool isEmpty() const { return size() == 0; }
    QStringList keys() const; // sorted, as a map lists them

private:
    std::shared_ptr<const Names> names_;
    const TextStore::Ref* contents_ = nullptr; // size() of them, in the order of the names
};

// One print() or printFields() call with the values of the used names.
struct PrintedItem {
    bool row = false;
    int page = 0;
    int result = 0;
    UsedValues values;
};

// The calls of a job, each read as "name(arg, arg)". A print of many rows makes hundreds of thousands
// of calls: they are kept as their parts and made into texts only when a test reads them.
class CallLog {
public:
    // `intern`: bit i set when argument i is one of a few texts given again and again (a definition's
    // name, the progress text, a small number), kept once. `given`, when given, holds for each argument
    // a kept text equal to it, or 0: that one is not kept again. `kept`, when given, receives where
    // each argument's text is kept.
    void add(const QString& name, std::initializer_list<QString> args = {}, quint32 intern = 0,
             TextStore::Ref* kept = nullptr, const TextStore::Ref* given = nullptr);
    CallLog& operator+=(const QString& text); // a call given as its whole text

    const QStringList& texts() const;
    operator const QStringList&() const { return texts(); }
    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    void clear();
    bool contains(const QString& c) const { return texts().contains(c); }
    qsizetype indexOf(const QString& c) const { return texts().indexOf(c); }
    qsizetype lastIndexOf(const QString& c) const { return texts().lastIndexOf(c); }
    QStringList filter(const QString& part) const { return texts().filter(part); }
    QString join(const QString& sep) const { return texts().join(sep); }
    QString join(QChar sep) const { return texts().join(sep); }
    const QString& at(qsizetype i) const { return texts().at(i); }
    const QString& operator[](qsizetype i) const { return texts().at(i); }
    const QString& last() const { return texts().last(); }
    QStringList::const_iterator begin() const { return texts().cbegin(); }
    QStringList::const_iterator end() const { return texts().cend(); }
    // The name of call i, without building its text.
    const QString& nameAt(qsizetype i) const { return names_[entries_[size_t(i)].name()]; }
    // Where the texts of the arguments live; a log shares it with the values its job records.
    const std::shared_ptr<TextStore>& store() const { return store_; }

private:
    quint32 nameId(const QString& name);
    TextStore::Ref intern(const QString& a);

    // A print of many rows makes many calls: each is a few numbers, its name one of a few and its
    // arguments in one list beside. Both grow by blocks that stay where they are: a long log is never
    // copied to a larger place, nor does it take fresh memory twice its size while it grows.
    struct Entry {
        static constexpr quint32 kGanz = 0xff; // the text args_[first] is the whole call
        quint32 first = 0;                     // its first argument in args_
        quint32 nameAndCount = 0;              // the name in names_ (high 24 bits), the arguments
        quint32 name() const { return nameAndCount >> 8; }
        quint32 count() const { return nameAndCount & 0xff; }
    };
    Bloecke<Entry> entries_;
    std::shared_ptr<TextStore> store_ = std::make_shared<TextStore>();
    Bloecke<TextStore::Ref> args_; // texts in store_
    QStringList names_;
    QHash<const QChar*, quint32> nameIds_; // by the text's storage: the same name given again
    // The storages seen last, each with its length and what it stands for (a name's id, a kept text):
    // a storage is entered only while it is held here, so it cannot have become another text.
    struct Merk {
        const QChar* p = nullptr;
        qsizetype n = -1;
        quint32 wert = 0;
    };
    static constexpr size_t kMerk = 64;
    static size_t merkPlatz(const QChar* p) { return (quintptr(p) >> 4) % kMerk; }
    std::array<Merk, kMerk> nameMerk_{}, internMerk_{};
    // Interned arguments: the given text (kept, so its storage is never another text's) and its kept
    // copy.
    QHash<const QChar*, std::pair<QString, TextStore::Ref>> interned_;
    mutable QStringList texts_; // the texts of the first texts_.size() entries
};

struct JobRecord {
    CallLog calls; // "name(arg, arg)"
    Definitions variables, fields;
    std::deque<PrintedItem> printed; // grows without moving what it holds
    bool closed = false;

    int count(const QString& call) const; // calls whose name is call
    QStringList callNames() const;        // calls without arguments
    QStringList variableNames() const;
    QStringList fieldNames() const;
};

class RecordingJob : public Job {
public:
    RecordingJob(const JobScript& script, std::shared_ptr<JobRecord> record);
    ~RecordingJob() override;

    void setOptionString(int option, const QString& value) override;
    void setOption(int option, int value) override;
    void setCompatibility(int value) override;
    void prohibitDesignerAction(int action) override;
    void defineVariableStart() override;
    void defineFieldStart() override;
    void defineVariable(const QString& name, const QString& contents) override;
    void defineField(const QString& name, const QString& contents) override;
    void defineVariableExt(const QString& name, const QString& contents, int type, int hint) override;
    void defineFieldExt(const QString& name, const QString& contents, int type, int hint) override;
    int isVariableUsed(const QString& name) override;
    int isFieldUsed(const QString& name) override;
    int printWithBoxStart(int projectType, const QString& projectPath, int optionWord, int boxStyle,
                          QWidget* window, const QString& title) override;
    int printOptionsDialog(QWidget* window, const QString& title) override;
    int printerName(QString* printer, QString* port) override;
    int printGetOption(int option) override;
    int printSetOption(int option, int value) override;
    int printCurrentPage() override;
    int printSetBoxText(const QString& text, int percent) override;
    int print() override;
    int printFields() override;
    int printFieldsEnd() override;
    int printBeginCopy() override;
    int printEnd(int pages) override;
    int previewDisplay(const QString& projectPath, const QString& title, QWidget* window) override;
    int previewDeleteFiles(const QString& projectPath, const QString& text) override;
    int selectFileDialog(QWidget* window, const QString& title, int projectType, QString* path) override;
    int designer(QWidget* window, const QString& title, int projectType, const QString& projectPath) override;

private:
    void log(const QString& name, std::initializer_list<QString> args = {});
    // Where the contents of the definition at `place` are kept, for the values of the next print.
    void remember(bool field, qsizetype place, TextStore::Ref contents);
    UsedValues usedValues(const Definitions& defs, bool fields);

    JobScript script_;
    std::shared_ptr<JobRecord> rec_;
    struct Used {
        qsizetype seen = 0;                       // definitions looked at since the last start
        std::vector<qsizetype> indexes;           // those of them the script uses
        std::shared_ptr<UsedValues::Names> names; // their names, shared by the items recorded
        std::vector<TextStore::Ref> contents;     // the kept contents of each definition, by place
    };
    // The kept contents of the definition at `place` when they equal `contents`, else 0: a list repeats
    // its dates, kinds and editors row after row, and an equal text is not kept again.
    TextStore::Ref gleicherInhalt(bool field, qsizetype place, const QString& contents) const;
    Used used_[2]; // variables, fields
    int projectType_ = 2;
    int printCalls_ = 0, fieldCalls_ = 0, fieldsEndCalls_ = 0;
    int page_ = 1;
    bool pageBegun_ = false;
    int cardsOrLabels_ = 0;
    int copies_ = 1;
};

// While it lives, openJob() creates recording jobs answering from script().
class RecordingJobs {
public:
    explicit RecordingJobs(const JobScript& script = {});
    ~RecordingJobs();
    RecordingJobs(const RecordingJobs&) = delete;
    RecordingJobs& operator=(const RecordingJobs&) = delete;

    JobScript& script() { return script_; }
    const std::vector<std::shared_ptr<JobRecord>>& records() const { return records_; }
    JobRecord& last() { return *records_.back(); }

private:
    JobScript script_;
    std::vector<std::shared_ptr<JobRecord>> records_;
    JobFactory previous_;
};

} // namespace report::testing
