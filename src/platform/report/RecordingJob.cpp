/*
 * Records what a print run asks of a report job and answers from a script, so a test can check the
 * run without a printer. A RecordingJobs object installs a job factory; each job it opens shares a
 * JobRecord with it, so the record can be read after the job is gone. Job calls go into a CallLog,
 * whose argument texts live in a TextStore and are addressed by small numbers. Definitions are
 * recorded first, and print() and printFields() then snapshot the values of the used names by
 * pointing at texts those definition calls already stored. Counters for pages and calls decide
 * when a scripted answer such as kPageFull is due.
 */
#include "platform/report/RecordingJob.h"

#include <QFile>

namespace report::testing {

namespace {

// The text of a small number, made once: a print of many rows logs the same few answers and percents
// for every row.
QString zahl(int n) {
    // The table covers -1000 to 1000, so number n sits at index n + 1000: 5 is at 1005. Other
    // numbers are made afresh. A number from the table shares the same storage on every call,
    // which is what lets CallLog::intern recognise it.
    constexpr int kBis = 1000;
    static const QStringList texte = [] {
        QStringList l;
        l.reserve(2 * kBis + 1);
        for (int i = -kBis; i <= kBis; ++i)
            l += QString::number(i);
        return l;
    }();
    return n >= -kBis && n <= kBis ? texte.at(n + kBis) : QString::number(n);
}

} // namespace

// Copies the text to the end of the last block and returns block << 15 | place. The first text of
// a store gets place 2 in block 0, so its reference is 2 and no text ever gets 0, the value for
// "none".
TextStore::Ref TextStore::add(QStringView s) {
    // Two characters of length before the text; a text ends before its block's last place, so its
    // place fits the reference's low bits.
    const qsizetype n = s.size() + 2;
    // The comparison must be >= and not >. With 32766 characters in use, an empty text has n = 2,
    // exactly what is left, and its place would be 32768, which no longer fits 15 bits and would
    // change the block number.
    if (zeichen_.empty() || n >= kZeichen - benutzt_) {
        // A text too long for a normal block gets one of n + 1 characters. Afterwards benutzt_ is
        // at least kZeichen, so the next text opens a new block.
        zeichen_.emplace_back(new char16_t[size_t(std::max(kZeichen, n + 1))]);
        benutzt_ = 0;
        // A block holds at most the references' count of blocks.
        if (zeichen_.size() >= (size_t(1) << (32 - kStelle))) qFatal("TextStore: too many texts");
    }
    // The length goes in as two halves, the high 16 bits first; view() reads them back from p[-2]
    // and p[-1], so both places must change together.
    char16_t* frei = zeichen_.back().get() + benutzt_;
    frei[0] = char16_t(quint32(s.size()) >> 16);
    frei[1] = char16_t(quint32(s.size()) & 0xffff);
    std::copy(s.utf16(), s.utf16() + s.size(), frei + 2);
    // With "abc" as the first text, the reference is 2 and benutzt_ becomes 5; the next text then
    // has its place at 7.
    const Ref r = Ref(zeichen_.size() - 1) << kStelle | Ref(benutzt_ + 2);
    benutzt_ += n;
    return r;
}

// Hands out n neighbouring places from the current block. When they do not fit, the rest of that
// block is given up, as the places must be side by side. Blocks never move, so pointers handed out
// earlier stay valid while the store lives. The places are not initialised: the caller fills them.
TextStore::Ref* TextStore::refs(qsizetype n) {
    if (n > restRefs_) {
        const qsizetype groesse = std::max(kRefs, n);
        refs_.emplace_back(new Ref[size_t(groesse)]);
        freiRefs_ = refs_.back().get();
        restRefs_ = groesse;
    }
    Ref* r = freiRefs_;
    freiRefs_ += n;
    restRefs_ -= n;
    return r;
}

// Looks the name up in three steps, cheapest first: the small table of storages seen last, the
// hash by storage, then a text search in names_. An id is the index in names_ and stays the same
// for the life of the log, even over clear(). It must fit 24 bits, as add() shifts it by 8.
quint32 CallLog::nameId(const QString& name) {
    // A run gives the same few name objects call after call.
    Merk& m = nameMerk_[merkPlatz(name.constData())];
    if (m.p == name.constData() && m.n == name.size()) return m.wert;
    const auto it = nameIds_.constFind(name.constData());
    quint32 id = 0;
    if (it != nameIds_.constEnd() && (names_[*it].constData() == name.constData() || names_[*it] == name)) {
        // The same storage of the same length holds the same text.
        id = *it;
    } else {
        // Reached for a new storage, or for an address that now holds another text; the insert
        // below then replaces the outdated entry.
        qsizetype i = names_.indexOf(name);
        if (i < 0) {
            i = names_.size();
            names_ += name;
        }
        id = quint32(i);
        nameIds_.insert(name.constData(), id);
    }
    // Only a name whose storage names_ itself holds may enter the quick table, because that table
    // trusts the address without comparing texts. A merely equal name could be freed and its
    // address reused.
    if (names_[id].constData() == name.constData() && names_[id].size() == name.size())
        m = {name.constData(), name.size(), id};
    return id;
}

// Recognises a repeated argument by its storage, not by its characters: an equal text in other
// storage is stored again. That costs space but never gives a wrong text.
TextStore::Ref CallLog::intern(const QString& a) {
    // The same storage of the same length holds the same text: the kept text is never freed.
    Merk& m = internMerk_[merkPlatz(a.constData())];
    if (m.p == a.constData() && m.n == a.size()) return m.wert;
    const auto it = interned_.constFind(a.constData());
    if (it != interned_.constEnd() && it->first.size() == a.size()) {
        m = {a.constData(), a.size(), it->second};
        return it->second;
    }
    const TextStore::Ref r = store_->add(a);
    // A run that makes its names afresh for every row gains nothing from keeping them.
    if (interned_.size() < 4096) {
        // The QString kept in the entry shares the caller's storage and holds it alive, so the
        // address used as key cannot come to mean another text.
        interned_.insert(a.constData(), {a, r});
        m = {a.constData(), a.size(), r};
    }
    return r;
}

// For each argument a reference in given wins; otherwise its bit in intern chooses between
// intern() and a plain copy. A mask of 1 | 8 interns arguments 0 and 3. Arrays passed as kept or
// given need one place per argument.
void CallLog::add(const QString& name, std::initializer_list<QString> args, quint32 intern,
                  TextStore::Ref* kept, const TextStore::Ref* given) {
    // The entry takes args_.size() before the arguments are appended, so it points at the first of
    // them. The count shares a word with the name id and must stay below 0xff, which marks a call
    // given as whole text.
    entries_.push_back({quint32(args_.size()), nameId(name) << 8 | quint32(args.size())});
    quint32 bit = 1;
    for (const QString& a : args) {
        TextStore::Ref r = given ? *given++ : 0;
        if (!r) r = (intern & bit) ? this->intern(a) : store_->add(a);
        bit <<= 1;
        args_.push_back(r);
        if (kept) *kept++ = r;
    }
}

// Stores the text unsplit but takes the part before the first bracket as the name, so "open(0)" is
// counted and listed as "open".
CallLog& CallLog::operator+=(const QString& text) {
    entries_.push_back({quint32(args_.size()), nameId(text.section(u'(', 0, 0)) << 8 | Entry::kGanz});
    args_.push_back(store_->add(text));
    return *this;
}

// Builds only the texts missing since the last reading, so repeated reads of an unchanged log cost
// little. This relies on entries being appended or cleared together with texts_, never changed in
// place.
const QStringList& CallLog::texts() const {
    texts_.reserve(qsizetype(entries_.size()));
    for (size_t i = size_t(texts_.size()); i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.count() == Entry::kGanz) {
            texts_ += store_->text(args_[e.first]);
            continue;
        }
        QString t = names_[e.name()] + u'(';
        for (quint32 a = 0; a < e.count(); ++a) {
            if (a) t += QStringLiteral(", ");
            t += store_->view(args_[e.first + a]);
        }
        texts_ += t + u')';
    }
    return texts_;
}

// The name ids and interned arguments also stay valid, as they refer to names_ and the store,
// which are not emptied.
void CallLog::clear() {
    // The kept texts stay: values recorded before may still show them.
    entries_.clear();
    args_.clear();
    texts_.clear();
}

// Compares names through nameAt(), so counting in a long log does not build the call texts.
int JobRecord::count(const QString& call) const {
    int n = 0;
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (calls.nameAt(i) == call) ++n;
    return n;
}

QStringList JobRecord::callNames() const {
    QStringList out;
    for (qsizetype i = 0; i < calls.size(); ++i)
        out += calls.nameAt(i);
    return out;
}

QStringList JobRecord::variableNames() const {
    QStringList out;
    for (const auto& e : variables.entries())
        out += e.name;
    return out;
}

QStringList JobRecord::fieldNames() const {
    QStringList out;
    for (const auto& e : fields.entries())
        out += e.name;
    return out;
}

// The job works on its own copy of the script; later changes to the caller's script do not reach
// it.
RecordingJob::RecordingJob(const JobScript& script, std::shared_ptr<JobRecord> record)
    : script_(script), rec_(std::move(record)), projectType_(script.projectType), copies_(script.copies) {}

RecordingJob::~RecordingJob() {
    log(QStringLiteral("close"));
    rec_->closed = true;
}

void RecordingJob::log(const QString& name, std::initializer_list<QString> args) {
    rec_->calls.add(name, args);
}

void RecordingJob::setOptionString(int option, const QString& value) {
    log(QStringLiteral("setOptionString"), {QString::number(option), value});
}
void RecordingJob::setOption(int option, int value) {
    log(QStringLiteral("setOption"), {QString::number(option), QString::number(value)});
}
void RecordingJob::setCompatibility(int value) {
    log(QStringLiteral("setCompatibility"), {QString::number(value)});
}
void RecordingJob::prohibitDesignerAction(int action) {
    log(QStringLiteral("prohibitDesignerAction"), {QString::number(action)});
}
// Places count from the start of a definition set, so the remembered contents and used names must
// go along with the definitions. Items already recorded keep their values, because they share the
// old names and the store.
void RecordingJob::defineVariableStart() {
    log(QStringLiteral("defineVariableStart"));
    rec_->variables.clear();
    used_[0] = {};
}
void RecordingJob::defineFieldStart() {
    log(QStringLiteral("defineFieldStart"));
    rec_->fields.clear();
    used_[1] = {};
}
void RecordingJob::remember(bool field, qsizetype place, TextStore::Ref contents) {
    std::vector<TextStore::Ref>& v = used_[field ? 1 : 0].contents;
    if (place >= qsizetype(v.size())) v.resize(size_t(place) + 1);
    v[size_t(place)] = contents;
}
// Compares with the text remembered for this place, so an empty text counts as a repeat too: its
// reference is not 0.
TextStore::Ref RecordingJob::gleicherInhalt(bool field, qsizetype place, const QString& contents) const {
    const std::vector<TextStore::Ref>& v = used_[field ? 1 : 0].contents;
    if (place >= qsizetype(v.size()) || !v[size_t(place)]) return 0;
    const TextStore::Ref r = v[size_t(place)];
    return rec_->calls.store()->view(r) == contents ? r : 0;
}
// The repeat check may follow define(), since it looks at the remembered reference and not at the
// definition just overwritten. The reference in kept[1] is then remembered, so the next print can
// point at the logged text instead of copying it.
void RecordingJob::defineVariable(const QString& name, const QString& contents) {
    const qsizetype place = rec_->variables.define(name, contents);
    const TextStore::Ref given[2] = {0, gleicherInhalt(false, place, contents)};
    TextStore::Ref kept[2];
    rec_->calls.add(QStringLiteral("defineVariable"), {name, contents}, 1, kept, given);
    remember(false, place, kept[1]);
}
void RecordingJob::defineField(const QString& name, const QString& contents) {
    const qsizetype place = rec_->fields.define(name, contents);
    const TextStore::Ref given[2] = {0, gleicherInhalt(true, place, contents)};
    TextStore::Ref kept[2];
    rec_->calls.add(QStringLiteral("defineField"), {name, contents}, 1, kept, given);
    remember(true, place, kept[1]);
}
void RecordingJob::defineVariableExt(const QString& name, const QString& contents, int type, int hint) {
    const qsizetype place = rec_->variables.define(name, contents, type);
    const TextStore::Ref given[4] = {0, gleicherInhalt(false, place, contents), 0, 0};
    TextStore::Ref kept[4];
    // The type is logged in hexadecimal, so 16 reads as "10", while the hint is decimal. Mask 1 |
    // 8 interns the name and the hint, the two arguments likely to come in the same storage again.
    rec_->calls.add(QStringLiteral("defineVariableExt"),
                    {name, contents, QString::number(type, 16), zahl(hint)}, 1 | 8, kept, given);
    remember(false, place, kept[1]);
}
void RecordingJob::defineFieldExt(const QString& name, const QString& contents, int type, int hint) {
    const qsizetype place = rec_->fields.define(name, contents, type);
    const TextStore::Ref given[4] = {0, gleicherInhalt(true, place, contents), 0, 0};
    TextStore::Ref kept[4];
    rec_->calls.add(QStringLiteral("defineFieldExt"), {name, contents, QString::number(type, 16), zahl(hint)},
                    1 | 8, kept, given);
    remember(true, place, kept[1]);
}
// Answers without logging, so these queries do not show up in the recorded calls.
int RecordingJob::isVariableUsed(const QString& name) {
    return script_.allNamesUsed || script_.usedVariables.contains(name) ? 1 : 0;
}
int RecordingJob::isFieldUsed(const QString& name) {
    return script_.allNamesUsed || script_.usedFields.contains(name) ? 1 : 0;
}

int RecordingJob::printWithBoxStart(int projectType, const QString& projectPath, int optionWord, int boxStyle,
                                    QWidget*, const QString& title) {
    log(QStringLiteral("printWithBoxStart"), {QString::number(projectType), projectPath,
                                              QString::number(optionWord), QString::number(boxStyle), title});
    // Taken over even when the scripted answer is a failure; from here on it decides how print()
    // counts pages.
    projectType_ = projectType;
    return script_.printStartResult;
}
int RecordingJob::printOptionsDialog(QWidget*, const QString& title) {
    log(QStringLiteral("printOptionsDialog"), {title});
    return script_.optionsDialogResult;
}
int RecordingJob::printerName(QString* printer, QString* port) {
    log(QStringLiteral("printerName"));
    if (printer) *printer = QStringLiteral("Testdrucker");
    if (port) *port = QStringLiteral("LPT1");
    return kOk;
}
int RecordingJob::printGetOption(int option) {
    log(QStringLiteral("printGetOption"), {QString::number(option)});
    switch (option) {
    case kPrintOptionCopies:
        return copies_;
    case kPrintOptionCopiesSupported:
        return script_.copiesSupported;
    case kPrintOptionLastPage:
        return script_.lastPage;
    }
    return 0;
}
int RecordingJob::printSetOption(int option, int value) {
    log(QStringLiteral("printSetOption"), {QString::number(option), QString::number(value)});
    // Only the number of copies is remembered and given back by printGetOption(); other options
    // are just logged.
    if (option == kPrintOptionCopies) copies_ = value;
    return kOk;
}
int RecordingJob::printCurrentPage() {
    log(QStringLiteral("printCurrentPage"));
    return page_;
}
int RecordingJob::printSetBoxText(const QString& text, int percent) {
    // The text is the run's one text for every row, the percent one of a few numbers.
    rec_->calls.add(QStringLiteral("printSetBoxText"), {text, zahl(percent)}, 1 | 2);
    // The call is logged before this answer. With abortAtPercent = 50, 49 gives kOk, and 50 and
    // every higher percent give kUserAbort; a negative setting turns this off.
    if (script_.abortAtPercent >= 0 && percent >= script_.abortAtPercent) return kUserAbort;
    return kOk;
}

// The fallback is returned only for a name that is not among the used ones; a used name with empty
// contents gives an empty text.
QString UsedValues::value(const QString& name, const QString& otherwise) const {
    if (!names_) return otherwise;
    const auto it = names_->index.constFind(name);
    return it == names_->index.constEnd() ? otherwise : names_->store->text(contents_[*it]);
}

QStringList UsedValues::keys() const {
    QStringList l = names_ ? names_->names : QStringList();
    // Sorts a copy: names_->names must keep its order, because contents_ runs parallel to it.
    l.sort();
    return l;
}

// Returns a snapshot with one reference per used name, in the order of the names. If A, B and C
// are defined and the script uses A and C, indexes is {0, 2}, and the snapshot holds the contents
// of places 0 and 2.
UsedValues RecordingJob::usedValues(const Definitions& defs, bool fields) {
    // Names are only added between two starts: which of them are used is worked out once per new name.
    Used& u = used_[fields ? 1 : 0];
    const auto& entries = defs.entries();
    // Without new definitions the name list is shared again, so a further row costs only its
    // references. After a start names is null, so a list is made even when nothing is defined.
    if (!u.names || u.seen < entries.size()) {
        for (; u.seen < entries.size(); ++u.seen) {
            const QString& name = entries[u.seen].name;
            if (script_.allNamesUsed ||
                (fields ? script_.usedFields.contains(name) : script_.usedVariables.contains(name)))
                u.indexes.push_back(u.seen);
        }
        // Items recorded before keep the names they were recorded with.
        auto names = std::make_shared<UsedValues::Names>();
        // Sharing the store here keeps both the texts and the reference array alive for as long as
        // a recorded item uses these names.
        names->store = rec_->calls.store();
        for (qsizetype i : u.indexes) {
            names->index.insert(entries[i].name, names->names.size());
            names->names += entries[i].name;
        }
        u.names = std::move(names);
    }
    // The contents as the definitions' calls kept them.
    TextStore& store = *rec_->calls.store();
    TextStore::Ref* contents = store.refs(qsizetype(u.indexes.size()));
    for (size_t k = 0; k < u.indexes.size(); ++k) {
        const size_t i = size_t(u.indexes[k]);
        contents[k] = i < u.contents.size() && u.contents[i] ? u.contents[i]
                                                             : store.add(entries[qsizetype(i)].contents);
    }
    return UsedValues(u.names, contents);
}

// Records the answer, the page and the values of the used variables. printCalls_ starts at 1 for
// the first call, to match the numbers in fullOnPrint.
int RecordingJob::print() {
    ++printCalls_;
    int rc = kOk;
    if (script_.fullOnPrint.contains(printCalls_)) rc = kPageFull;
    if (projectType_ == 2) {
        // Every call begins a page: the first, or the one after a full page.
        if (pageBegun_) ++page_;
        pageBegun_ = true;
    } else if (rc == kOk) {
        ++cardsOrLabels_;
    } else {
        ++page_; // did not fit: the next page
    }
    // For cards and labels a success recomputes the page from the items printed so far, giving the
    // page where the next one goes: after the first card it is 2.
    if (projectType_ == 3 && rc == kOk) page_ = cardsOrLabels_ + 1;
    // With 24 labels per sheet, labels 1 to 23 give page 1 and the 24th gives 24 / 24 + 1 = 2. The
    // max keeps a setting of 0 from dividing by zero.
    if (projectType_ == 1 && rc == kOk) page_ = cardsOrLabels_ / std::max(1, script_.labelsPerSheet) + 1;
    rec_->calls.add(QStringLiteral("print"), {zahl(rc)}, 1);
    rec_->printed.push_back({false, page_, rc, usedValues(rec_->variables, false)});
    return rc;
}

// A scripted failure is checked last and so wins over a full page on the same call. failOnFields =
// 0 never matches, as the counter is already 1 at the first call.
int RecordingJob::printFields() {
    ++fieldCalls_;
    int rc = kOk;
    if (script_.fullOnFields.contains(fieldCalls_)) rc = kPageFull;
    if (script_.failOnFields == fieldCalls_) rc = kFailed;
    rec_->calls.add(QStringLiteral("printFields"), {zahl(rc)}, 1);
    rec_->printed.push_back({true, page_, rc, usedValues(rec_->fields, true)});
    return rc;
}

int RecordingJob::printFieldsEnd() {
    ++fieldsEndCalls_;
    // With fieldsEndFull = 2 the first two calls answer kPageFull and the third kOk, so a caller
    // repeating until the page is no longer full comes to an end.
    const int rc = fieldsEndCalls_ <= script_.fieldsEndFull ? kPageFull : kOk;
    rec_->calls.add(QStringLiteral("printFieldsEnd"), {zahl(rc)}, 1);
    return rc;
}

// Resets the page counting only. The call counters run on, so the n-th call numbers in the script
// count over all copies of the job.
int RecordingJob::printBeginCopy() {
    log(QStringLiteral("printBeginCopy"));
    page_ = 1;
    pageBegun_ = false;
    cardsOrLabels_ = 0;
    return kOk;
}

int RecordingJob::printEnd(int pages) {
    log(QStringLiteral("printEnd"), {QString::number(pages)});
    return kOk;
}
int RecordingJob::previewDisplay(const QString& projectPath, const QString& title, QWidget*) {
    log(QStringLiteral("previewDisplay"), {projectPath, title});
    return kOk;
}
int RecordingJob::previewDeleteFiles(const QString& projectPath, const QString& text) {
    log(QStringLiteral("previewDeleteFiles"), {projectPath, text});
    return kOk;
}
int RecordingJob::selectFileDialog(QWidget*, const QString& title, int projectType, QString* path) {
    // Logged before *path is overwritten, so the record shows the proposed path; a null path is
    // logged as empty.
    log(QStringLiteral("selectFileDialog"), {title, QString::number(projectType), path ? *path : QString()});
    if (script_.fileDialogResult == kOk && path && !script_.fileDialogPath.isEmpty())
        *path = script_.fileDialogPath;
    return script_.fileDialogResult;
}
int RecordingJob::designer(QWidget*, const QString& title, int projectType, const QString& projectPath) {
    log(QStringLiteral("designer"), {title, QString::number(projectType), projectPath});
    if (script_.designerSaves && script_.designerResult >= 0) {
        QFile f(projectPath);
        // Opening for writing empties an existing file, which then holds just an empty JSON
        // object. If the file cannot be opened, the scripted result is returned all the same.
        if (f.open(QIODevice::WriteOnly)) f.write("{}");
    }
    return script_.designerResult;
}

RecordingJobs::RecordingJobs(const JobScript& script) : script_(script) {
    // The factory captures this and reads script_ at each opening, so changes made through
    // script() apply to jobs opened later. The object must therefore stay in place while the
    // factory is installed.
    previous_ = setJobFactory([this](int language) -> std::unique_ptr<Job> {
        // A failed opening leaves no record, so last() must not be called if no job was ever
        // opened.
        if (script_.failOpen) return nullptr;
        auto rec = std::make_shared<JobRecord>();
        rec->calls += QStringLiteral("open(%1)").arg(language);
        records_.push_back(rec);
        return std::make_unique<RecordingJob>(script_, rec);
    });
}

// Puts the earlier factory back, which also ends the use of this object by openJob(). Nested
// objects must end in reverse order, or a factory of an object already gone would be put back.
RecordingJobs::~RecordingJobs() {
    setJobFactory(std::move(previous_));
}

} // namespace report::testing
