/*
 * Shows the product, its version, the maker's contact block, the libraries in use and the version
 * the installation records. The constructor builds the whole window once, with kontaktText()
 * joining the contact lines from the Hersteller settings; a change to those settings shows only in
 * a window built later. FormShow() then fills Memo2 from the settings table, so that value is read
 * on showing, not on building. OK is the default button and closes the window by accept().
 */
#include "mainwindow/AboutB1.h"
#include "core/Hersteller.h"

#include "core/DM1.h"
#include "core/Shared.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Empty fields leave no line behind: name, address and country go in as they are, the other three
// behind their captions. With only a name and a telephone number the result is two lines; with
// nothing set it is an empty string, on which the constructor hides the label.
QString TAboutB1::kontaktText() {
    const Hersteller h = Hersteller::lesen();
    QStringList zeilen;
    for (const QString& z : {h.name, h.anschrift, h.land})
        if (!z.isEmpty()) zeilen << z;
    if (!h.telefon.isEmpty()) zeilen << QStringLiteral("Telefon: ") + h.telefon;
    if (!h.email.isEmpty()) zeilen << QStringLiteral("E-Mail: ") + h.email;
    if (!h.internet.isEmpty()) zeilen << QStringLiteral("Internet: ") + h.internet;
    return zeilen.join(QLatin1Char('\n'));
}

TAboutB1::TAboutB1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("AboutB1"));
    setWindowTitle(QStringLiteral("Info"));
    auto* spalte = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* seite = new QWidget;
    auto* inhalt = new QHBoxLayout(seite);
    inhalt->setSpacing(18);
    auto* bild = new QLabel;
    bild->setObjectName(QStringLiteral("Image1"));
    bild->setPixmap(QIcon(QStringLiteral(":/icons/belvana.svg")).pixmap(96, 96));
    bild->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    inhalt->addWidget(bild);

    auto* text = new QVBoxLayout;
    LblProdukt1 = new QLabel(QStringLiteral("Kalvors Belvana"));
    LblProdukt1->setObjectName(QStringLiteral("LblProdukt1"));
    // The product name is scaled from the label's own font and so follows its size: 10 points
    // become 18.
    QFont gross = LblProdukt1->font();
    gross.setPointSizeF(gross.pointSizeF() * 1.8);
    gross.setBold(true);
    LblProdukt1->setFont(gross);
    text->addWidget(LblProdukt1);
    LblVersion1 = new QLabel(QStringLiteral("Version 23.18"));
    LblVersion1->setObjectName(QStringLiteral("LblVersion1"));
    text->addWidget(LblVersion1);
    auto* stand = new QLabel(QStringLiteral("Mai 2023    Stand: 01.05.2023"));
    stand->setObjectName(QStringLiteral("LblStand1"));
    text->addWidget(stand);
    text->addSpacing(8);
    LblKontakt1 = new QLabel(kontaktText());
    LblKontakt1->setObjectName(QStringLiteral("LblKontakt1"));
    LblKontakt1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(LblKontakt1);
    // The maker's block appears once the installation names the maker.
    LblKontakt1->setVisible(!LblKontakt1->text().isEmpty());
    // A hidden label takes no room, but a spacer does. Without this test an empty contact block
    // would leave two gaps of 8 pixels in a row.
    if (LblKontakt1->isVisibleTo(this)) text->addSpacing(8);
    // qVersion() names the Qt library running now, which can differ from the one the program was
    // built with.
    LblBibliotheken1 = new QLabel(QStringLiteral("Dieses Programm verwendet:\n"
                                                 "Qt %1 (The Qt Company, LGPL)\n"
                                                 "SQLite (gemeinfrei)\n"
                                                 "zint (Barcodes, BSD-Lizenz)\n"
                                                 "libcurl (curl-Lizenz)\n"
                                                 "libzip (BSD-Lizenz)\n"
                                                 "libsodium (ISC-Lizenz)")
                                      .arg(QString::fromLatin1(qVersion())));
    LblBibliotheken1->setObjectName(QStringLiteral("LblBibliotheken1"));
    text->addWidget(LblBibliotheken1);
    text->addSpacing(8);
    // The version the installation settings record, as a plain line of text.
    auto* installation = new QHBoxLayout;
    auto* memoLabel = new QLabel(QStringLiteral("Version der Installation:"));
    memoLabel->setObjectName(QStringLiteral("LblMemo2"));
    installation->addWidget(memoLabel);
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->viewport()->setAutoFillBackground(false);
    Memo2->document()->setDocumentMargin(0);
    // Room for one line: with the document margin at 0 and both scroll bars off, the font's height
    // plus 4 pixels is enough, 17 giving 21.
    Memo2->setFixedHeight(Memo2->fontMetrics().height() + 4);
    memoLabel->setBuddy(Memo2);
    installation->addWidget(Memo2, 1);
    text->addLayout(installation);
    text->addStretch();
    inhalt->addLayout(text, 1);
    PageControl1->addTab(seite, QStringLiteral("Kalvors Belvana"));
    spalte->addWidget(PageControl1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    BtnOk1 = new QPushButton(QStringLiteral("&OK"));
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnOk1->setDefault(true);
    knoepfe->addWidget(BtnOk1);
    spalte->addLayout(knoepfe);
    connect(BtnOk1, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 440);
}

void TAboutB1::FormShow() {
    // Stays empty when the data module is missing, the settings table is closed or the field
    // cannot be read; the window opens all the same.
    QString version;
    if (DM1 && DM1->tblEinst1.active()) {
        try {
            version = DM1->tblEinst1.fieldByName(QStringLiteral("Version")).asString();
        } catch (const db::Error&) {
        }
    }
    Memo2->setPlainText(version);
    BtnOk1->setFocus();
}

TAboutB1* AboutB1 = nullptr;
