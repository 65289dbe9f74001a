/*
 * Builds a modal entry form and turns its input into a new form file plus a row in the print
 * centre table. Each showing resets the inputs, and OK then runs the checks in order: name,
 * folder, existing file. A failed check returns before the designer opens, so the dialog stays
 * open with Tag still 0. The kind picked in the radio group decides both the file name and the
 * project type handed to the designer.
 */
#include "printing/NewDCForm1.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Shared.h"
#include "core/report/LLJob.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Designer.h"
#include "printing/Formulare.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TNewDCForm1* NewDCForm1 = nullptr;

TNewDCForm1::TNewDCForm1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("NewDCForm1"));
    setWindowTitle(QStringLiteral("neues Formular anlegen"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit1->setFocusPolicy(Qt::NoFocus);
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setMaxLength(40);
    AdvEdit3 = new QLineEdit(this);
    AdvEdit3->setObjectName(QStringLiteral("AdvEdit3"));
    AdvEdit3->setMaxLength(120);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Formularart "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_arten = new QButtonGroup(this);
    auto* raster = new QGridLayout(RadioGroup1);
    const QList<int>& arten = formulare::neueFormularArten();
    // Rounds up so that two columns hold all kinds, filled downwards: 5 kinds give 3 rows, and
    // index 3 lands in row 0 of column 1. With an empty list this is 0, but the loop that divides
    // by it does not run.
    const int zeilen = (int(arten.size()) + 1) / 2;
    for (int i = 0; i < arten.size(); ++i) {
        auto* b = new QRadioButton(GetDruckartName(arten[i]), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // The button's id is the form kind itself, so art() and setArt() need no mapping from
        // position to kind.
        m_arten->addButton(b, arten[i]);
        raster->addWidget(b, i % zeilen, i / zeilen);
    }

    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnSp1, &QPushButton::clicked, this, &TNewDCForm1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAlwaysMovesNext(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Verzeichnis"), AdvEdit1);
    form->addRow(QStringLiteral("Formularname"), AdvEdit2);
    form->addRow(QStringLiteral("Bezeichnung"), AdvEdit3);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(RadioGroup1);
    root->addLayout(knoepfe);
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

int TNewDCForm1::art() const {
    // Gives -1 while no button is checked.
    return m_arten->checkedId();
}

void TNewDCForm1::setArt(int art) {
    // A kind without a button leaves the current choice as it is.
    if (QAbstractButton* b = m_arten->button(art)) b->setChecked(true);
}

void TNewDCForm1::FormShow() {
    // Clears the result of an earlier showing, so that cancelling now does not still report 1.
    Tag = 0;
    AdvEdit1->setText(formulare::formularVerzeichnis());
    AdvEdit2->clear();
    // Left untouched, this single space is what gets registered as the description.
    AdvEdit3->setText(QStringLiteral(" "));
    setArt(0);
    AdvEdit2->setFocus();
}

void TNewDCForm1::BtnSp1Click() {
    const QString name = AdvEdit2->text();
    // A form name becomes a file name in the forms folder: the name rule of file names holds.
    if (!GueltigerDateiname(name)) {
        ui::MessageDlg(QStringLiteral("Ungültige Eingabe"), ui::MsgType::Error, ui::mbOk);
        AdvEdit2->clear();
        AdvEdit2->setFocus();
        return;
    }
    const int formart = art();
    QString datei;
    formulare::ErweiterungNachArt(name, formart, datei);
    // Without the forms folder nothing can be saved: say so once and stay.
    if (!formulare::formularVerzeichnisVorhanden(true)) {
        AdvEdit2->setFocus();
        return;
    }
    // Checked before the designer starts, so a taken name never reaches it; only the name is
    // cleared, description and kind stay.
    if (formulare::FormularDateiVorhanden(datei, true)) {
        AdvEdit2->clear();
        AdvEdit2->setFocus();
        return;
    }
    const int projekttyp = GetDruckartProjekttyp(formart);
    repaint();
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    formulare::DesignerNeuesFormular(1, projekttyp, formart, datei, this);
    // Asks the disk again, because the designer can be closed without saving; then no row is
    // entered.
    if (formulare::FormularDateiVorhanden(datei, false))
        formulare::FormularEintragen(DM1->tblDruckCenter1, datei, AdvEdit3->text(), formart);
    // Set even when no file was saved, so 1 does not prove that a new form exists.
    Tag = 1;
    accept();
}
