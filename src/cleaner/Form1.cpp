/*
 * Shows what the clean-up does, warns about running it at the wrong time and starts it with one
 * button. The click calls vennor::aufraeumen() directly, so the window waits until the run is
 * over. Success closes the dialog; after a failure it stays open and Start can be pressed again.
 */
#include "cleaner/Form1.h"

#include "cleaner/Aufraeumen.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

TForm1::TForm1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vennor"));
    auto* lay = new QVBoxLayout(this);

    Edit1 =
        new QLineEdit(QStringLiteral("temporäre Dateien aus dem lokalen Datenverzeichnis entfernen"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // The line is only a description, so Tab and mouse clicks pass it by.
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    // Text width plus 24 pixels for frame and margins, so the whole sentence is visible without
    // scrolling.
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(Edit1->text()) + 24);
    lay->addWidget(Edit1);

    // Vennor empties the log-in table and deletes files a running Belvana may still use.
    auto* hinweis = new QLabel(QStringLiteral("Starten Sie Vennor nur, wenn an keinem Arbeitsplatz Belvana "
                                              "läuft: es leert auch die Anmeldeliste der gemeinsamen Daten."),
                               this);
    hinweis->setObjectName(QStringLiteral("Hinweis"));
    hinweis->setWordWrap(true);
    QFont fett = hinweis->font();
    fett.setBold(true);
    hinweis->setFont(fett);
    lay->addWidget(hinweis);
    lay->addStretch();

    BitBtn1 = ui::button(QStringLiteral("&Start"), QStringLiteral("BitBtn1"), this, true);
    lay->addLayout(ui::buttonRow({BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    // The width is at least 460 and the height follows the layout: a hint of 400 x 150 becomes 460
    // x 150.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void TForm1::BitBtn1Click() {
    // The run reports its own failures; anything else still gets a box and the window stays.
    try {
        if (vennor::aufraeumen()) accept();
    } catch (const std::exception& e) {
        ui::MessageDlgWithDetails(QStringLiteral("Vennor konnte nicht aufräumen."),
                                  QString::fromUtf8(e.what()), ui::MsgType::Error, ui::mbOk);
    }
}
