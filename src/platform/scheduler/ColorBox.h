#pragma once
// The label colours of appointments, picked from a list, in the program's colour encoding
// (0x00BBGGRR; 0 none). "Weitere Farben..." opens the colour dialog; a stored value outside the
// list is kept and shown as its swatch.
#include <QColor>
#include <QComboBox>

namespace scheduler {

QColor toQColor(int bgr);
int fromQColor(const QColor& c);
// The ten labels' colours, in the order of their texts "Label.1" .. "Label.10".
const QList<int>& labelColors();

class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);
    int color() const;
    void setColor(int bgr);

private:
    void chosen(int index);
    int m_before = 0;
};

} // namespace scheduler
