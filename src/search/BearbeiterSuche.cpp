/*
 * Asks for an editor and a range of dates and puts the matching addresses on the list. Each
 * activation sets Tag back to 0, refills the names and sets both dates to today. OK takes the
 * dates into DatumVon and DatumBis, and SearchByEditor() builds its statement from them, the
 * chosen name and the stamp and file given at construction. Tag becomes 1 only after the search
 * has succeeded.
 */
#include "search/BearbeiterSuche.h"

#include "core/DbFehler.h"
#include "core/Listenabfrage.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

BearbeiterSuche::BearbeiterSuche(suche::Stempel stempel, const QString& caption, const QString& name,
                                 const QString& datei, QWidget* owner)
    : ui::Form(owner), m_stempel(stempel), m_datei(datei) {
    setObjectName(name);
    setWindowTitle(caption);
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    cxDateEdit1 = ui::newDateField(this, QStringLiteral("cxDateEdit1"));
    cxDateEdit2 = ui::newDateField(this, QStringLiteral("cxDateEdit2"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &BearbeiterSuche::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("Bearbeiter"), AdvComboBox1);
    felder->addRow(QStringLiteral("von"), cxDateEdit1);
    felder->addRow(QStringLiteral("bis"), cxDateEdit2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    AdvComboBox1->setMinimumWidth(200);
    ui::enterAlwaysMovesNext(this);
}

void BearbeiterSuche::FormActivate() {
    Tag = 0;
    FillEditorList();
    DatumVon = DatumBis = QDate::currentDate();
    cxDateEdit1->setValue(DatumVon);
    cxDateEdit2->setValue(DatumBis);
    // With no names there is no entry to select; currentText() is then empty, and SearchByEditor()
    // searches with that empty name.
    if (AdvComboBox1->count() > 0) AdvComboBox1->setCurrentIndex(0);
    cxDateEdit1->setFocus();
}

void BearbeiterSuche::FillEditorList() {
    AdvComboBox1->clear();
    try {
        AdvComboBox1->addItems(suche::bearbeiterNamen());
    } catch (const db::Error& e) {
        // Without the editor table the list stays empty; the search then looks for rows without a name.
        zeigeDbFehler(e);
    }
}

void BearbeiterSuche::BtnOk1Click() {
    // Typed text is committed before the emptiness test. If a date cannot be committed or is
    // empty, the dialog closes as rejected and Tag keeps the 0 from FormActivate().
    if (!cxDateEdit1->commitTyped() || !cxDateEdit2->commitTyped() || cxDateEdit1->isEmpty() ||
        cxDateEdit2->isEmpty()) {
        reject();
        return;
    }
    DatumVon = cxDateEdit1->value();
    DatumBis = cxDateEdit2->value();
    // A range entered backwards is turned round: 31.03. to 01.03. is searched as 01.03. to 31.03.
    if (DatumVon > DatumBis) std::swap(DatumVon, DatumBis);
    AbfrageOk = SearchByEditor();
    if (AbfrageOk) {
        Tag = 1;
        accept();
        return;
    }
    // A search that failed leaves the dialog open for another try.
    cxDateEdit1->setFocus();
}

bool BearbeiterSuche::SearchByEditor() {
    const QString wer = AdvComboBox1->currentText();
    liste::Ersetzung art;
    art.keineZeilen = QStringLiteral("nichts gefunden");
    // The text names the editor and the range as searched, so dates entered backwards appear in
    // their exchanged order. The German locale and fixed pattern make it independent of the system
    // settings.
    art.fehler = QStringLiteral("Bearbeiter: ") + wer + QStringLiteral("\nvon Datum: ") +
                 QLocale(QLocale::German).toString(DatumVon, QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral("\nbis Datum: ") +
                 QLocale(QLocale::German).toString(DatumBis, QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral("\n\nnicht gefunden.");
    art.hinweiston = true;
    return liste::ersetzeListe(
        suche::nachBearbeiter(m_datei, m_stempel, wer, DatumVon, DatumBis, liste::anmeldung()), art);
}
