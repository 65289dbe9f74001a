/*
 * Converts colours between QColor and the integer encoding and offers them in a combo box. Each
 * real colour is stored as its entry's data; the last entry has none, and that absence marks it as
 * the one that opens the dialog. m_before remembers the last real colour, to return to when the
 * dialog brings none.
 */
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/Modal.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace scheduler {

// Red sits in the lowest byte: 0xF0B48F becomes red 0x8F, green 0xB4, blue 0xF0.
QColor toQColor(int v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int fromQColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

const QList<int>& labelColors() {
    static const QList<int> colors = [] {
        const QList<QColor> rgb = {QColor(0xF0, 0x80, 0x80), QColor(0x8F, 0xB4, 0xF0),
                                   QColor(0xA8, 0xE0, 0xA0), QColor(0xD0, 0xD0, 0xD0),
                                   QColor(0xF8, 0xC0, 0x80), QColor(0xA0, 0xE0, 0xF0),
                                   QColor(0xD8, 0xD8, 0x90), QColor(0xC8, 0xA8, 0xE8),
                                   QColor(0x90, 0xD0, 0xC0), QColor(0xF8, 0xE0, 0x90)};
        QList<int> out;
        for (const QColor& c : rgb)
            out << fromQColor(c);
        return out;
    }();
    return colors;
}

namespace {
QIcon swatch(int v, bool none) {
    QPixmap pm(16, 12);
    pm.fill(none ? QColor(Qt::white) : toQColor(v));
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}
} // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
    addItem(swatch(0, true), text("Label.None"), 0);
    static const char* const ids[] = {"Label.1", "Label.2", "Label.3", "Label.4", "Label.5",
                                      "Label.6", "Label.7", "Label.8", "Label.9", "Label.10"};
    for (int i = 0; i < 10; ++i)
        addItem(swatch(labelColors()[i], false), text(ids[i]), labelColors()[i]);
    addItem(text("Label.Other"));
    // activated comes only from the user's choice, so setCurrentIndex in setColor does not lead
    // back into chosen().
    connect(this, &QComboBox::activated, this, &ColorBox::chosen);
}

int ColorBox::color() const {
    const QVariant v = currentData();
    return v.isValid() ? v.toInt() : m_before;
}

void ColorBox::setColor(int v) {
    int i = findData(v);
    if (i < 0) {
        // Inserted before the last entry, which must stay last for this index to hold.
        i = count() - 1;
        insertItem(i, swatch(v, false), text("Label.Own"), v);
    }
    setCurrentIndex(i);
    m_before = v;
}

void ColorBox::chosen(int index) {
    if (itemData(index).isValid()) {
        m_before = itemData(index).toInt();
        return;
    }
    QColorDialog dlg(toQColor(m_before), this);
    // Black encodes as 0, which means no colour, so it is treated like a cancelled dialog. Either
    // way setColor moves the selection off the entry without data.
    if (ui::execModal(&dlg) == QDialog::Accepted && dlg.selectedColor().isValid() &&
        fromQColor(dlg.selectedColor()) != 0)
        setColor(fromQColor(dlg.selectedColor()));
    else
        setColor(m_before);
}

} // namespace scheduler
