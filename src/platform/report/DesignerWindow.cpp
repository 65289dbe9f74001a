/*
 * Lets the user edit a report project in a dialog: a canvas to drag objects on, fields for page
 * and object properties, and a list of names to insert. Edits change project_ in place and then
 * call commit(), which compares it with snapshot_ and pushes one undo step holding both states.
 * Undo, redo and loading go the other way through refresh(), which fills the widgets from
 * project_. The flag filling_ is set while widgets are filled, so that their change signals are
 * not taken for edits. load() has to run before the window is shown; closing compares project_
 * with saved_ to decide whether to ask.
 */
#include "platform/report/DesignerWindow.h"

#include "platform/report/Job.h"
#include "platform/report/Layout.h"
#include "platform/report/Windows.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kScreenDpi = 96.0;
// Half the side of the resize square: it reaches this far to each side of the object's lower right
// corner, so it is 14 px wide. Painting and hit test both use it.
constexpr double kHandle = 7.0; // px

struct PaperFormat {
    const char* name;
    double w, h;
};
// The combo box holds these in the same order, and its index is used directly as index here. The
// custom entry has to stay last: fillPageFields falls back to the last one, and its width 0 tells
// the combo box handler to change nothing.
const PaperFormat kFormats[] = {{"DIN A4", 210, 297},
                                {"DIN A5", 148, 210},
                                {"DIN A6", 105, 148},
                                {"Letter", 215.9, 279.4},
                                {"Benutzerdefiniert", 0, 0}};

// One undo step: the whole project before and after.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerWindow* d, Project before, Project after)
        : d_(d), before_(std::move(before)), after_(std::move(after)) {
        setText(QStringLiteral("Änderung"));
    }
    void undo() override { apply(before_); }
    void redo() override {
        // QUndoStack::push calls redo() at once, but the edit is already in the project by then.
        // Applying it would run refresh() and fill every field anew while the user is still typing
        // in one.
        if (first_) {
            first_ = false;
            return;
        }
        apply(after_);
    }

private:
    // refresh() also takes the restored project as the new snapshot_. Without that the next
    // commit() would compare with the state before the undo and record the undo itself as an edit.
    void apply(const Project& p) {
        d_->project() = p;
        d_->refresh();
    }
    DesignerWindow* d_;
    Project before_, after_;
    bool first_ = true;
};

QDoubleSpinBox* mmSpin(const char* name, double lo = -500, double hi = 2000) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    // The value is reported once the input is finished, not on each key: typing 120 gives one undo
    // step instead of passing through 1 and 12.
    s->setKeyboardTracking(false);
    return s;
}

// Indexed by int(Align) and, as the entries of the alignment combo box, cast back to Align, so the
// order must match the enum. readProperties tells typed alignments apart by the first letter, so
// the names need different ones.
const QString kAlignNames[] = {QStringLiteral("links"), QStringLiteral("zentriert"),
                               QStringLiteral("rechts")};

} // namespace

// ---------------------------------------------------------------- canvas

DesignCanvas::DesignCanvas(DesignerWindow* designer) : d_(designer) {
    setObjectName(QStringLiteral("DesignCanvas"));
    setMouseTracking(true);
    // A click on the canvas takes the focus out of the property fields; a spin box without
    // keyboard tracking reports a half typed number when it loses the focus.
    setFocusPolicy(Qt::ClickFocus);
}

// Pixels per millimetre: at zoom 1 it is 96 / 25.4, about 3.78, at zoom 2 about 7.56.
double DesignCanvas::scale() const {
    return zoom_ * kScreenDpi / 25.4;
}

// The scroll area does not resize its widget, so the canvas has to take its new size hint itself;
// otherwise the paper would be cut off after zooming in.
void DesignCanvas::setZoom(double z) {
    zoom_ = z;
    updateGeometry();
    adjustSize();
    update();
}

// The paper plus 20 px of border on each side. A canvas of 210 by 297 mm at zoom 1 gives 793 + 40
// by 1122 + 40, so 833 by 1162 px.
QSize DesignCanvas::sizeHint() const {
    const QSizeF s = d_->project().canvasSize();
    return QSize(int(s.width() * scale()) + 40, int(s.height() * scale()) + 40);
}

QPointF DesignCanvas::toMm(const QPointF& px) const {
    return (px - QPointF(20, 20)) / scale();
}

// The paper's corner lies at pixel (20, 20). The same 20 stands in toMm, in sizeHint (twice, as
// 40) and in the shift before a barcode is drawn; they have to change together.
QRectF DesignCanvas::toPx(const QRectF& mm) const {
    return QRectF(20 + mm.x() * scale(), 20 + mm.y() * scale(), mm.width() * scale(), mm.height() * scale());
}

// Objects are painted in list order, so a later one covers an earlier one; mousePressEvent
// searches from the end to match. Positions are computed from millimetres at each painting, so
// nothing has to be updated here when the zoom or the project changes.
void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const Project& pr = d_->project();
    const QRectF paper = toPx(QRectF(QPointF(0, 0), pr.canvasSize()));
    p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Objects, drawn as the user edits them: names in braces stay visible.
    for (int i = 0; i < pr.objects.size(); ++i) {
        const ReportObject& o = pr.objects[i];
        const QRectF r = toPx(o.rect);
        QFont f = toQFont(o.font);
        // Only the zoom is applied to the point size: Qt turns points into pixels itself, whereas
        // rectangles in millimetres go through scale().
        f.setPointSizeF(o.font.size * zoom_);
        p.setFont(f);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        switch (o.kind) {
        case ObjectKind::Text: {
            int flags = (o.align == Align::Left     ? Qt::AlignLeft
                         : o.align == Align::Center ? Qt::AlignHCenter
                                                    : Qt::AlignRight) |
                        Qt::AlignTop | (o.wordWrap ? Qt::TextWordWrap : 0);
            p.drawText(r, flags, o.text);
            break;
        }
        case ObjectKind::Table: {
            QFont hf = toQFont(o.headerFont);
            hf.setPointSizeF(o.headerFont.size * zoom_);
            // Both rows, titles above and contents below, take the height of the header font plus
            // 2 px, whatever the size of the body font.
            const double lh = QFontMetricsF(hf).height() + 2;
            double x = r.left();
            // Columns are laid side by side by their own widths and are not fitted to the frame,
            // so the user sees when their sum is wider than the table.
            for (const TableColumn& c : o.columns) {
                const double w = c.width * scale();
                p.setFont(hf);
                p.drawText(QRectF(x + 2, r.top(), w - 4, lh), Qt::AlignLeft | Qt::AlignVCenter, c.title);
                p.setFont(f);
                p.setPen(QColor(0, 0, 160));
                p.drawText(QRectF(x + 2, r.top() + lh, w - 4, lh), Qt::AlignLeft | Qt::AlignVCenter, c.text);
                p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DotLine));
                p.drawLine(QPointF(x + w, r.top()), QPointF(x + w, r.bottom()));
                p.setPen(Qt::black);
                x += w;
            }
            // The rule below the titles reaches to the end of the last column, but is at least 10
            // px long, so that it shows for a table without columns too.
            p.drawLine(QPointF(r.left(), r.top() + lh), QPointF(std::max(x, r.left() + 10), r.top() + lh));
            if (o.columns.isEmpty())
                p.drawText(r, Qt::AlignCenter,
                           QStringLiteral("Tabelle: Felder aus der Namensliste einfügen"));
            break;
        }
        case ObjectKind::Barcode: {
            // Drawn from the sample, so the user sees what the code will look like.
            const Definitions& vars = d_->variables();
            // Names are replaced by the sample contents of the variables; a name that is not among
            // them becomes empty text.
            const QString content = expandText(o.text, [&](const QString& n) {
                const Definitions::Entry* e = vars.find(n);
                return e ? e->contents : QString();
            });
            // A negative kind means that the variable decides. The first name in the text whose
            // variable is of a barcode type sets it, from the low byte of the type: kTypeBarcode |
            // 12 gives 12, EAN-128. After that kind is no longer negative, so further names change
            // nothing. With no such variable Code 128 is used.
            int kind = o.barcodeKind;
            for (const QString& n : namesInText(o.text))
                if (const Definitions::Entry* e = vars.find(n); e && kind < 0 && (e->type & kTypeBarcode))
                    kind = e->type & 0xff;
            auto g = std::make_shared<BarcodeGeometry>(
                encodeBarcode(kind < 0 ? kCode128 : kind, content.trimmed()));
            if (g->ok) {
                // A prepared page with this single object goes through drawPage, the drawing for
                // whole pages. Its rectangles are in millimetres, so the painter is shifted to the
                // paper's corner and scale() is passed along.
                PreparedPage one;
                PageOp op;
                op.kind = PageOp::Barcode;
                op.rect = o.rect;
                op.font = toQFont(o.font);
                op.barcode = g;
                one.ops.push_back(op);
                p.save();
                p.translate(20, 20);
                drawPage(p, one, scale());
                p.restore();
            } else {
                // When the content cannot be encoded, the object's own text with its names is
                // shown instead of bars, so it can still be recognised and corrected.
                p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                           QStringLiteral("Strichcode\n%1")
                               .arg(o.text.isEmpty() ? QStringLiteral("(kein Inhalt)") : o.text));
            }
            break;
        }
        case ObjectKind::Picture:
            p.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Bild\n%1").arg(o.text));
            break;
        case ObjectKind::Line:
            // At least one pixel, or thin lines would fade at a small zoom: 0.1 mm at zoom 0.5 is
            // only about 0.19 px.
            p.setPen(QPen(o.color, std::max(1.0, o.lineWidth * scale())));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rect:
            p.setPen(QPen(o.color, std::max(1.0, o.lineWidth * scale())));
            p.drawRect(r);
            break;
        }
        // Frame of every object, the selected one with its resize handle.
        const bool sel = i == d_->selectedIndex();
        p.setPen(QPen(sel ? QColor(0, 120, 215) : QColor(160, 160, 160), sel ? 2 : 1,
                      sel ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        if (sel)
            p.fillRect(QRectF(r.right() - kHandle, r.bottom() - kHandle, kHandle * 2, kHandle * 2),
                       QColor(0, 120, 215));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Project& pr = d_->project();
    const QPointF pos = e->position();
    const int sel = d_->selectedIndex();
    // The handle of the selected object is tested before the objects: it juts out by 7 px and may
    // lie over a neighbour, which would otherwise be selected instead of the resize starting.
    if (sel >= 0 && sel < pr.objects.size()) {
        const QRectF r = toPx(pr.objects[sel].rect);
        if (QRectF(r.right() - kHandle, r.bottom() - kHandle, kHandle * 2, kHandle * 2).contains(pos)) {
            drag_ = Drag::Resize;
            dragStart_ = pos;
            startRect_ = pr.objects[sel].rect;
            return;
        }
    }
    int hit = -1;
    // From the end of the list, so the topmost object wins. The 3 px around each make a horizontal
    // line, whose height is 0, something that can be hit.
    for (int i = int(pr.objects.size()) - 1; i >= 0; --i)
        if (toPx(pr.objects[i].rect).adjusted(-3, -3, 3, 3).contains(pos)) {
            hit = i;
            break;
        }
    // Sent for -1 as well: a click on empty paper clears the selection. The window's select() runs
    // before emit returns, so selectedIndex() already names the hit object when the first move
    // arrives.
    emit selected(hit);
    if (hit >= 0) {
        drag_ = Drag::Move;
        dragStart_ = pos;
        startRect_ = pr.objects[hit].rect;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    const int sel = d_->selectedIndex();
    if (drag_ == Drag::None || sel < 0) return;
    // Measured from the start of the drag and added to the rectangle of that time. Adding up
    // single moves would lose those too small to pass the rounding.
    const QPointF delta = (e->position() - dragStart_) / scale();
    // Rounds to half millimetres: 12.3 becomes round(24.6) / 2 = 12.5.
    auto snap = [](double v) { return std::round(v * 2.0) / 2.0; };
    QRectF r = startRect_;
    if (drag_ == Drag::Move)
        r.moveTo(snap(r.x() + delta.x()), snap(r.y() + delta.y()));
    else
        r.setSize(
            QSizeF(std::max(1.0, snap(r.width() + delta.x())), std::max(1.0, snap(r.height() + delta.y()))));
    // Written to the project without commit(), which follows when the button is released: a whole
    // drag is one undo step.
    d_->project().objects[sel].rect = r;
    update();
    emit geometryEdited();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    // After a mere click the project equals the snapshot, and commit() returns without adding a
    // step.
    if (drag_ != Drag::None) d_->commit();
    drag_ = Drag::None;
}

// ---------------------------------------------------------------- a new project

namespace {

// The first of the alternatives the definitions hold, or empty.
QString firstDefined(const Definitions& defs, const QStringList& alternatives) {
    // The order of the alternatives decides, not that of the definitions: for "Nachname|Name",
    // Name is used only where Nachname is missing.
    for (const QString& n : alternatives)
        if (defs.contains(n)) return n;
    return QString();
}

// Lines of names ("Plz Ort"), each name given as alternatives ("Nachname|Name"); the names the
// definitions lack are left out, and so are lines left empty.
QString addressBlock(const Definitions& defs, const QList<QStringList>& lines) {
    // Each line keeps what is defined: for Plz and Ort it holds both names with a blank between,
    // or the one that exists. The result is a template of names, not of their values.
    QStringList out;
    for (const QStringList& line : lines) {
        QStringList parts;
        for (const QString& alternatives : line) {
            const QString n = firstDefined(defs, alternatives.split(u'|'));
            if (!n.isEmpty()) parts << quoteName(n);
        }
        if (!parts.isEmpty()) out << parts.join(u' ');
    }
    return out.join(u'\n');
}

} // namespace

// The contents of a form that has no file yet, used by load(). Labels and cards take their names
// from the variables; a list takes its columns from the fields and only its page number from the
// variables.
Project startingProject(ProjectType type, const Definitions& vars, const Definitions& fields) {
    Project p = newProject(type);
    const QList<QStringList> postal = {{QStringLiteral("Firma1")},
                                       {QStringLiteral("Vorname"), QStringLiteral("Nachname|Name")},
                                       {QStringLiteral("Strasse")},
                                       {QStringLiteral("Plz"), QStringLiteral("Ort")}};
    if (type == ProjectType::Label) {
        const LabelSheet& l = p.label;
        ReportObject block;
        // A border of 3 mm on each side: a label of 70 by 37 mm gets a text of 64 by 31 mm.
        block.rect = QRectF(3, 3, l.width - 6, l.height - 6);
        block.font.size = 9;
        block.text = addressBlock(vars, postal);
        p.objects.append(block);
        return p;
    }
    if (type == ProjectType::Card) {
        const QSizeF card = p.canvasSize();
        ReportObject title;
        title.rect = QRectF(8, 8, card.width() - 16, 9);
        title.font.size = 12;
        title.font.bold = true;
        title.text = addressBlock(vars, {{QStringLiteral("Firma1|Nachname|Name")}});
        ReportObject block;
        // Starts 3 mm below the title, which ends at 17 mm, and leaves 8 mm at the bottom: 20 +
        // (height - 28) is height - 8.
        block.rect = QRectF(8, 20, card.width() - 16, card.height() - 28);
        block.text = addressBlock(vars, {{QStringLiteral("Vorname"), QStringLiteral("Nachname|Name")},
                                         {QStringLiteral("Strasse")},
                                         {QStringLiteral("Plz"), QStringLiteral("Ort")},
                                         {},
                                         {QStringLiteral("Fon1")},
                                         {QStringLiteral("eMail1")}});
        // The words before the names are put in afterwards, because addressBlock yields names
        // only. Where a name is not defined no word is left standing alone.
        if (vars.contains(QStringLiteral("Fon1")))
            block.text.replace(quoteName(QStringLiteral("Fon1")), QStringLiteral("Telefon: {Fon1}"));
        if (vars.contains(QStringLiteral("eMail1")))
            block.text.replace(quoteName(QStringLiteral("eMail1")), QStringLiteral("eMail: {eMail1}"));
        // With none of the names defined the text is empty and the object is left out; the card
        // may then start with no objects.
        for (ReportObject* o : {&title, &block})
            if (!o->text.isEmpty()) p.objects.append(*o);
        return p;
    }
    // A list: its title, the page number and a table of the common address columns.
    const double width = p.canvasSize().width() - 30;
    ReportObject title;
    title.rect = QRectF(15, 10, width - 30, 10);
    title.font.size = 14;
    title.font.bold = true;
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 25, width, p.canvasSize().height() - 40);
    struct Column {
        const char* title;
        QStringList names;
        double width;
        Align align;
    };
    // The widths add up to 180 mm, the table's width on a canvas 210 mm wide; a column added here
    // has to take its width from the others.
    const Column columns[] = {
        {"Kd.-Nr.", {QStringLiteral("Kundennr.")}, 16, Align::Right},
        {"Firma", {QStringLiteral("Firma1")}, 44, Align::Left},
        {"Name", {QStringLiteral("Vorname"), QStringLiteral("Nachname|Name")}, 34, Align::Left},
        {"Straße", {QStringLiteral("Strasse")}, 34, Align::Left},
        {"Ort", {QStringLiteral("Plz"), QStringLiteral("Ort")}, 32, Align::Left},
        {"Telefon", {QStringLiteral("Fon1")}, 20, Align::Left},
    };
    // Firma1 or Nachname marks an address list. Name alone does not, although the name column
    // accepts it in place of Nachname.
    const bool addresses =
        !firstDefined(fields, {QStringLiteral("Firma1"), QStringLiteral("Nachname")}).isEmpty();
    // A column none of whose names are defined is dropped, and the others keep their widths, so
    // the columns may fill only part of the table.
    for (const Column& s : columns) {
        const QString text = addresses ? addressBlock(fields, {s.names}) : QString();
        if (!text.isEmpty()) table.columns.append({QString::fromUtf8(s.title), text, s.width, s.align});
    }
    title.text = addresses ? QStringLiteral("Adressliste") : QStringLiteral("Liste");
    if (!addresses) {
        // Another kind of list: its first fields.
        for (const Definitions::Entry& e : fields.entries()) {
            // Five columns at most, each a fifth of the width: 36 mm for a width of 180. With only
            // three fields they take up 108 mm.
            if (table.columns.size() == 5) break;
            table.columns.append({e.name, quoteName(e.name), width / 5, Align::Left});
        }
    }
    // The title comes first in the list, so it is the object load() selects in a new list.
    p.objects.append(title);
    if (vars.contains(QStringLiteral("Seite"))) {
        ReportObject pageNumber;
        pageNumber.rect = QRectF(15 + width - 30, 10, 30, 8);
        pageNumber.align = Align::Right;
        pageNumber.text = QStringLiteral("Seite {Seite}");
        p.objects.append(pageNumber);
    }
    p.objects.append(table);
    return p;
}

// ---------------------------------------------------------------- window

DesignerWindow::DesignerWindow(ProjectType type, const QString& path, const Definitions& variables,
                               const Definitions& fields, QWidget* parent)
    : QDialog(parent), type_(type), path_(path), vars_(variables), fields_(fields),
      project_(newProject(type)) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setWindowTitle(QStringLiteral("Designer - %1").arg(QFileInfo(path).fileName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Has to exist before buildUi, which connects the buttons to it. The project is set even
    // earlier, because buildUi sets the zoom and the canvas then asks for the paper size.
    undo_ = new QUndoStack(this);
    buildUi();
    resize(1280, 820);
}

// Reads the project, or builds a starting one when the file does not exist. On false the user has
// already seen the message and the window is not to be shown.
bool DesignerWindow::load() {
    if (QFileInfo::exists(path_)) {
        QString error;
        auto p = loadProject(path_, type_, &error);
        if (!p) {
            ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
            return false;
        }
        project_ = *p;
        saved_ = project_;
    } else {
        project_ = startingProject(type_, vars_, fields_);
        saved_ = Project{}; // never saved: closing asks
    }
    snapshot_ = project_;
    // The steps on the stack hold earlier projects; undoing one after loading would put that
    // project in place of the loaded one.
    undo_->clear();
    // Before select(), which sets the current row: the list needs its entries by then.
    refresh();
    select(project_.objects.isEmpty() ? -1 : 0);
    return true;
}

// Compares contents instead of counting edits: whoever undoes everything back to the saved state
// is not asked on closing.
bool DesignerWindow::isModified() const {
    return !(project_ == saved_);
}

// The answer and saved_ depend on the project file alone. On failure saved_ stays as it was, so
// the project still counts as modified and reject() keeps the window open.
bool DesignerWindow::save() {
    QString error;
    if (!saveProject(project_, path_, &error)) {
        ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
        return false;
    }
    // Thumbnail of the first page beside the project.
    const auto pages = samplePages();
    // Written beside and then renamed over: a pipe or a link in its place is replaced, never opened.
    if (!pages.empty()) {
        QSaveFile thumb(companionPath(path_, type_, 1));
        // A QSaveFile destroyed without commit() discards what was written. If the picture cannot
        // be saved, an earlier thumbnail stays in place and the project still counts as saved.
        if (thumb.open(QIODevice::WriteOnly) && renderPage(pages.front(), 24).save(&thumb, "PNG"))
            thumb.commit();
    }
    saved_ = project_;
    return true;
}

// Escape, the close button of the frame and the button "Schließen" all arrive here, as QDialog
// turns closing into reject(). Cancel keeps the window open, and so does a save that failed, so no
// edit is lost without the user's choice.
void DesignerWindow::reject() {
    if (isModified()) {
        const int answer = ui::MessageDlg(
            QStringLiteral("Das Formular wurde geändert.\nSollen die Änderungen gespeichert werden?"),
            ui::MsgType::Confirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
        if (answer == ui::mrCancel) return;
        if (answer == ui::mrYes && !save()) return;
    }
    QDialog::reject();
}

// To be called after each change to project_. Without a difference nothing happens, so calling it
// once too often adds no step. It renews the object list and the canvas but not the property
// fields: code that changes an object by other means than those fields calls fillProperties() or
// select() afterwards.
void DesignerWindow::commit() {
    if (project_ == snapshot_) return;
    undo_->push(new SnapshotCommand(this, snapshot_, project_));
    snapshot_ = project_;
    fillObjectList();
    canvas_->update();
}

// Shows a project that was replaced as a whole or got a new paper size. Taking it as snapshot_
// first means that the next commit() records only what the user changes from here on.
void DesignerWindow::refresh() {
    snapshot_ = project_;
    // The new state may have fewer objects: with the third of three selected and two left, the
    // second becomes selected; with none left the index becomes -1.
    if (selected_ >= project_.objects.size()) selected_ = int(project_.objects.size()) - 1;
    fillPageFields();
    fillObjectList();
    fillProperties();
    canvas_->updateGeometry();
    canvas_->adjustSize();
    canvas_->update();
}

void DesignerWindow::select(int index) {
    // An index outside the list means no selection, so past this point selected_ is -1 or valid.
    selected_ = (index >= 0 && index < project_.objects.size()) ? index : -1;
    // setCurrentRow sends currentRowChanged, whose handler would call select() again. filling_ is
    // a plain flag, not a counter: fillProperties() clears it at its end, so it is called after
    // this block and not inside it.
    filling_ = true;
    LbObjekte1->setCurrentRow(selected_);
    filling_ = false;
    fillProperties();
    canvas_->update();
}

// Adds an object near the upper left corner, selects it and answers its index. A table may only be
// wanted in lists, which the disabled button sees to; it is not checked here.
int DesignerWindow::addObject(ObjectKind kind) {
    ReportObject o;
    o.kind = kind;
    const QSizeF area = project_.canvasSize();
    // Limited to the paper less 4 mm, so a new object fits a small label: on 30 by 8 mm it becomes
    // 26 by 4 instead of 60 by 10.
    const double w = std::min(60.0, area.width() - 4), h = std::min(10.0, area.height() - 4);
    o.rect = QRectF(2, 2, w, h);
    switch (kind) {
    case ObjectKind::Text:
        o.text = QStringLiteral("Text");
        break;
    case ObjectKind::Table:
        o.rect = QRectF(10, 30, std::max(20.0, area.width() - 20), std::max(20.0, area.height() - 50));
        break;
    case ObjectKind::Barcode:
        o.rect.setSize(QSizeF(std::min(50.0, area.width() - 4), std::min(15.0, area.height() - 4)));
        break;
    case ObjectKind::Picture:
        o.rect.setSize(QSizeF(std::min(30.0, area.width() - 4), std::min(30.0, area.height() - 4)));
        break;
    case ObjectKind::Line:
        // The line runs from the upper left to the lower right corner of its rectangle, so height
        // 0 makes it horizontal.
        o.rect.setHeight(0);
        break;
    case ObjectKind::Rect:
        o.rect.setHeight(std::min(20.0, area.height() - 4));
        break;
    }
    project_.objects.append(o);
    // Fills the object list too, so the new row exists when select() makes it the current one.
    commit();
    select(int(project_.objects.size()) - 1);
    return selected_;
}

void DesignerWindow::removeSelected() {
    if (selected_ < 0) return;
    project_.objects.removeAt(selected_);
    commit();
    // The object after the removed one moves into its place and becomes selected. After removing
    // the last of three, min(2, 1) picks the second; after the only one, min(0, -1) leaves nothing
    // selected. Until here selected_ may point past the end, so nothing may use it between removal
    // and this line.
    select(std::min(selected_, int(project_.objects.size()) - 1));
}

void DesignerWindow::insertName(const QString& name, bool field) {
    if (selected_ < 0) {
        // Nothing selected: a new text object (or a column when a table is there).
        addObject(ObjectKind::Text);
        // Takes away the placeholder "Text", so that the object holds only the name. The object
        // was committed by addObject already; undo therefore takes back the name first and the
        // object second.
        project_.objects[selected_].text.clear();
    }
    ReportObject& o = project_.objects[selected_];
    switch (o.kind) {
    case ObjectKind::Table:
        o.columns.append({name, quoteName(name), 30.0, Align::Left});
        break;
    case ObjectKind::Text:
        // With the caret in the field, or left in the middle of the text when the focus went to
        // the name list, the name goes in at the caret; otherwise it is appended. insertPlainText
        // already runs readProperties() through textChanged, so the commit below then finds
        // nothing new.
        if (EdText1->hasFocus() || EdText1->textCursor().position() > 0) {
            EdText1->insertPlainText(quoteName(name));
            o.text = EdText1->toPlainText();
        } else {
            o.text += quoteName(name);
        }
        break;
    case ObjectKind::Barcode:
    case ObjectKind::Picture:
        // These objects take a single name: it replaces the text instead of being added to it.
        o.text = quoteName(name);
        break;
    // Lines and rectangles show no text, so the name is ignored.
    default:
        return;
    }
    Q_UNUSED(field);
    commit();
    // Needed because commit() leaves the property fields alone: a new column or an appended name
    // would not show there, and the next readProperties() would write the old text back.
    fillProperties();
}

// Builds pages from the project as it stands, saved or not, with the sample values of the
// definitions. Both the preview and the thumbnail use them.
std::vector<PreparedPage> DesignerWindow::samplePages() const {
    PageBuilder b(project_, vars_, fields_);
    switch (project_.type) {
    case ProjectType::List: {
        b.openListPage();
        // Up to 12 rows; addRow() answering false ends the list early.
        for (int i = 0; i < 12; ++i)
            if (!b.addRow()) break;
        break;
    }
    case ProjectType::Label:
        // One full sheet: 3 columns and 8 rows give 24 labels.
        for (int i = 0; i < project_.label.columns * project_.label.rows; ++i)
            b.addLabel();
        break;
    case ProjectType::Card:
        b.addCard();
        break;
    }
    // Closes the page still being filled; only finished pages are handed out by the loop below.
    b.finishPage();
    std::vector<PreparedPage> pages;
    while (auto p = b.takeFinishedPage())
        pages.push_back(std::move(*p));
    return pages;
}

void DesignerWindow::showPreview() {
    runPreview(samplePages(), QFileInfo(path_).fileName(), this);
}

void DesignerWindow::buildUi() {
    // Left: objects, page and names.
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("TabDesigner1"));

    auto* objPage = new QWidget;
    auto* objLayout = new QVBoxLayout(objPage);
    auto* grid = new QGridLayout;
    const QList<QPair<const char*, ObjectKind>> kinds = {
        {"BtnText1", ObjectKind::Text},          {"BtnTabelle1", ObjectKind::Table},
        {"BtnStrichcode1", ObjectKind::Barcode}, {"BtnBild1", ObjectKind::Picture},
        {"BtnLinie1", ObjectKind::Line},         {"BtnRechteck1", ObjectKind::Rect}};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* b = new QPushButton(objectKindName(kinds[i].second));
        b->setObjectName(QLatin1String(kinds[i].first));
        b->setToolTip(QStringLiteral("neues Objekt: %1").arg(objectKindName(kinds[i].second)));
        const ObjectKind k = kinds[i].second;
        connect(b, &QPushButton::clicked, this, [this, k] { addObject(k); });
        // The button stays visible for labels and cards, but only a list can get a table.
        if (k == ObjectKind::Table) b->setEnabled(type_ == ProjectType::List);
        grid->addWidget(b, i / 3, i % 3);
    }
    objLayout->addLayout(grid);
    LbObjekte1 = new QListWidget;
    LbObjekte1->setObjectName(QStringLiteral("LbObjekte1"));
    LbObjekte1->setAccessibleName(QStringLiteral("Objekte des Formulars"));
    // Only a row chosen by the user counts; rows set by select() or fillObjectList() come with
    // filling_ on.
    connect(LbObjekte1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_) select(row);
    });
    objLayout->addWidget(LbObjekte1, 1);
    auto* del = new QPushButton(QStringLiteral("Objekt &löschen"));
    del->setObjectName(QStringLiteral("BtnLoeschen1"));
    connect(del, &QPushButton::clicked, this, &DesignerWindow::removeSelected);
    objLayout->addWidget(del);
    tabs->addTab(objPage, QStringLiteral("Objekte"));

    auto* pagePage = new QWidget;
    auto* pageForm = new QFormLayout(pagePage);
    CbFormat1 = new QComboBox;
    CbFormat1->setObjectName(QStringLiteral("CbFormat1"));
    for (const auto& f : kFormats)
        CbFormat1->addItem(QLatin1String(f.name));
    SpSeiteBreite1 = mmSpin("SpSeiteBreite1", 10, 2000);
    SpSeiteHoehe1 = mmSpin("SpSeiteHoehe1", 10, 2000);
    CbLage1 = new QComboBox;
    CbLage1->setObjectName(QStringLiteral("CbLage1"));
    CbLage1->addItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    const QString sizeLabel = type_ == ProjectType::Card ? QStringLiteral("Karte") : QStringLiteral("Papier");
    pageForm->addRow(sizeLabel + u':', CbFormat1);
    pageForm->addRow(QStringLiteral("Breite:"), SpSeiteBreite1);
    pageForm->addRow(QStringLiteral("Höhe:"), SpSeiteHoehe1);
    pageForm->addRow(QStringLiteral("Ausrichtung:"), CbLage1);
    GbEtikett1 = new QGroupBox(QStringLiteral("Etikettenbogen"));
    GbEtikett1->setObjectName(QStringLiteral("GbEtikett1"));
    auto* lf = new QFormLayout(GbEtikett1);
    SpSpalten1 = new QSpinBox;
    SpSpalten1->setObjectName(QStringLiteral("SpSpalten1"));
    SpSpalten1->setRange(1, 50);
    SpZeilen1 = new QSpinBox;
    SpZeilen1->setObjectName(QStringLiteral("SpZeilen1"));
    SpZeilen1->setRange(1, 100);
    SpRandLinks1 = mmSpin("SpRandLinks1");
    SpRandOben1 = mmSpin("SpRandOben1");
    // A pitch of at least 1 mm keeps neighbouring labels from starting at the same place.
    SpAbstandX1 = mmSpin("SpAbstandX1", 1);
    SpAbstandY1 = mmSpin("SpAbstandY1", 1);
    SpEtikettBreite1 = mmSpin("SpEtikettBreite1", 1);
    SpEtikettHoehe1 = mmSpin("SpEtikettHoehe1", 1);
    SpVersatzX1 = mmSpin("SpVersatzX1", -100, 100);
    SpVersatzY1 = mmSpin("SpVersatzY1", -100, 100);
    lf->addRow(QStringLiteral("Spalten:"), SpSpalten1);
    lf->addRow(QStringLiteral("Zeilen:"), SpZeilen1);
    lf->addRow(QStringLiteral("Rand links:"), SpRandLinks1);
    lf->addRow(QStringLiteral("Rand oben:"), SpRandOben1);
    lf->addRow(QStringLiteral("Abstand waagrecht:"), SpAbstandX1);
    lf->addRow(QStringLiteral("Abstand senkrecht:"), SpAbstandY1);
    lf->addRow(QStringLiteral("Etikettbreite:"), SpEtikettBreite1);
    lf->addRow(QStringLiteral("Etiketthöhe:"), SpEtikettHoehe1);
    lf->addRow(QStringLiteral("Druckerversatz X:"), SpVersatzX1);
    lf->addRow(QStringLiteral("Druckerversatz Y:"), SpVersatzY1);
    // Hidden for lists and cards, yet still filled and read with the other page fields, so their
    // label values pass through unchanged in meaning.
    GbEtikett1->setVisible(type_ == ProjectType::Label);
    pageForm->addRow(GbEtikett1);
    // Writes the format's size to the project, then refresh() brings it into the width and height
    // fields. The orientation stays as it is.
    connect(CbFormat1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || kFormats[i].w <= 0) return;
        project_.pageWidth = kFormats[i].w;
        project_.pageHeight = kFormats[i].h;
        commit();
        refresh();
    });
    // A change of any one of these reads all page fields; that works because fillPageFields()
    // keeps the others in step with the project.
    for (QDoubleSpinBox* s : {SpSeiteBreite1, SpSeiteHoehe1, SpRandLinks1, SpRandOben1, SpAbstandX1,
                              SpAbstandY1, SpEtikettBreite1, SpEtikettHoehe1, SpVersatzX1, SpVersatzY1})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { readPageFields(); });
    for (QSpinBox* s : {SpSpalten1, SpZeilen1})
        connect(s, &QSpinBox::valueChanged, this, [this] { readPageFields(); });
    connect(CbLage1, &QComboBox::currentIndexChanged, this, [this] { readPageFields(); });
    tabs->addTab(pagePage, type_ == ProjectType::Label ? QStringLiteral("Bogen") : QStringLiteral("Seite"));

    auto* namesPage = new QWidget;
    auto* namesLayout = new QVBoxLayout(namesPage);
    TvNamen1 = new QTreeWidget;
    TvNamen1->setObjectName(QStringLiteral("TvNamen1"));
    TvNamen1->setAccessibleName(QStringLiteral("Variablen und Felder"));
    TvNamen1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Beispiel")});
    TvNamen1->setRootIsDecorated(true);
    auto addGroup = [this](const QString& title, const Definitions& defs, bool field) {
        if (defs.size() == 0) return;
        auto* top = new QTreeWidgetItem(TvNamen1, {QStringLiteral("%1 (%2)").arg(title).arg(defs.size())});
        // Without the selectable flag a heading cannot be picked as if it were a name.
        top->setFlags(Qt::ItemIsEnabled);
        for (const auto& e : defs.entries()) {
            auto* it = new QTreeWidgetItem(top, {e.name, e.contents});
            it->setData(0, Qt::UserRole, field);
            it->setToolTip(1, e.contents);
        }
        top->setExpanded(true);
    };
    addGroup(QStringLiteral("Variablen"), vars_, false);
    addGroup(QStringLiteral("Felder"), fields_, true);
    TvNamen1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto insert = [this] {
        QTreeWidgetItem* it = TvNamen1->currentItem();
        // Headings have no parent item; only names below them are inserted.
        if (!it || !it->parent()) return;
        insertName(it->text(0), it->data(0, Qt::UserRole).toBool());
    };
    connect(TvNamen1, &QTreeWidget::itemDoubleClicked, this, insert);
    namesLayout->addWidget(TvNamen1, 1);
    auto* ins = new QPushButton(QStringLiteral("&Einfügen"));
    ins->setObjectName(QStringLiteral("BtnEinfuegen1"));
    connect(ins, &QPushButton::clicked, this, insert);
    namesLayout->addWidget(ins);
    tabs->addTab(namesPage, QStringLiteral("Namen"));
    // The index counts the tabs in the order they were added; a tab put in before the names moves
    // it.
    tabs->setTabToolTip(2, QStringLiteral("Variablen und Felder mit ihren Beispielwerten"));

    // Centre: the drawing area.
    canvas_ = new DesignCanvas(this);
    canvas_->setAccessibleName(QStringLiteral("Zeichenfläche"));
    connect(canvas_, &DesignCanvas::selected, this, &DesignerWindow::select);
    connect(canvas_, &DesignCanvas::geometryEdited, this, [this] {
        // Without the flag the first setValue would run readProperties() while the other fields
        // still show the old place: dragging from (2, 2) to (5, 6), setting X to 5 would write Y
        // back as 2 and commit in the middle of the drag.
        filling_ = true;
        if (selected_ >= 0) {
            const QRectF r = project_.objects[selected_].rect;
            SpX1->setValue(r.x());
            SpY1->setValue(r.y());
            SpBreite1->setValue(r.width());
            SpHoehe1->setValue(r.height());
        }
        filling_ = false;
    });
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("DesignScroll"));
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignCenter);
    // Tab stops of their own (the page scrolls by keys): a screen reader says what they are.
    scroll_->setAccessibleName(QStringLiteral("Formularseite"));
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: #808080; }"));

    // Right: properties of the selected object.
    GbEigenschaften1 = new QGroupBox(QStringLiteral("Eigenschaften"));
    GbEigenschaften1->setObjectName(QStringLiteral("GbEigenschaften1"));
    auto* pf = new QFormLayout(GbEigenschaften1);
    SpX1 = mmSpin("SpX1");
    SpY1 = mmSpin("SpY1");
    // Zero is allowed because a horizontal line has no height.
    SpBreite1 = mmSpin("SpBreite1", 0);
    SpHoehe1 = mmSpin("SpHoehe1", 0);
    pf->addRow(QStringLiteral("Links:"), SpX1);
    pf->addRow(QStringLiteral("Oben:"), SpY1);
    pf->addRow(QStringLiteral("Breite:"), SpBreite1);
    pf->addRow(QStringLiteral("Höhe:"), SpHoehe1);
    EdText1 = new QPlainTextEdit;
    EdText1->setObjectName(QStringLiteral("EdText1"));
    EdText1->setToolTip(QStringLiteral("Fester Text und Namen in geschweiften Klammern, z. B. {Plz} {Ort}"));
    EdText1->setMaximumHeight(90);
    pf->addRow(QStringLiteral("Inhalt:"), EdText1);
    CbSchrift1 = new QFontComboBox;
    CbSchrift1->setObjectName(QStringLiteral("CbSchrift1"));
    pf->addRow(QStringLiteral("Schrift:"), CbSchrift1);
    SpGroesse1 = new QDoubleSpinBox;
    SpGroesse1->setObjectName(QStringLiteral("SpGroesse1"));
    SpGroesse1->setRange(4, 200);
    SpGroesse1->setDecimals(1);
    SpGroesse1->setSuffix(QStringLiteral(" pt"));
    pf->addRow(QStringLiteral("Größe:"), SpGroesse1);
    auto* styleRow = new QHBoxLayout;
    CbFett1 = new QCheckBox(QStringLiteral("fett"));
    CbFett1->setObjectName(QStringLiteral("CbFett1"));
    CbKursiv1 = new QCheckBox(QStringLiteral("kursiv"));
    CbKursiv1->setObjectName(QStringLiteral("CbKursiv1"));
    CbUmbruch1 = new QCheckBox(QStringLiteral("Zeilenumbruch"));
    CbUmbruch1->setObjectName(QStringLiteral("CbUmbruch1"));
    styleRow->addWidget(CbFett1);
    styleRow->addWidget(CbKursiv1);
    styleRow->addWidget(CbUmbruch1);
    pf->addRow(QString(), styleRow);
    CbAusrichtung1 = new QComboBox;
    CbAusrichtung1->setObjectName(QStringLiteral("CbAusrichtung1"));
    for (const QString& a : kAlignNames)
        CbAusrichtung1->addItem(a);
    pf->addRow(QStringLiteral("Ausrichtung:"), CbAusrichtung1);
    CbStrichcode1 = new QComboBox;
    CbStrichcode1->setObjectName(QStringLiteral("CbStrichcode1"));
    // The data -1 stands for a kind taken from the variable. It has to stay the first entry,
    // because fillProperties() falls back to index 0.
    CbStrichcode1->addItem(QStringLiteral("aus der Variablen"), -1);
    // The number 3 is no kind and is skipped, so index and kind differ; readers use the item's
    // data, not its index.
    for (int k = 0; k <= 13; ++k)
        if (isKnownBarcodeKind(k)) CbStrichcode1->addItem(barcodeKindName(k), k);
    pf->addRow(QStringLiteral("Strichcodeart:"), CbStrichcode1);
    SpLinie1 = mmSpin("SpLinie1", 0, 20);
    SpLinie1->setDecimals(2);
    SpLinie1->setSingleStep(0.1);
    pf->addRow(QStringLiteral("Linienstärke:"), SpLinie1);
    CbGitter1 = new QCheckBox(QStringLiteral("Linien zwischen den Zeilen"));
    CbGitter1->setObjectName(QStringLiteral("CbGitter1"));
    pf->addRow(QString(), CbGitter1);
    TwSpalten1 = new QTableWidget(0, 4);
    TwSpalten1->setObjectName(QStringLiteral("TwSpalten1"));
    TwSpalten1->setHorizontalHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Inhalt"),
                                           QStringLiteral("Breite"), QStringLiteral("Ausrichtung")});
    TwSpalten1->horizontalHeader()->setStretchLastSection(true);
    TwSpalten1->verticalHeader()->setVisible(false);
    TwSpalten1->setMinimumHeight(160);
    pf->addRow(QStringLiteral("Spalten:"), TwSpalten1);
    auto* colButtons = new QHBoxLayout;
    BtnSpalteNeu1 = new QPushButton(QStringLiteral("Spalte &hinzufügen"));
    BtnSpalteNeu1->setObjectName(QStringLiteral("BtnSpalteNeu1"));
    BtnSpalteWeg1 = new QPushButton(QStringLiteral("Spalte &entfernen"));
    BtnSpalteWeg1->setObjectName(QStringLiteral("BtnSpalteWeg1"));
    colButtons->addWidget(BtnSpalteNeu1);
    colButtons->addWidget(BtnSpalteWeg1);
    pf->addRow(QString(), colButtons);
    connect(BtnSpalteNeu1, &QPushButton::clicked, this, [this] {
        if (selected_ < 0) return;
        project_.objects[selected_].columns.append({QStringLiteral("Spalte"), QString(), 30.0, Align::Left});
        commit();
        // Gives the table widget its new row; until then readProperties() would leave the added
        // column alone, as it stops at the shorter of the two.
        fillProperties();
    });
    connect(BtnSpalteWeg1, &QPushButton::clicked, this, [this] {
        const int row = TwSpalten1->currentRow();
        // The row is -1 when no cell is current.
        if (selected_ < 0 || row < 0 || row >= project_.objects[selected_].columns.size()) return;
        project_.objects[selected_].columns.removeAt(row);
        commit();
        fillProperties();
    });

    // Connected only now that all property fields exist, since readProperties() reads every one of
    // them whichever has changed.
    for (QDoubleSpinBox* s : {SpX1, SpY1, SpBreite1, SpHoehe1, SpGroesse1, SpLinie1})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { readProperties(); });
    for (QCheckBox* c : {CbFett1, CbKursiv1, CbUmbruch1, CbGitter1})
        connect(c, &QCheckBox::toggled, this, [this] { readProperties(); });
    for (QComboBox* c : {CbAusrichtung1, CbStrichcode1})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { readProperties(); });
    connect(CbSchrift1, &QFontComboBox::currentFontChanged, this, [this] { readProperties(); });
    connect(EdText1, &QPlainTextEdit::textChanged, this, [this] { readProperties(); });
    connect(TwSpalten1, &QTableWidget::cellChanged, this, [this] { readProperties(); });

    auto* rightScroll = new QScrollArea;
    rightScroll->setWidget(GbEigenschaften1);
    rightScroll->setWidgetResizable(true);
    rightScroll->setMinimumWidth(320);
    rightScroll->setObjectName(QStringLiteral("EigenschaftenScroll"));
    rightScroll->setAccessibleName(QStringLiteral("Eigenschaften des Objekts"));

    auto* split = new QSplitter;
    split->addWidget(tabs);
    split->addWidget(scroll_);
    split->addWidget(rightScroll);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 680, 340});

    // Bottom: zoom, undo, preview, save, close.
    auto* zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("CbZoom1"));
    zoom->setAccessibleName(QStringLiteral("Vergrößerung"));
    for (int z : {50, 75, 100, 150, 200})
        zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    for (int z : {300, 400})
        zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // A label is small: shown larger from the start.
    zoom->setCurrentIndex(type_ == ProjectType::List ? 1 : type_ == ProjectType::Card ? 2 : 4);
    connect(zoom, &QComboBox::currentIndexChanged, this,
            [this, zoom] { canvas_->setZoom(zoom->currentData().toDouble()); });
    // The start value was set before the signal was connected, so the canvas has to be told here.
    canvas_->setZoom(zoom->currentData().toDouble());
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        // In a dialog a button is otherwise triggered by Enter pressed in a field; this keeps
        // these buttons, closing and saving among them, out of that.
        b->setAutoDefault(false);
        return b;
    };
    auto* undoBtn = button("BtnRueckgaengig1", QStringLiteral("&Rückgängig"));
    auto* redoBtn = button("BtnWiederholen1", QStringLiteral("&Wiederholen"));
    undoBtn->setShortcut(QKeySequence::Undo);
    redoBtn->setShortcut(QKeySequence::Redo);
    connect(undoBtn, &QPushButton::clicked, undo_, &QUndoStack::undo);
    connect(redoBtn, &QPushButton::clicked, undo_, &QUndoStack::redo);
    connect(undo_, &QUndoStack::canUndoChanged, undoBtn, &QPushButton::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, redoBtn, &QPushButton::setEnabled);
    // The stack reports only changes, and it starts empty: the buttons need their first state set
    // by hand.
    undoBtn->setEnabled(false);
    redoBtn->setEnabled(false);
    auto* preview = button("BtnVorschau1", QStringLiteral("&Vorschau..."));
    connect(preview, &QPushButton::clicked, this, &DesignerWindow::showPreview);
    auto* saveBtn = button("BtnSpeichern1", QStringLiteral("&Speichern"));
    connect(saveBtn, &QPushButton::clicked, this, [this] { save(); });
    auto* close = button("BtnSchliessen1", QStringLiteral("S&chließen"));
    connect(close, &QPushButton::clicked, this, &DesignerWindow::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Zoom:")));
    bottom->addWidget(zoom);
    bottom->addWidget(undoBtn);
    bottom->addWidget(redoBtn);
    auto* file = new QLabel(QDir::toNativeSeparators(path_));
    file->setObjectName(QStringLiteral("LblDatei1"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bottom->addWidget(file, 1);
    bottom->addWidget(preview);
    bottom->addWidget(saveBtn);
    bottom->addWidget(close);

    auto* root = new QVBoxLayout(this);
    root->addWidget(split, 1);
    root->addLayout(bottom);
}

void DesignerWindow::fillObjectList() {
    filling_ = true;
    // Changed in place: a list filled anew on every key typed into a property would move its current
    // entry each time, and a screen reader would hear the list while the caret stays in the field.
    const int n = int(project_.objects.size());
    // takeItem hands the entry over to the caller, who has to delete it. Which entry goes does not
    // matter, as the labels of those left are set below.
    while (LbObjekte1->count() > n)
        delete LbObjekte1->takeItem(LbObjekte1->count() - 1);
    for (int i = 0; i < n; ++i) {
        const ReportObject& o = project_.objects[i];
        QString label = objectKindName(o.kind);
        QString detail = o.kind == ObjectKind::Table ? QStringLiteral("%1 Spalten").arg(o.columns.size())
                                                     : o.text.section(u'\n', 0, 0);
        // Texts over 30 characters are cut to 29 and an ellipsis, so 30 in all.
        if (detail.size() > 30) detail = detail.left(29) + QChar(0x2026);
        if (!detail.isEmpty()) label += QStringLiteral(": ") + detail;
        if (i < LbObjekte1->count()) {
            if (LbObjekte1->item(i)->text() != label) LbObjekte1->item(i)->setText(label);
        } else {
            LbObjekte1->addItem(label);
        }
    }
    if (LbObjekte1->currentRow() != selected_) LbObjekte1->setCurrentRow(selected_);
    filling_ = false;
}

void DesignerWindow::fillPageFields() {
    filling_ = true;
    // The custom entry, unless one of the others fits. The loop leaves out the last one for that
    // reason.
    int fmt = int(std::size(kFormats)) - 1;
    for (int i = 0; i + 1 < int(std::size(kFormats)); ++i)
        if (std::abs(kFormats[i].w - project_.pageWidth) < 0.05 &&
            std::abs(kFormats[i].h - project_.pageHeight) < 0.05)
            fmt = i;
    CbFormat1->setCurrentIndex(fmt);
    SpSeiteBreite1->setValue(project_.pageWidth);
    SpSeiteHoehe1->setValue(project_.pageHeight);
    CbLage1->setCurrentIndex(project_.landscape ? 1 : 0);
    const LabelSheet& l = project_.label;
    SpSpalten1->setValue(l.columns);
    SpZeilen1->setValue(l.rows);
    SpRandLinks1->setValue(l.left);
    SpRandOben1->setValue(l.top);
    SpAbstandX1->setValue(l.pitchX);
    SpAbstandY1->setValue(l.pitchY);
    SpEtikettBreite1->setValue(l.width);
    SpEtikettHoehe1->setValue(l.height);
    SpVersatzX1->setValue(l.offsetX);
    SpVersatzY1->setValue(l.offsetY);
    filling_ = false;
}

// Counterpart of fillPageFields(): takes over all page fields at once. It does nothing while they
// are being filled, when some still hold the values of before.
void DesignerWindow::readPageFields() {
    if (filling_) return;
    project_.pageWidth = SpSeiteBreite1->value();
    project_.pageHeight = SpSeiteHoehe1->value();
    project_.landscape = CbLage1->currentIndex() == 1;
    LabelSheet& l = project_.label;
    l.columns = SpSpalten1->value();
    l.rows = SpZeilen1->value();
    l.left = SpRandLinks1->value();
    l.top = SpRandOben1->value();
    l.pitchX = SpAbstandX1->value();
    l.pitchY = SpAbstandY1->value();
    l.width = SpEtikettBreite1->value();
    l.height = SpEtikettHoehe1->value();
    l.offsetX = SpVersatzX1->value();
    l.offsetY = SpVersatzY1->value();
    commit();
    // commit() only repaints the canvas; another paper size also needs another widget size.
    canvas_->updateGeometry();
    canvas_->adjustSize();
}

void DesignerWindow::fillProperties() {
    filling_ = true;
    const bool has = selected_ >= 0;
    GbEigenschaften1->setEnabled(has);
    // Without a selection the fields show the values of a default object and are disabled.
    const ReportObject o = has ? project_.objects[selected_] : ReportObject{};
    GbEigenschaften1->setTitle(has ? QStringLiteral("Eigenschaften: %1").arg(objectKindName(o.kind))
                                   : QStringLiteral("Eigenschaften"));
    SpX1->setValue(o.rect.x());
    SpY1->setValue(o.rect.y());
    SpBreite1->setValue(o.rect.width());
    SpHoehe1->setValue(o.rect.height());
    // Set only when different: setPlainText puts the caret at the start and drops the field's own
    // undo history.
    if (EdText1->toPlainText() != o.text) EdText1->setPlainText(o.text);
    CbSchrift1->setCurrentFont(QFont(o.font.family));
    SpGroesse1->setValue(o.font.size);
    CbFett1->setChecked(o.font.bold);
    CbKursiv1->setChecked(o.font.italic);
    CbUmbruch1->setChecked(o.wordWrap);
    CbAusrichtung1->setCurrentIndex(int(o.align));
    // A kind missing from the list gives -1 from findData, which max turns into the first entry,
    // the kind from the variable.
    CbStrichcode1->setCurrentIndex(std::max(0, CbStrichcode1->findData(o.barcodeKind)));
    SpLinie1->setValue(o.lineWidth);
    CbGitter1->setChecked(o.gridLines);
    TwSpalten1->setRowCount(int(o.columns.size()));
    for (int r = 0; r < o.columns.size(); ++r) {
        const TableColumn& c = o.columns[r];
        // The table widget owns the items and deletes the one replaced. Each setItem sends
        // cellChanged, which filling_ keeps from being read back half filled.
        TwSpalten1->setItem(r, 0, new QTableWidgetItem(c.title));
        TwSpalten1->setItem(r, 1, new QTableWidgetItem(c.text));
        TwSpalten1->setItem(r, 2, new QTableWidgetItem(QString::number(c.width)));
        TwSpalten1->setItem(r, 3, new QTableWidgetItem(kAlignNames[int(c.align)]));
    }
    TwSpalten1->resizeColumnsToContents();
    // Only what the kind of object has.
    const ObjectKind k = o.kind;
    const bool text = k == ObjectKind::Text, table = k == ObjectKind::Table, code = k == ObjectKind::Barcode;
    // Hides the form's label along with its field. Check boxes and buttons have no label of their
    // own and are switched directly.
    auto show = [](QWidget* w, bool on) {
        w->setVisible(on);
        if (auto* form =
                qobject_cast<QFormLayout*>(w->parentWidget() ? w->parentWidget()->layout() : nullptr))
            if (QWidget* label = form->labelForField(w)) label->setVisible(on);
    };
    show(EdText1, text || code || k == ObjectKind::Picture);
    show(CbSchrift1, text || table || code);
    show(SpGroesse1, text || table || code);
    CbFett1->setVisible(text || table);
    CbKursiv1->setVisible(text || table);
    CbUmbruch1->setVisible(text);
    show(CbAusrichtung1, text);
    show(CbStrichcode1, code);
    show(SpLinie1, k == ObjectKind::Line || k == ObjectKind::Rect || table);
    CbGitter1->setVisible(table);
    show(TwSpalten1, table);
    BtnSpalteNeu1->setVisible(table);
    BtnSpalteWeg1->setVisible(table);
    filling_ = false;
}

// Counterpart of fillProperties(): writes all fields to the selected object, hidden ones included,
// which hold what was filled in from it. Run while another object's values are being filled in, it
// would overwrite that object with a mixture of both; hence the check of filling_.
void DesignerWindow::readProperties() {
    if (filling_ || selected_ < 0) return;
    ReportObject& o = project_.objects[selected_];
    o.rect = QRectF(SpX1->value(), SpY1->value(), SpBreite1->value(), SpHoehe1->value());
    o.text = EdText1->toPlainText();
    o.font.family = CbSchrift1->currentFont().family();
    o.font.size = SpGroesse1->value();
    o.font.bold = CbFett1->isChecked();
    o.font.italic = CbKursiv1->isChecked();
    o.wordWrap = CbUmbruch1->isChecked();
    o.align = Align(std::max(0, CbAusrichtung1->currentIndex()));
    o.barcodeKind = CbStrichcode1->currentData().toInt();
    o.lineWidth = SpLinie1->value();
    o.gridLines = CbGitter1->isChecked();
    if (o.kind == ObjectKind::Table) {
        for (int r = 0; r < TwSpalten1->rowCount() && r < o.columns.size(); ++r) {
            TableColumn& c = o.columns[r];
            auto cell = [&](int col) {
                // A cell without an item counts as empty text.
                return TwSpalten1->item(r, col) ? TwSpalten1->item(r, col)->text() : QString();
            };
            c.title = cell(0);
            c.text = cell(1);
            bool ok = false;
            // Accepts a decimal comma: "12,5" gives 12.5. Anything that is no number or is below 1
            // mm leaves the column's width as it was.
            const double w = cell(2).replace(u',', u'.').toDouble(&ok);
            if (ok && w >= 1) c.width = w;
            const QString a = cell(3).trimmed().toLower();
            // The first letter is enough: "Rechts" or "r" is right, "zentriert" is centred, and
            // all else, an empty cell too, is left.
            c.align = a.startsWith(u'r') ? Align::Right : a.startsWith(u'z') ? Align::Center : Align::Left;
        }
    }
    commit();
}

// Runs the designer until it is closed. kFailed means that the project could not be loaded, which
// the user has been told; kOk says nothing about whether anything was saved.
int runDesigner(QWidget* parent, const QString& title, ProjectType type, const QString& path,
                const Definitions& variables, const Definitions& fields) {
    DesignerWindow w(type, path, variables, fields, parent);
    if (!title.isEmpty()) w.setWindowTitle(QStringLiteral("%1 - %2").arg(title, QFileInfo(path).fileName()));
    if (!w.load()) return kFailed;
    ui::execModal(&w);
    return kOk;
}

} // namespace report
