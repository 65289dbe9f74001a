/*
 * Keeps prepared pages in a temporary file and reads them back one at a time. append writes a
 * page's new pictures and then its record at the end of the file; operator[] finds the record by
 * its offset and rebuilds the page. Records refer to fonts by their index in fonts_ and to
 * pictures by file offset, so the file can be read only together with the tables in memory, and
 * clear drops both. Writer and reader must use the same field order and stream version, as the
 * records carry no tags.
 */
#include "platform/report/PageStore.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryFile>
#include <QThreadPool>

#include <unistd.h>

namespace report {

namespace {
// Picture references count from 0 within a page, so the largest value is free to mean "no
// picture".
constexpr quint32 kNoImage = 0xffffffff;

QString storeError(const QString& file, const QString&) {
    return QStringLiteral("Die Seiten können nicht in <%1> zwischengespeichert werden. Bitte schaffen Sie "
                          "Platz im Ordner für temporäre Dateien und drucken Sie erneut.")
        .arg(file);
}
} // namespace

PageStore::PageStore() = default;

// No error text is passed on, so a page that could not be written shows only as a size() smaller
// than the list's.
PageStore::PageStore(const std::vector<PreparedPage>& pages) {
    for (const PreparedPage& p : pages)
        append(p);
}

PageStore::~PageStore() {
    clear();
}

QThreadPool& pageFileCloser() {
    // Owned by the application, which waits for the last close when it ends.
    static QPointer<QThreadPool> pool;
    // The QPointer becomes null when the application object deletes the pool, so a later call
    // makes a new pool instead of using a dangling pointer.
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // One thread, so closes run one after another.
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

// Creates the file at the first append, so an empty store has none. file_ is set only once the
// file is open, and after a failure the next append tries again.
bool PageStore::open(QString* error) {
    if (file_) return true;
    auto f = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("belvana-seiten-XXXXXX")));
    if (!f->open()) {
        if (error) *error = storeError(f->fileName(), f->errorString());
        return false;
    }
    file_ = std::move(f);
    end_ = 0;
    return true;
}

// The record is built in memory first, because the offsets of its pictures, which stand at its
// end, are known only once those are written. The page enters offsets_ last, so a failed write
// leaves it uncounted.
bool PageStore::append(const PreparedPage& page, QString* error) {
    if (!open(error)) return false;
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // Pictures go once into the file, before the first page that shows them.
        std::vector<std::pair<qint64, QImage>> newImages;
        out << quint32(page.ops.size());
        for (const PageOp& op : page.ops) {
            out << quint8(op.kind) << op.rect << op.text;
            // Each distinct font is kept once and the record holds its index: fonts A, B, A are
            // written as 0, 1, 0. fonts_ only grows until clear, which keeps indexes in earlier
            // records valid.
            auto f = fontIndex_.constFind(op.font);
            quint32 font;
            if (f == fontIndex_.constEnd()) {
                font = quint32(fonts_.size());
                fonts_.push_back(op.font);
                fontIndex_.insert(op.font, font);
            } else {
                font = *f;
            }
            out << font << qint32(op.flags) << op.lineWidth << op.color.rgba();
            quint32 image = kNoImage;
            if (!op.image.isNull()) {
                // The reference is a position in this page's own picture list, since the file
                // offset is not known yet.
                image = quint32(newImages.size());
                newImages.emplace_back(op.image.cacheKey(), op.image);
            }
            out << image;
            out << bool(op.barcode);
            if (op.barcode) {
                const BarcodeGeometry& g = *op.barcode;
                out << g.ok << g.error << g.size << g.bars << quint32(g.texts.size());
                for (const BarcodeText& t : g.texts)
                    out << t.pos << t.size << qint32(t.halign) << t.text;
            }
        }
        // Where each picture of the page lies in the file.
        QByteArray pictures;
        QDataStream pout(&pictures, QIODevice::WriteOnly);
        pout.setVersion(QDataStream::Qt_6_0);
        // Pictures go where the last record ended. If that is 1000 and one new picture takes 500
        // bytes, the picture lies at 1000 and the page record follows at 1500.
        qint64 at = end_;
        std::vector<qint64> where;
        for (const auto& [key, img] : newImages) {
            // Looked up inside the loop, after earlier pictures were entered, so a picture shown
            // twice on one page is also written once; both references then lead to the same
            // offset.
            auto known = imageOffsets_.constFind(key);
            if (known != imageOffsets_.constEnd()) {
                where.push_back(*known);
                continue;
            }
            QByteArray blob;
            QDataStream bout(&blob, QIODevice::WriteOnly);
            bout.setVersion(QDataStream::Qt_6_0);
            bout << img;
            // Streaming the bytes as a QByteArray puts their length in front, which lets readBlob
            // fetch the picture with a single read from its offset.
            const QByteArray framed = [&] {
                QByteArray b;
                QDataStream s(&b, QIODevice::WriteOnly);
                s.setVersion(QDataStream::Qt_6_0);
                s << blob;
                return b;
            }();
            if (!file_->seek(at) || file_->write(framed) != framed.size()) {
                if (error) *error = storeError(file_->fileName(), file_->errorString());
                return false;
            }
            imageOffsets_.insert(key, at);
            where.push_back(at);
            at += framed.size();
        }
        end_ = at;
        QVector<qint64> w(where.begin(), where.end());
        // Has one offset for each picture reference made above, in the same order.
        out << w;
    }
    QByteArray framed;
    {
        QDataStream s(&framed, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << data;
    }
    // The seek is needed for every write, as operator[] reads through the same file object and
    // leaves its position elsewhere.
    if (!file_->seek(end_) || file_->write(framed) != framed.size()) {
        if (error) *error = storeError(file_->fileName(), file_->errorString());
        return false;
    }
    // end_ is still the start of this record here, so it must be stored before it moves on.
    offsets_.push_back({end_, page.size});
    end_ += framed.size();
    return true;
}

// Answered from memory without touching the file; an index out of range gives an invalid size.
QSizeF PageStore::pageSize(size_t index) const {
    return index < offsets_.size() ? offsets_[index].size : QSizeF();
}

// Although const, it moves the position of the shared file, so it must not run at the same time as
// append or another read of the same store.
PreparedPage PageStore::operator[](size_t index) const {
    PreparedPage page;
    if (index >= offsets_.size() || !file_) return page;
    page.size = offsets_[index].size;
    auto readBlob = [this](qint64 at) {
        QByteArray blob;
        // A failed seek gives an empty blob, from which the count below reads as 0: the page then
        // has its size but no operations.
        if (!file_->seek(at)) return blob;
        QDataStream s(file_.get());
        s.setVersion(QDataStream::Qt_6_0);
        s >> blob;
        return blob;
    };
    const QByteArray data = readBlob(offsets_[index].offset);
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 n = 0;
    in >> n;
    std::vector<quint32> imageRefs;
    page.ops.reserve(n);
    // The status check ends the loop once the data runs out, instead of adding empty operations up
    // to n.
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        PageOp op;
        // These must be read in exactly the order and widths append wrote them; a field added
        // there has to be added here at the same place.
        quint8 kind;
        quint32 font, image;
        qint32 flags;
        QRgb color;
        bool hasBarcode;
        in >> kind >> op.rect >> op.text >> font >> flags >> op.lineWidth >> color >> image >> hasBarcode;
        op.kind = PageOp::Kind(kind);
        // An index beyond the list leaves the operation with the default font.
        if (font < fonts_.size()) op.font = fonts_[font];
        op.flags = flags;
        op.color = QColor::fromRgba(color);
        if (hasBarcode) {
            auto g = std::make_shared<BarcodeGeometry>();
            quint32 texts = 0;
            in >> g->ok >> g->error >> g->size >> g->bars >> texts;
            for (quint32 t = 0; t < texts && in.status() == QDataStream::Ok; ++t) {
                BarcodeText bt;
                qint32 halign;
                in >> bt.pos >> bt.size >> halign >> bt.text;
                bt.halign = halign;
                g->texts.append(bt);
            }
            op.barcode = std::move(g);
        }
        imageRefs.push_back(image);
        page.ops.push_back(std::move(op));
    }
    QVector<qint64> where;
    in >> where;
    // Pictures are fetched after the whole record is decoded, as their offsets stand behind the
    // last operation.
    for (size_t i = 0; i < page.ops.size(); ++i) {
        const quint32 ref = imageRefs[i];
        // Also skips references beyond the list, which is empty when the record was cut short; the
        // operation then keeps a null image.
        if (ref == kNoImage || ref >= quint32(where.size())) continue;
        const QByteArray blob = readBlob(where[ref]);
        QDataStream s(blob);
        s.setVersion(QDataStream::Qt_6_0);
        s >> page.ops[i].image;
    }
    return page;
}

void PageStore::clear() {
    if (file_) {
        // A second handle keeps the file's blocks until the closer closes it; the file itself (and
        // its name, if it has one) goes here.
        const int handle = file_->isOpen() ? ::dup(int(file_->handle())) : -1;
        // The duplicate must be made before this, as the reset closes the file's own handle. If
        // there is no duplicate, the blocks are freed here, on the calling thread.
        file_.reset();
        if (handle >= 0) pageFileCloser().start([handle] { ::close(handle); });
    }
    end_ = 0;
    // Swapped out, as assigning an empty list keeps the capacity.
    std::vector<Entry>().swap(offsets_);
    std::vector<QFont>().swap(fonts_);
    QHash<QFont, quint32>().swap(fontIndex_);
    // The offsets belong to the dropped file. If they were kept, a picture appended again would be
    // taken as written and its page would point into a new file that does not hold it.
    QHash<qint64, qint64>().swap(imageOffsets_);
}

// Counts capacity rather than size, since reserved room is held too. It is an estimate: what the
// fonts hold on the heap and the hashes' own overhead are left out.
size_t PageStore::bytes() const {
    return offsets_.capacity() * sizeof(Entry) + fonts_.capacity() * sizeof(QFont) +
           size_t(fontIndex_.capacity()) * (sizeof(QFont) + sizeof(quint32)) +
           size_t(imageOffsets_.capacity()) * 2 * sizeof(qint64);
}

// Passes functions instead of pages, so each page is read from disk only when its turn to be drawn
// comes, while sizes come from memory.
bool writePdf(const PageStore& pages, const QString& path, QString* error) {
    return writePdf(
        pages.size(), [&](size_t i) { return pages.pageSize(i); }, [&](size_t i) { return pages[i]; }, path,
        error);
}

} // namespace report
