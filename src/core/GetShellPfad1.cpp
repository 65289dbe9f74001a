/*
 * Lets the user choose a folder and correct its path by hand. Activation resets the result and
 * queues the folder browser; an accepted choice lands in the edit field, and OK copies the text
 * from there into PfadText. Tag tells the caller whether there is a path: 1 with a non-empty text,
 * otherwise 0.
 */
#include "GetShellPfad1.h"
#include "Shared.h"
#include "StatDat1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pickers.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TGetShellPfad1* GetShellPfad1 = nullptr;

TGetShellPfad1::TGetShellPfad1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("GetShellPfad1"));
    setWindowTitle(QStringLiteral("Dateipfad"));

    Label1 = new QLabel(QStringLiteral("gewählter Datenpfad"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(380);
    Label1->setBuddy(Edit1);

    BtnOk1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    connect(BtnOk1, &QPushButton::clicked, this, &TGetShellPfad1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });

    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    auto* root = new QVBoxLayout(this);
    root->addWidget(Label1);
    root->addWidget(Edit1);
    root->addSpacing(8);
    root->addLayout(knoepfe);
    ui::setPickerFrame(this);
}

void TGetShellPfad1::FormActivate() {
    // The browser runs once per dialog, right after the dialog is up.
    Tag = 0;
    Edit1->clear();
    PfadText.clear();
    // Queued, so that the activation handler returns before the modal browser starts its own event
    // loop; a direct call would block inside the handler.
    QMetaObject::invokeMethod(this, &TGetShellPfad1::Durchsuchen, Qt::QueuedConnection);
}

void TGetShellPfad1::Durchsuchen() {
    // The browser has its own caption and wording, whatever caption the caller gave the dialog.
    QFileDialog browser(this, componentText(QStringLiteral("FolderBrowser.Caption")), QDir::homePath());
    browser.setObjectName(QStringLiteral("ShellBrowserDialog1"));
    // Set before the other properties, since Qt wants the kind of dialog settled first.
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setLabelText(QFileDialog::LookIn, componentText(QStringLiteral("FolderBrowser.Current")));
    // A cancelled browser leaves the field empty, and the dialog stays open for typing a path.
    if (ui::execModal(&browser) == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        Edit1->setText(QDir::toNativeSeparators(browser.selectedFiles().first()));
    BtnOk1->setFocus();
}

void TGetShellPfad1::BtnOk1Click() {
    const QString pfad = Edit1->text().trimmed();
    PfadText = pfad;
    // Blanks alone are trimmed to nothing and give Tag 0, yet the dialog is still accepted, so the
    // dialog result alone does not prove that there is a path.
    Tag = pfad.isEmpty() ? 0 : 1;
    accept();
}
