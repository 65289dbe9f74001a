/*
 * Turns a project and the current variables and fields into lists of drawing operations in
 * millimetres, one page at a time. A list caller opens a page and adds rows until one is refused,
 * then opens the next; labels fill the slots of a sheet, and cards take a page each. Finished
 * pages move into a queue that takeFinishedPage empties from the front. Texts are expanded the
 * moment an operation is made, so the caller must set variables and fields before each call.
 * Fonts, barcodes and pictures come from static caches without a lock, so pages are built on one
 * thread at a time.
 */
#include "platform/report/Layout.h"

#include "platform/report/Job.h"

#include <QFileInfo>
#include <QImageReader>

namespace report {

namespace {

constexpr double kCellPadding = 1.0; // mm left and right in a table cell

int alignFlags(Align a) {
    switch (a) {
    case Align::Left:
        return Qt::AlignLeft;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    }
    // Reached only by a value outside the enum, which then prints left-aligned.
    return Qt::AlignLeft;
}

// Failed encodings are cached too, so bad content repeated on many labels is encoded once. Pages
// share the geometry through the pointer, and emptying the cache leaves theirs alive.
std::shared_ptr<const BarcodeGeometry> barcodeFor(int kind, const QString& content) {
    static QHash<QString, std::shared_ptr<const BarcodeGeometry>> cache;
    // The separator keeps kind and content apart: kind 1 with "28" and kind 12 with "8" would
    // otherwise both give "128".
    const QString key = QString::number(kind) + u'\x1f' + content;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    if (cache.size() > 2000) cache.clear();
    auto g = std::make_shared<const BarcodeGeometry>(encodeBarcode(kind, content));
    cache.insert(key, g);
    return g;
}

// Copies of one cached image share its cacheKey, by which PageStore writes a picture only once. A
// path that gives no picture is remembered as a null image, so a file that appears later is not
// seen until the cache is emptied.
QImage pictureFor(const QString& path) {
    static QHash<QString, QImage> cache;
    auto it = cache.constFind(path);
    if (it != cache.constEnd()) return *it;
    if (cache.size() > 200) cache.clear();
    QImage img;
    if (QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // Applies the orientation stored in the picture, as photos often have one.
        reader.setAutoTransform(true);
        img = reader.read();
    }
    cache.insert(path, img);
    return img;
}

} // namespace

QFont toQFont(const FontSpec& tdef) {
    static QHash<QString, QFont> cache;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(tdef.family).arg(tdef.size).arg(tdef.bold).arg(tdef.italic);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    QFont f(tdef.family);
    f.setPointSizeF(tdef.size);
    f.setBold(tdef.bold);
    f.setItalic(tdef.italic);
    cache.insert(key, f);
    return f;
}

// Keeps references to all three arguments, and table_ points into project.objects, so they must
// outlive the builder and the object list must not change meanwhile. Only the first table of a
// list project gets rows.
PageBuilder::PageBuilder(const Project& project, const Definitions& variables, const Definitions& fields)
    : project_(project), vars_(variables), fields_(fields) {
    if (project.type == ProjectType::List) {
        for (const auto& o : project.objects)
            if (o.kind == ObjectKind::Table) {
                table_ = &o;
                break;
            }
        if (table_) {
            tableFont_ = toQFont(table_->font);
            headerFont_ = toQFont(table_->headerFont);
        }
    }
}

std::optional<PreparedPage> PageBuilder::takeFinishedPage() {
    if (finished_.empty()) return std::nullopt;
    PreparedPage p = std::move(finished_.front());
    finished_.pop_front();
    return p;
}

// A name without a variable becomes empty text. Fields are not consulted, so titles and objects
// outside the table cannot show row values.
QString PageBuilder::variableText(const QString& text) const {
    return expandText(text, [this](const QString& name) {
        const Definitions::Entry* e = vars_.find(name);
        return e ? e->contents : QString();
    });
}

// Fields come first: if both a field and a variable are called "Name", the cell shows the field.
QString PageBuilder::cellText(const QString& text) const {
    return expandText(text, [this](const QString& name) {
        const Definitions::Entry* e = fields_.find(name);
        if (!e) e = vars_.find(name);
        return e ? e->contents : QString();
    });
}

// Finishes a page still open, so its operations reach the queue before the new page replaces it.
void PageBuilder::openPage() {
    finishPage();
    page_.emplace();
    page_->size = project_.pageSize();
    // Room for as many operations as the last page had (the first: a table's rows of one line each),
    // as growing copies every operation (a font is copied, not moved, when the list grows).
    size_t room = opsOnLastPage_;
    if (room == 0 && table_) {
        // The lower bound keeps the division below from a line height of zero.
        const double line = std::max(0.1, TextMeasure::lineHeight(tableFont_));
        // Each row makes one operation per column and a grid line, and the titles make one more
        // such set. With a height of 200, lines of 4 and 5 columns: 51 * 6 + 5 + 1 = 312.
        room = size_t(table_->rect.height() / line + 1) * size_t(table_->columns.size() + 1) +
               size_t(table_->columns.size()) + 1;
    }
    page_->ops.reserve(room + size_t(project_.objects.size()));
    rowsOnPage_ = 0;
}

void PageBuilder::finishPage() {
    if (!page_) return;
    opsOnLastPage_ = page_->ops.size();
    finished_.push_back(std::move(*page_));
    // A moved-from optional still holds a value, so without the reset pageOpen() would stay true.
    page_.reset();
    // The next label starts in the first slot of a new sheet.
    labelSlot_ = 0;
}

void PageBuilder::restartSheet() {
    if (project_.type == ProjectType::Label) finishPage();
}

void PageBuilder::openListPage() {
    openPage();
    // Header and footer are both laid out now, so variables changed while rows are added show only
    // from the next page on. These operations precede the table's and are therefore drawn beneath
    // it.
    addObjects(QPointF(0, 0), true);
    if (!table_) return;
    // Column titles on every page.
    const QRectF t = table_->rect;
    double x = t.left();
    double h = 0;
    // The tallest wrapped title sets the height for all, so it must be known before the first
    // title is placed.
    for (const auto& c : table_->columns)
        h = std::max(
            h, TextMeasure::height(headerFont_, variableText(c.title), c.width - 2 * kCellPadding, true));
    for (const auto& c : table_->columns) {
        PageOp op;
        op.kind = PageOp::Text;
        op.rect = QRectF(x + kCellPadding, t.top(), c.width - 2 * kCellPadding, h);
        op.text = variableText(c.title);
        op.font = headerFont_;
        op.flags = alignFlags(c.align) | Qt::AlignTop | Qt::TextWordWrap;
        page_->ops.push_back(std::move(op));
        x += c.width;
    }
    tableY_ = t.top() + h;
    if (table_->gridLines) {
        PageOp line;
        line.kind = PageOp::Line;
        line.lineWidth = table_->lineWidth;
        // By now x is the right edge of the last column. The line lies in the middle of a 1 mm
        // gap: with the top at 50 and titles 4 high, it is drawn at 54.5 and the first row starts
        // at 55.
        line.rect = QRectF(QPointF(t.left(), tableY_ + 0.5), QPointF(x, tableY_ + 0.5));
        page_->ops.push_back(std::move(line));
    }
    tableY_ += 1.0;
}

// Without a table there is nothing to add, and true is returned so that the caller does not go on
// opening pages.
bool PageBuilder::addRow() {
    if (!page_) openListPage();
    if (!table_) return true;
    const QRectF t = table_->rect;
    // Cell texts and the row's height.
    QVarLengthArray<QString, 16> texts;
    // Starting from one line's height keeps a row of empty cells, or a table without columns, from
    // collapsing to nothing.
    double h = TextMeasure::lineHeight(tableFont_);
    for (const auto& c : table_->columns) {
        texts.append(cellText(c.text));
        h = std::max(h, TextMeasure::height(tableFont_, texts.last(), c.width - 2 * kCellPadding, true));
    }
    // The first row of a page is accepted even when it is too tall; otherwise a caller that
    // answers false with a new page would never get past it. The check comes before any operation
    // is added, so the same row can be tried again.
    if (tableY_ + h > t.bottom() && rowsOnPage_ > 0) return false;
    double x = t.left();
    for (int i = 0; i < table_->columns.size(); ++i) {
        const TableColumn& c = table_->columns[i];
        // An empty cell needs no operation, but x still moves on below so that later cells stay in
        // their columns.
        if (!texts[i].isEmpty()) {
            PageOp op;
            op.kind = PageOp::Text;
            op.rect = QRectF(x + kCellPadding, tableY_, c.width - 2 * kCellPadding, h);
            op.text = texts[i];
            op.font = tableFont_;
            op.flags = alignFlags(c.align) | Qt::AlignTop | Qt::TextWordWrap;
            page_->ops.push_back(std::move(op));
        }
        x += c.width;
    }
    tableY_ += h;
    if (table_->gridLines) {
        PageOp line;
        line.kind = PageOp::Line;
        line.lineWidth = table_->lineWidth / 2;
        line.color = Qt::gray;
        line.rect = QRectF(QPointF(t.left(), tableY_), QPointF(x, tableY_));
        page_->ops.push_back(std::move(line));
    }
    ++rowsOnPage_;
    return true;
}

void PageBuilder::addLabel() {
    const LabelSheet& s = project_.label;
    if (!page_) openPage();
    // Slots run along a row first: with 3 columns, slot 7 is column 1 of row 2, both counted from
    // 0. The bound avoids dividing by zero.
    const int col = labelSlot_ % std::max(1, s.columns);
    const int row = labelSlot_ / std::max(1, s.columns);
    addObjects(QPointF(s.left + col * s.pitchX + s.offsetX, s.top + row * s.pitchY + s.offsetY), false);
    // Finishing sets labelSlot_ back to 0. With 3 columns and 8 rows the 24th label closes the
    // sheet.
    if (++labelSlot_ >= s.columns * s.rows) finishPage();
}

void PageBuilder::addCard() {
    openPage();
    addObjects(QPointF(0, 0), false);
    finishPage();
}

void PageBuilder::addObjects(const QPointF& origin, bool skipTable) {
    for (const auto& o : project_.objects)
        if (!(skipTable && o.kind == ObjectKind::Table)) addObject(o, origin);
}

// Needs an open page. Objects whose text or picture turns out empty return before the push and
// leave no operation behind.
void PageBuilder::addObject(const ReportObject& o, const QPointF& origin) {
    const QRectF r = o.rect.translated(origin);
    PageOp op;
    op.rect = r;
    op.color = o.color;
    switch (o.kind) {
    case ObjectKind::Text:
        op.kind = PageOp::Text;
        op.text = variableText(o.text);
        if (op.text.isEmpty()) return;
        op.font = toQFont(o.font);
        op.flags = alignFlags(o.align) | Qt::AlignTop | (o.wordWrap ? Qt::TextWordWrap : 0);
        break;
    case ObjectKind::Table:
        // A table outside a list project has no rows: only its frame is shown.
        op.kind = PageOp::Rect;
        op.lineWidth = o.lineWidth;
        break;
    case ObjectKind::Barcode: {
        const QString content = variableText(o.text).trimmed();
        if (content.isEmpty()) return;
        int kind = o.barcodeKind;
        // A negative kind means it is taken from the text's variables: the first one whose type
        // has the barcode flag gives the kind in its low byte. Without such a variable, Code 128
        // is used.
        if (kind < 0) {
            for (const QString& name : namesInText(o.text)) {
                const Definitions::Entry* e = vars_.find(name);
                if (e && (e->type & kTypeBarcode)) {
                    kind = e->type & 0xff;
                    break;
                }
            }
        }
        if (kind < 0) kind = kCode128;
        auto g = barcodeFor(kind, content);
        op.font = toQFont(o.font);
        if (g->ok) {
            op.kind = PageOp::Barcode;
            op.barcode = std::move(g);
        } else {
            // Content that cannot be encoded is printed as a visible marker with the reason, in 6
            // point type instead of the object's size.
            op.kind = PageOp::Marker;
            op.text = QStringLiteral("Strichcode ungültig: %1").arg(content);
            op.font = toQFont(FontSpec{o.font.family, 6.0, false, false});
        }
        break;
    }
    case ObjectKind::Picture: {
        QString path = variableText(o.text).trimmed();
        // Done before the lookup, so "a\b.png" and "a/b.png" share one cache entry.
        path.replace(u'\\', u'/');
        if (path.isEmpty()) return;
        op.image = pictureFor(path);
        if (op.image.isNull()) return; // a missing picture prints nothing
        op.kind = PageOp::Image;
        break;
    }
    case ObjectKind::Line:
        op.kind = PageOp::Line;
        op.lineWidth = o.lineWidth;
        break;
    case ObjectKind::Rect:
        op.kind = PageOp::Rect;
        op.lineWidth = o.lineWidth;
        break;
    }
    page_->ops.push_back(std::move(op));
}

} // namespace report
