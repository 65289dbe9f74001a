/*
 * Lets the user edit the program's folder paths and the backup file name in one dialog. The
 * constructor builds the entries through one lambda and ties each browse button to durchsuchen,
 * which asks the folder chooser behind ordnerWahl and puts the answer into the edit. Tag carries
 * the result: showing the form sets it to 0, OK to 1. The dialog neither loads nor stores
 * settings, so the paths must be put into the edits and taken out of them from outside.
 */
#include "Einstellung1.h"
#include "ShellHelfer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "schema/Catalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// How durchsuchen treats the chooser's answer: on a cancel LeerBeiAbbruch empties the edit while
// the other two keep the old text, and MitTrenner appends a slash to a chosen folder.
enum Art { Normal, LeerBeiAbbruch, MitTrenner };
} // namespace

// Returns a reference to the one stored function, so an assignment through it changes the chooser
// for every instance of the dialog. It starts out as ChooseDateipfad.
std::function<QString(const QString&)>& TEinstellung1::ordnerWahl() {
    static std::function<QString(const QString&)> f = ChooseDateipfad;
    return f;
}

TEinstellung1::TEinstellung1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TEinstellung1"));
    // No close box: the dialog ends through its buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Each call uses three grid rows: label, edit with its button, and a gap of 6 pixels. The
    // first entry takes rows 0, 1 and 2, and the next begins at 3. `row` is captured by reference,
    // so the order of the calls below is the order on screen.
    auto neueZeile = [&](const char* name, const QString& label, QPushButton** btn, const char* btnName,
                         const QString& hint) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // A full path fits; a longer text is refused when saved, never cut.
        e->setMaxLength(schema::kPfadBreite);
        e->setMinimumWidth(420);
        l->setBuddy(e);
        grid->addWidget(l, row++, 0, 1, 2);
        grid->addWidget(e, row, 0);
        if (btn) {
            auto* b = new QPushButton(QStringLiteral("&Durchsuchen"), this);
            b->setObjectName(QString::fromLatin1(btnName));
            b->setToolTip(hint);
            ui::sideButton(b, QString());
            // Push buttons in a dialog are auto-default unless told otherwise and would react to
            // Enter, which is meant to move the focus on here.
            b->setAutoDefault(false);
            grid->addWidget(b, row, 1);
            *btn = b;
        }
        ++row;
        grid->setRowMinimumHeight(row++, 6);
        return e;
    };
    const QString hint = QStringLiteral("Datei suchen");
    Edit1 = neueZeile("Edit1", QStringLiteral("Pfad für gemeinsame Daten"), &Button1, "Button1", hint);
    Edit2 = neueZeile("Edit2", QStringLiteral("Pfad für gemeinsame Formulare"), &Button2, "Button2", hint);
    Edit3 = neueZeile("Edit3", QStringLiteral("lokaler Datenpfad"), &Button3, "Button3", hint);
    Edit4 = neueZeile("Edit4", QStringLiteral("Ziel für Backup"), &Button4, "Button4", hint);
    // Without a button pointer no browse button is made, and the null button name is not read.
    AdvEdit1 = neueZeile("AdvEdit1", QStringLiteral("Name der Backupdatei"), nullptr, nullptr, QString());
    AdvEdit1->setMaxLength(32767); // no limit of its own
    AdvEdit1->setText(QStringLiteral("BkUpNelv.ZIP"));
    Edit5 =
        neueZeile("Edit5", QStringLiteral("Pfad zu den Daten von Kalvors Quiddo"), &Button5, "Button5", hint);
    Edit6 = neueZeile("Edit6", QStringLiteral("Pfad für gemeinsame Dokumente"), &Button6, "Button6",
                      QStringLiteral("Pfad für gemeinsame Dokumente festlegen"));
    Edit7 = neueZeile("Edit7", QStringLiteral("Alternativpfad für gemeinsame Dokumente"), &Button7, "Button7",
                      hint);

    BtnSp1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnSp1->setObjectName(QStringLiteral("BtnSp1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    BtnSp1->setAutoDefault(false);
    BtnAbr1->setAutoDefault(false);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});

    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(grid);
    haupt->addSpacing(6);
    haupt->addLayout(knoepfe);

    connect(BtnSp1, &QPushButton::clicked, this, &TEinstellung1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    connect(Button1, &QPushButton::clicked, this,
            [this] { durchsuchen(Edit1, QStringLiteral("Pfad für gemeinsame Daten bestimmen"), Normal); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        durchsuchen(Edit2, QStringLiteral("Pfad für gemeinsame Formulare bestimmen"), Normal);
    });
    connect(Button3, &QPushButton::clicked, this,
            [this] { durchsuchen(Edit3, QStringLiteral("Pfad für lokale Daten bestimmen"), Normal); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { durchsuchen(Edit4, QStringLiteral("Pfad für Backupziel bestimmen"), Normal); });
    connect(Button5, &QPushButton::clicked, this, [this] {
        durchsuchen(Edit5, QStringLiteral("Pfad zu den Daten für Kalvors Quiddo bestimmen"), LeerBeiAbbruch);
    });
    connect(Button6, &QPushButton::clicked, this, [this] {
        durchsuchen(Edit6, QStringLiteral("Pfad für gemeinsame Dokumente bestimmen"), Normal);
    });
    connect(Button7, &QPushButton::clicked, this, [this] {
        durchsuchen(Edit7, QStringLiteral("Alternativpfad für Dokumente festlegen"), MitTrenner);
    });

    // Enter moves on in the edits and browse buttons.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, AdvEdit1, Edit5, Edit6, Edit7, Button1,
                                         Button2, Button3, Button4, Button5, Button6, Button7})
        ui::enterAlwaysMovesNext(w);

    setWindowTitle(QStringLiteral("Pfadangaben"));
    adjustSize();
}

void TEinstellung1::FormShow() {
    // Esc ends the dialog without the Abbruch handler, so the 0 has to stand before the user can
    // act. The texts are left alone: whatever was filled in before showing stays.
    Tag = 0;
    for (QLineEdit* ed : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7})
        ed->setReadOnly(false);
    for (QPushButton* b : {Button1, Button2, Button6, Button7})
        b->setEnabled(true);
    Edit1->setFocus();
}

void TEinstellung1::BtnSp1Click() {
    Tag = 1;
    ui::MessageDlg(QStringLiteral("...Änderungen werden nach einem erneuten Programmstart aktiv..."),
                   ui::MsgType::Information, ui::mbOk);
    accept();
}

void TEinstellung1::durchsuchen(QLineEdit* ziel, const QString& caption, int art) {
    const QString pfad = ordnerWahl() ? ordnerWahl()(caption) : QString();
    // The empty answer must be caught before the slash is added, or a cancel would turn Edit7 into
    // "/". An empty chooser function counts as a cancel too.
    if (pfad.isEmpty()) {
        if (art == LeerBeiAbbruch) ziel->clear();
        return;
    }
    // With MitTrenner "D:/Dok" becomes "D:/Dok/"; the other kinds take the path as it comes.
    ziel->setText(art == MitTrenner ? pfad + QLatin1Char('/') : pfad);
}
