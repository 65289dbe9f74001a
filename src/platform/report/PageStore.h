#pragma once
// Prepared pages of a long run, kept on disk: a million list rows make ten
// thousands of pages, far too many to hold as drawing operations in memory.
// Memory holds only where each page starts and the few fonts the pages use.

#include "platform/report/Pages.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryFile;
class QThreadPool;

namespace report {

class PageStore {
public:
    PageStore();
    explicit PageStore(const std::vector<PreparedPage>& pages);
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // False when the temporary file cannot be written (disk full); the page is then missing.
    bool append(const PreparedPage& page, QString* error = nullptr);
    size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    // The page read back from disk; an empty page when it cannot be read.
    PreparedPage operator[](size_t index) const;
    QSizeF pageSize(size_t index) const;
    // Drops every page and the file.
    void clear();
    // Memory held for the pages (not the file).
    size_t bytes() const;
    qint64 diskBytes() const { return end_; }

private:
    struct Entry {
        qint64 offset;
        QSizeF size;
    };
    bool open(QString* error);

    std::unique_ptr<QTemporaryFile> file_;
    qint64 end_ = 0;
    std::vector<Entry> offsets_;
    std::vector<QFont> fonts_;
    QHash<QFont, quint32> fontIndex_;
    QHash<qint64, qint64> imageOffsets_; // QImage::cacheKey -> where it was written
};

// The thread that gives a dropped page file back to the file system: closing a file of many hundred
// megabytes frees its blocks, which takes longer than the window may stand still.
QThreadPool& pageFileCloser();

// Writes the pages to a PDF file one at a time; false when the file cannot be written.
bool writePdf(const PageStore& pages, const QString& path, QString* error = nullptr);

} // namespace report
