/*
 * Asks for a date field and a range and replaces the address list with the matching entries.
 * BtnOk1Click settles both dates first, puts them in order and hands over to SearchDateRange,
 * which reads them from DatumVon and DatumBis. Tag starts at -1 and becomes 1 only when the list
 * was replaced.
 */
#include "search/ISuche3.h"

#include "core/Globfunk1.h"
#include "core/Listenabfrage.h"
#include "core/Shared.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "search/Suchanweisungen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TISuche3::TISuche3(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("ISuche3"));
    setWindowTitle(QStringLiteral("Suche nach Datum"));
    FeldCombo1 = new QComboBox(this);
    FeldCombo1->setObjectName(QStringLiteral("FeldCombo1"));
    FeldCombo1->addItems(suche::datumsEintraege());
    cxDateEdit1 = ui::newDateField(this, QStringLiteral("cxDateEdit1"));
    cxDateEdit2 = ui::newDateField(this, QStringLiteral("cxDateEdit2"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &TISuche3::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("Feld"), FeldCombo1);
    felder->addRow(QStringLiteral("von"), cxDateEdit1);
    felder->addRow(QStringLiteral("bis"), cxDateEdit2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    ui::enterAlwaysMovesNext(this);
}

void TISuche3::FormActivate() {
    Tag = -1;
    const int gewaehlt = suche::leseEinstellung(QStringLiteral("ISuche3"));
    FeldCombo1->setCurrentIndex(gewaehlt >= 0 && gewaehlt < FeldCombo1->count() ? gewaehlt : 0);
    // Both ends start at today, so pressing OK at once searches this single day.
    DatumVon = DatumBis = QDate::currentDate();
    cxDateEdit1->setValue(DatumVon);
    cxDateEdit2->setValue(DatumBis);
    cxDateEdit1->setFocus();
}

void TISuche3::BtnOk1Click() {
    // A typed text that is no date is refused with the field's message and the dialog stays open.
    if (!cxDateEdit1->commitTyped() || !cxDateEdit2->commitTyped()) return;
    // A missing end counts as cancelling: the dialog closes with Tag still -1 and the list is not
    // queried.
    if (cxDateEdit1->isEmpty() || cxDateEdit2->isEmpty()) {
        reject();
        return;
    }
    // Read only after commitTyped has accepted both fields, so that text just typed is included.
    DatumVon = cxDateEdit1->value();
    DatumBis = cxDateEdit2->value();
    // A range entered backwards is turned round: 31.12. to 01.01. of one year searches from 01.01.
    // to 31.12.
    if (DatumVon > DatumBis) std::swap(DatumVon, DatumBis);
    AbfrageOk = SearchDateRange(FeldCombo1->currentIndex());
    if (AbfrageOk) Tag = 1;
    // Closes even when the query had no success; the caller tells the outcome by Tag, not by the
    // dialog's result.
    accept();
}

// Needs DatumVon and DatumBis set and in order; returns false without touching the list when the
// index has no column.
bool TISuche3::SearchDateRange(int feldIndex) {
    const QString spalte = suche::datumsSpalte(feldIndex);
    if (spalte.isEmpty()) return false;
    liste::Ersetzung art;
    // No rows and a failed query share one text, so the user sees no difference between them.
    art.keineZeilen = art.fehler = QStringLiteral("...nichts gefunden...");
    art.hinweiston = true;
    return liste::ersetzeListe(suche::datumsbereich(m_datei, spalte, DatumVon, DatumBis, liste::anmeldung()),
                               art);
}

void TISuche3::done(int r) {
    // Whichever way it closes, the next opening offers the column chosen now.
    suche::merkeEinstellung(QStringLiteral("ISuche3"), FeldCombo1->currentIndex());
    ui::Form::done(r);
}
