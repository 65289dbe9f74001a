/*
 * Shows the address files in a list and leaves the chosen name in AuswahlText. The base class
 * builds the list and buttons and sends both OK and a double click to the virtual BtnOk1Click,
 * which in THolDatei1 takes over the selection and accepts. FormShow fills the list and preselects
 * the current file; if the names cannot be read, it closes the dialog through a timer.
 */
#include "HolDatei1.h"
#include "AdressDatei.h"
#include "DM1.h"
#include "Shared.h"

#include "platform/ui/Buttons.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AdressDateiWahl::AdressDateiWahl(QWidget* owner, const QString& name, const QString& titel)
    : ui::Form(owner) {
    setObjectName(name);
    setWindowTitle(titel);
    cxListBox1 = new QListWidget(this);
    cxListBox1->setObjectName(QStringLiteral("cxListBox1"));
    cxListBox1->setAccessibleName(QStringLiteral("Adressdateien"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), Panel1, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), Panel1);

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    bar->addWidget(BtnOk1);
    bar->addWidget(BtnAbr1);
    auto* main = new QVBoxLayout(this);
    // The list takes the extra height when the window grows; the button bar keeps its own.
    main->addWidget(cxListBox1, 1);
    main->addWidget(Panel1);
    resize(340, 380);

    connect(BtnOk1, &QPushButton::clicked, this, [this] { BtnOk1Click(); });
    connect(BtnAbr1, &QPushButton::clicked, this, &AdressDateiWahl::BtnAbr1Click);
    connect(cxListBox1, &QListWidget::itemDoubleClicked, this, [this] { BtnOk1Click(); });
}

void AdressDateiWahl::auswahlUebernehmen() {
    // Emptied first, so that without a selection no earlier name is handed over.
    AuswahlText.clear();
    const QList<QListWidgetItem*> sel = cxListBox1->selectedItems();
    if (!sel.isEmpty()) AuswahlText = sel.first()->text();
}

void AdressDateiWahl::BtnAbr1Click() {
    AuswahlText.clear();
    reject();
}

// The names come in German alphabetical order from the database.
THolDatei1::THolDatei1(QWidget* owner)
    : AdressDateiWahl(owner, QStringLiteral("THolDatei1"), QStringLiteral("Adressdatei öffnen")) {}

void THolDatei1::FormShow() {
    // Without this a second show of the same dialog would add the names again.
    cxListBox1->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen)) {
        // Closes as if cancelled once the dialog is up.
        QTimer::singleShot(0, this, [this] {
            AuswahlText.clear();
            reject();
        });
        return;
    }
    cxListBox1->addItems(namen);
    // The row with the focus frame is the one OK takes: the current file, else the first entry.
    QString aktuell;
    try {
        if (DM1) aktuell = AktuelleAdressDatei();
    } catch (const db::Error&) {
        // Without the settings the first entry is preselected.
    }
    // The index is -1 when the current file is not listed or its name is not known, and row 0 is
    // taken then. An empty list gets no selection, so OK returns the empty text.
    const int zeile = namen.indexOf(aktuell);
    if (!namen.isEmpty()) cxListBox1->setCurrentRow(zeile >= 0 ? int(zeile) : 0);
    cxListBox1->setFocus();
}

void THolDatei1::BtnOk1Click() {
    auswahlUebernehmen();
    accept();
}
