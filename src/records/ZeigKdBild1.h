#pragma once
// Shows the picture of an address: centred, shrunk to fit keeping its proportions, never enlarged.
#include "platform/ui/Form.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QPushButton;

namespace kdbild {

// Where a picture of size `bild` is drawn in an area of size `flaeche`: centred, at its own size when it
// fits, otherwise shrunk to fit with its proportions kept. Empty when either size is empty.
QRect rechteck(QSize bild, QSize flaeche);

// Reads the picture file. A missing or unreadable file answers a null image and a German message
// naming the file in `fehler`, with the reader's own text in `details`.
QImage lade(const QString& pfad, QString& fehler, QString& details);

} // namespace kdbild

// The area the picture is drawn in.
class TBildFlaeche : public QWidget {
    Q_OBJECT
public:
    explicit TBildFlaeche(QWidget* parent = nullptr);
    void setBild(const QImage& bild);
    const QImage& bild() const { return m_bild; }
    // Where the picture stands in the area now.
    QRect bildRechteck() const { return kdbild::rechteck(m_bild.size(), size()); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_bild;
    QPixmap m_gezeichnet; // the picture at the size last drawn
};

class TZeigKdBild1 : public ui::Form {
    Q_OBJECT
public:
    explicit TZeigKdBild1(QWidget* owner = nullptr);

    TBildFlaeche* AdvPicture1;
    QPushButton* BtnSp1;

    // Takes the picture and sizes the window for it, within the screen.
    void setBild(const QImage& bild);

    // Reads the picture file and shows it modally; a file that cannot be shown gives its message and
    // no window. Answers the window's result, -1 when none was shown.
    static int zeige(QWidget* owner, const QString& pfad);

protected:
    void FormShow() override;
};
