/*
 * Loads a picture file and shows it in a modal window fitted to the screen. zeige drives the
 * sequence: lade reads the file, and only a readable picture leads to a window, which is sized by
 * setBild before it is shown. rechteck holds the fitting rule, shrink but never enlarge, and
 * setBild uses it to find the window size.
 */
#include "records/ZeigKdBild1.h"

#include "core/ModalFenster.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kdbild {

// Centres the picture in the area and shrinks it only if it is too large. 1600x1200 in 800x500
// becomes 666x500 at (67, 0); 100x50 keeps its size and lands at (350, 225). An empty picture or
// area gives an empty rectangle.
QRect rechteck(QSize bild, QSize flaeche) {
    if (bild.isEmpty() || flaeche.isEmpty()) return {};
    QSize s = bild;
    if (s.width() > flaeche.width() || s.height() > flaeche.height())
        s = bild.scaled(flaeche, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return {QPoint((flaeche.width() - s.width()) / 2, (flaeche.height() - s.height()) / 2), s};
}

// A null image comes with a text in fehler; details is filled only when the file exists but could
// not be read.
QImage lade(const QString& pfad, QString& fehler, QString& details) {
    fehler.clear();
    details.clear();
    const QString name = QDir::toNativeSeparators(pfad);
    const QFileInfo info(pfad);
    if (!info.exists() || !info.isFile()) {
        fehler = QStringLiteral("Die Bilddatei \"%1\" wurde nicht gefunden.\n"
                                "Prüfen Sie den Bildpfad bei der Adresse.")
                     .arg(name);
        return {};
    }
    QImageReader leser(pfad);
    // Applies the orientation stored in the file while reading, so the size used later is that of
    // the upright picture.
    leser.setAutoTransform(true);
    QImage bild = leser.read();
    if (bild.isNull()) {
        fehler = QStringLiteral("Die Bilddatei \"%1\" kann nicht angezeigt werden.\n"
                                "Sie ist beschädigt oder in einem unbekannten Format; speichern Sie das "
                                "Bild zum Beispiel als PNG oder JPEG.")
                     .arg(name);
        details = leser.errorString();
    }
    return bild;
}

} // namespace kdbild

TBildFlaeche::TBildFlaeche(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TBildFlaeche::setBild(const QImage& bild) {
    m_bild = bild;
    // paintEvent compares sizes only. Without this reset, a new picture of the same drawn size
    // would still show the old one.
    m_gezeichnet = QPixmap();
    update();
}

void TBildFlaeche::paintEvent(QPaintEvent*) {
    const QRect r = bildRechteck();
    if (r.isEmpty()) return;
    // Scaled once per size, not at every paint.
    if (m_gezeichnet.size() != r.size())
        m_gezeichnet =
            QPixmap::fromImage(r.size() == m_bild.size() ? m_bild
                                                         : m_bild.scaled(r.size(), Qt::IgnoreAspectRatio,
                                                                         Qt::SmoothTransformation));
    QPainter p(this);
    p.drawPixmap(r.topLeft(), m_gezeichnet);
}

TZeigKdBild1::TZeigKdBild1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("ZeigKdBild1"));
    setWindowTitle(QStringLiteral("Bild"));
    AdvPicture1 = new TBildFlaeche(this);
    AdvPicture1->setObjectName(QStringLiteral("AdvPicture1"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    connect(BtnSp1, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(AdvPicture1, 1);
    lay->addLayout(ui::buttonRow({BtnSp1}));
    setMinimumSize(320, 240);
    resize(640, 480);
}

void TZeigKdBild1::setBild(const QImage& bild) {
    AdvPicture1->setBild(bild);
    // The window takes the picture at its own size, or shrunk to what the screen allows.
    layout()->activate();
    // The space the window needs around the picture, at least 24x70. It is right only after the
    // layout has been activated above.
    const QSize rand = (size() - AdvPicture1->size()).expandedTo(QSize(24, 70));
    QSize flaeche = bild.size();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        flaeche = kdbild::rechteck(bild.size(), s->availableGeometry().size() * 0.85 - rand).size();
    resize((flaeche + rand).expandedTo(minimumSize()));
}

void TZeigKdBild1::FormShow() {
    // Centres by the final size, because zeige calls setBild before the window is shown.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    BtnSp1->setFocus();
}

// Returns -1 after an error message, otherwise the result of the modal window.
int TZeigKdBild1::zeige(QWidget* owner, const QString& pfad) {
    QString fehler, details;
    const QImage bild = kdbild::lade(pfad, fehler, details);
    if (bild.isNull()) {
        if (details.isEmpty())
            ui::MessageDlg(fehler, ui::MsgType::Error, ui::mbOk);
        else
            ui::MessageDlgWithDetails(fehler, details, ui::MsgType::Error, ui::mbOk);
        return -1;
    }
    TZeigKdBild1* instanz = nullptr;
    ModalFenster<TZeigKdBild1> fenster(instanz, new TZeigKdBild1(owner));
    fenster->setBild(bild);
    return fenster.zeige();
}
