/*
 * Two dialogs around the four printed hours lists. TStdDrVorWahl1 lets the user pick a list, hands
 * the choice to its caller in Tag and remembers it in a1stamm2 for the next time.
 * TStdDrVorAuswahl1 shows the template of each list and opens the designer for it; the file chosen
 * there is stored as the list's template and the fields are read again. Lists count from 1 in the
 * second dialog and in the template functions, but from 0 in the first one's Tag and stored
 * choice.
 */
#include "calendar/StdDrVor.h"

#include "calendar/StundenDruck.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "printing/PrintRun.h"
#include "records/Listenfenster.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// ---- list choice

TStdDrVorWahl1::TStdDrVorWahl1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TStdDrVorWahl1"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    auto* gruppe = new QGroupBox(this);
    gruppe->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    AdvOfficeRadioGroup1 = new QButtonGroup(this);
    auto* g = new QVBoxLayout(gruppe);
    for (int i = 0; i < 4; ++i) {
        Liste[i] = new QRadioButton(QStringLiteral("Stundenliste %1").arg(i + 1), gruppe);
        Liste[i]->setObjectName(QStringLiteral("Liste%1").arg(i + 1));
        // The button id is the index, so "Stundenliste 1" has id 0 and "Stundenliste 4" id 3. Tag
        // and StdDrWahl1 carry this id.
        AdvOfficeRadioGroup1->addButton(Liste[i], i);
        g->addWidget(Liste[i]);
    }
    Liste[0]->setChecked(true);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gruppe);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(300, 220);
    // Tag is set before accept, because accept leads into done, which leaves it alone only for an
    // accepted dialog.
    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        Tag = AdvOfficeRadioGroup1->checkedId();
        accept();
    });
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// A failed read or NULL gives 0 and so the first list.
void TStdDrVorWahl1::FormActivate() {
    int wahl = 0;
    try {
        wahl = OffeneDatenbank("A1DAT")
                   .scalar(QStringLiteral("SELECT StdDrWahl1 FROM a1stamm2 ORDER BY rowid LIMIT 1"))
                   .toInt();
    } catch (const db::Error&) {
    }
    // The range check protects the array: a stored 4 or -1 leaves the selection as it is.
    if (wahl >= 0 && wahl < 4) Liste[wahl]->setChecked(true);
    BtnOk1->setFocus();
}

void TStdDrVorWahl1::done(int r) {
    // Only OK chooses; Abbruch, Esc and the close box cancel.
    if (r != QDialog::Accepted) Tag = -1;
    // Runs for cancelling too, so the list marked last is offered next time even if nothing was
    // printed. A failed write does not keep the dialog from closing.
    try {
        OffeneDatenbank("A1DAT").exec(QStringLiteral("UPDATE a1stamm2 SET StdDrWahl1 = ? WHERE rowid = ") +
                                          stundendruck::kErsteStamm2,
                                      {}, {AdvOfficeRadioGroup1->checkedId()});
    } catch (const db::Error&) {
        // The choice is offered again as it was.
    }
    ui::Form::done(r);
}

// ---- templates

TStdDrVorAuswahl1::TStdDrVorAuswahl1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TStdDrVorAuswahl1"));
    setWindowTitle(QStringLiteral("Druckvorlagen"));
    auto* raster = new QGridLayout;
    // The four arrays belong together by index, and the widget numbers do not follow the list
    // numbers: list 2 has DBEdit5 and Button5, list 4 has DBEdit3 and Button3. feldVon repeats
    // this order and must change with it.
    QLineEdit** felder[] = {&DBEdit1, &DBEdit5, &DBEdit6, &DBEdit3};
    QToolButton** knoepfe[] = {&Button1, &Button5, &Button6, &Button3};
    static const char* const kFelder[] = {"DBEdit1", "DBEdit5", "DBEdit6", "DBEdit3"};
    static const char* const kKnoepfe[] = {"Button1", "Button5", "Button6", "Button3"};
    for (int i = 0; i < 4; ++i) {
        raster->addWidget(new QLabel(QStringLiteral("Stundenliste %1").arg(i + 1), this), i, 0);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kFelder[i]));
        e->setReadOnly(true);
        e->setMinimumWidth(260);
        *felder[i] = e;
        raster->addWidget(e, i, 1);
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(kKnoepfe[i]));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Designer aufrufen"));
        *knoepfe[i] = b;
        raster->addWidget(b, i, 2);
        // A copy for the lambda to capture by value, as i keeps changing and is gone when the
        // button is clicked.
        const int liste = i + 1;
        connect(b, &QToolButton::clicked, this, [this, liste] {
            QString vorschlag;
            // The template is read at the click and not taken from the field, which is also empty
            // after a failed read. Without a readable name the designer is not opened.
            try {
                vorschlag = stundendruck::vorlage(liste);
            } catch (const db::Error& e) {
                zeigeDbFehler(e);
                return;
            }
            StdVorlageDesigner(liste, vorschlag, 2);
        });
    }
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(raster);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BtnOk1}));
    resize(480, 200);
    connect(BtnOk1, &QPushButton::clicked, this, &QDialog::accept);
}

void TStdDrVorAuswahl1::FormActivate() {
    printing::leseFormularVerzeichnis();
    zeigeVorlagen();
    BtnOk1->setFocus();
}

// List 3 gives index 2 and so DBEdit6. Numbers outside 1 to 4 give nullptr, so callers must stay
// in that range or test the result.
QLineEdit* TStdDrVorAuswahl1::feldVon(int liste) const {
    QLineEdit* const felder[] = {DBEdit1, DBEdit5, DBEdit6, DBEdit3};
    return liste >= 1 && liste <= 4 ? felder[liste - 1] : nullptr;
}

// Each list has its own try block, so one failed read empties just that field and the others are
// still filled.
void TStdDrVorAuswahl1::zeigeVorlagen() {
    for (int liste = 1; liste <= 4; ++liste) {
        QString name;
        try {
            name = stundendruck::vorlage(liste);
        } catch (const db::Error&) {
        }
        feldVon(liste)->setText(name);
    }
}

// Opens the designer with the current template as proposal and stores the outcome for the list.
// Without the right, or when the designer ends with anything but Done, the stored template stays
// unchanged.
void TStdDrVorAuswahl1::StdVorlageDesigner(int liste, const QString& vorschlag, int projekttyp) {
    // The designer of the hours lists asks the right of the print centre's designer.
    if (!listen::darf(36)) return;
    // Mode 1: the file dialog takes a new name too.
    printing::DesignerSetup s =
        printing::listDesignerSetup(this, 1, projekttyp, QString(), QFileInfo(vorschlag).fileName());
    s.defineCatalogue = stundendruck::definiereMuster;
    QString gewaehlt;
    if (printing::runDesigner(s, &gewaehlt) != printing::DesignerResult::Done) return;
    // Only the file name is kept, without its folder: "muster/liste2.dat" becomes "liste2.dat".
    // The proposal above is shortened in the same way.
    const QString datei = QFileInfo(gewaehlt).fileName();
    try {
        stundendruck::merkeVorlage(liste, datei);
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Druckvorlage von Stundenliste %1 wurde nicht gespeichert.").arg(liste));
    }
    // Also runs after a failed save, so the fields show the stored names and not the file just
    // chosen.
    zeigeVorlagen();
}
