#include "platform/report/RecordingJob.h"

#include <QFile>

namespace report::testing {

namespace {

// The text of a small number, made once: a print of many rows logs the same few answers and percents
// for every row.
QString zahl(int n) {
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

TextStore::Ref TextStore::add(QStringView s) {
    const qsizetype n = s.size() + 2;
    if (n > rest_) {
        const qsizetype groesse = std::max(kZeichen, n);
        zeichen_.emplace_back(new char16_t[size_t(groesse)]);
        frei_ = zeichen_.back().get();
        rest_ = groesse;
    }
    frei_[0] = char16_t(quint32(s.size()) >> 16);
    frei_[1] = char16_t(quint32(s.size()) & 0xffff);
    std::copy(s.utf16(), s.utf16() + s.size(), frei_ + 2);
    const Ref r = reinterpret_cast<const QChar*>(frei_ + 2);
    frei_ += n;
    rest_ -= n;
    return r;
}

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

quint32 CallLog::nameId(const QString& name) {
    const auto it = nameIds_.constFind(name.constData());
    if (it != nameIds_.constEnd()) {
        // The same storage of the same length holds the same text.
        const QString& bekannt = names_[*it];
        if ((bekannt.constData() == name.constData() && bekannt.size() == name.size()) || bekannt == name)
            return *it;
    }
    qsizetype i = names_.indexOf(name);
    if (i < 0) {
        i = names_.size();
        names_ += name;
    }
    nameIds_.insert(name.constData(), quint32(i));
    return quint32(i);
}

void CallLog::add(const QString& name, std::initializer_list<QString> args, bool internFirst,
                  TextStore::Ref* kept) {
    entries_.push_back({nameId(name), quint32(args_.size()), qint32(args.size())});
    bool erstes = true;
    for (const QString& a : args) {
        TextStore::Ref r = nullptr;
        if (erstes && internFirst) {
            // The same storage of the same length holds the same text: the kept text is never freed.
            const auto it = interned_.constFind(a.constData());
            if (it != interned_.constEnd() && it->first.size() == a.size()) {
                r = it->second;
            } else {
                r = store_->add(a);
                // A run that makes its names afresh for every row gains nothing from keeping them.
                if (interned_.size() < 4096) interned_.insert(a.constData(), {a, r});
            }
        } else {
            r = store_->add(a);
        }
        erstes = false;
        args_.push_back(r);
        if (kept) *kept++ = r;
    }
}

CallLog& CallLog::operator+=(const QString& text) {
    entries_.push_back({nameId(text.section(u'(', 0, 0)), quint32(args_.size()), -1});
    args_.push_back(store_->add(text));
    return *this;
}

const QStringList& CallLog::texts() const {
    texts_.reserve(qsizetype(entries_.size()));
    for (size_t i = size_t(texts_.size()); i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.count < 0) {
            texts_ += TextStore::text(args_[e.first]);
            continue;
        }
        QString t = names_[e.name] + u'(';
        for (qint32 a = 0; a < e.count; ++a) {
            if (a) t += QStringLiteral(", ");
            const TextStore::Ref r = args_[e.first + quint32(a)];
            t += QStringView(r, TextStore::length(r));
        }
        texts_ += t + u')';
    }
    return texts_;
}

void CallLog::clear() {
    // The kept texts stay: values recorded before may still show them.
    entries_.clear();
    args_.clear();
    texts_.clear();
}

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
void RecordingJob::defineVariable(const QString& name, const QString& contents) {
    TextStore::Ref kept[2];
    rec_->calls.add(QStringLiteral("defineVariable"), {name, contents}, true, kept);
    remember(false, rec_->variables.define(name, contents), kept[1]);
}
void RecordingJob::defineField(const QString& name, const QString& contents) {
    TextStore::Ref kept[2];
    rec_->calls.add(QStringLiteral("defineField"), {name, contents}, true, kept);
    remember(true, rec_->fields.define(name, contents), kept[1]);
}
void RecordingJob::defineVariableExt(const QString& name, const QString& contents, int type, int hint) {
    TextStore::Ref kept[4];
    rec_->calls.add(QStringLiteral("defineVariableExt"),
                    {name, contents, QString::number(type, 16), QString::number(hint)}, true, kept);
    remember(false, rec_->variables.define(name, contents, type), kept[1]);
}
void RecordingJob::defineFieldExt(const QString& name, const QString& contents, int type, int hint) {
    TextStore::Ref kept[4];
    rec_->calls.add(QStringLiteral("defineFieldExt"),
                    {name, contents, QString::number(type, 16), QString::number(hint)}, true, kept);
    remember(true, rec_->fields.define(name, contents, type), kept[1]);
}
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
    if (option == kPrintOptionCopies) copies_ = value;
    return kOk;
}
int RecordingJob::printCurrentPage() {
    log(QStringLiteral("printCurrentPage"));
    return page_;
}
int RecordingJob::printSetBoxText(const QString& text, int percent) {
    log(QStringLiteral("printSetBoxText"), {text, zahl(percent)});
    if (script_.abortAtPercent >= 0 && percent >= script_.abortAtPercent) return kUserAbort;
    return kOk;
}

QString UsedValues::value(const QString& name, const QString& otherwise) const {
    if (!names_) return otherwise;
    const auto it = names_->index.constFind(name);
    return it == names_->index.constEnd() ? otherwise : TextStore::text(contents_[*it]);
}

QStringList UsedValues::keys() const {
    QStringList l = names_ ? names_->names : QStringList();
    l.sort();
    return l;
}

UsedValues RecordingJob::usedValues(const Definitions& defs, bool fields) {
    // Names are only added between two starts: which of them are used is worked out once per new name.
    Used& u = used_[fields ? 1 : 0];
    const auto& entries = defs.entries();
    if (!u.names || u.seen < entries.size()) {
        for (; u.seen < entries.size(); ++u.seen) {
            const QString& name = entries[u.seen].name;
            if (script_.allNamesUsed ||
                (fields ? script_.usedFields.contains(name) : script_.usedVariables.contains(name)))
                u.indexes.push_back(u.seen);
        }
        // Items recorded before keep the names they were recorded with.
        auto names = std::make_shared<UsedValues::Names>();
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
    return UsedValues(u.names, rec_->calls.store(), contents);
}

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
    if (projectType_ == 3 && rc == kOk) page_ = cardsOrLabels_ + 1;
    if (projectType_ == 1 && rc == kOk) page_ = cardsOrLabels_ / std::max(1, script_.labelsPerSheet) + 1;
    log(QStringLiteral("print"), {zahl(rc)});
    rec_->printed.push_back({false, page_, rc, usedValues(rec_->variables, false)});
    return rc;
}

int RecordingJob::printFields() {
    ++fieldCalls_;
    int rc = kOk;
    if (script_.fullOnFields.contains(fieldCalls_)) rc = kPageFull;
    if (script_.failOnFields == fieldCalls_) rc = kFailed;
    log(QStringLiteral("printFields"), {zahl(rc)});
    rec_->printed.push_back({true, page_, rc, usedValues(rec_->fields, true)});
    return rc;
}

int RecordingJob::printFieldsEnd() {
    ++fieldsEndCalls_;
    const int rc = fieldsEndCalls_ <= script_.fieldsEndFull ? kPageFull : kOk;
    log(QStringLiteral("printFieldsEnd"), {zahl(rc)});
    return rc;
}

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
    log(QStringLiteral("selectFileDialog"), {title, QString::number(projectType), path ? *path : QString()});
    if (script_.fileDialogResult == kOk && path && !script_.fileDialogPath.isEmpty())
        *path = script_.fileDialogPath;
    return script_.fileDialogResult;
}
int RecordingJob::designer(QWidget*, const QString& title, int projectType, const QString& projectPath) {
    log(QStringLiteral("designer"), {title, QString::number(projectType), projectPath});
    if (script_.designerSaves && script_.designerResult >= 0) {
        QFile f(projectPath);
        if (f.open(QIODevice::WriteOnly)) f.write("{}");
    }
    return script_.designerResult;
}

RecordingJobs::RecordingJobs(const JobScript& script) : script_(script) {
    previous_ = setJobFactory([this](int language) -> std::unique_ptr<Job> {
        if (script_.failOpen) return nullptr;
        auto rec = std::make_shared<JobRecord>();
        rec->calls += QStringLiteral("open(%1)").arg(language);
        records_.push_back(rec);
        return std::make_unique<RecordingJob>(script_, rec);
    });
}

RecordingJobs::~RecordingJobs() {
    setJobFactory(std::move(previous_));
}

} // namespace report::testing
