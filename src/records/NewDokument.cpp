/*
 * Builds the entry dialog for a document record in two variants that share one layout, one set of
 * members and one save path. oeffne creates the variant and hands it to the base class
 * Eintragsdialog, whose row access the code here uses for reading and writing. FormActivate fills
 * the controls from the existing row or with defaults for a new one. The file buttons only put
 * paths into the fields; the row is written when OK has found the main file and SpeicherDatei has
 * read the date.
 */
#include "records/NewDokument.h"

#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const Eintragsdialog::Art kDokument{QStringLiteral("do"), QStringLiteral("a1da"),
                                    QStringLiteral("Das Dokument"), QStringLiteral("Dokumentarten")};

} // namespace

// Both variants use the same member pointers, but just one editor control is created: the combo
// cxComboBox2 in the first, the line edit AdvEdit3 in the second. bearbeiter() and FormActivate
// tell them apart by testing cxComboBox2, so it has to be null in the second variant.
TNewDokument::TNewDokument(Mitglied mitglied, const Fensterregister::Aufruf& a, QWidget* owner)
    : Eintragsdialog(kDokument, mitglied == Mitglied::Dokument2, a, owner), m_mitglied(mitglied) {
    const bool erste = mitglied == Mitglied::Dokument1;
    // Picks the object name by variant while the member stays the same: cxTextEdit3 is named
    // "cxTextEdit3" in the first dialog and "AdvEdit2" in the second. A lookup by object name
    // therefore needs the variant's own name.
    auto n = [erste](const char* eins, const char* zwei) { return QLatin1String(erste ? eins : zwei); };
    setObjectName(n("NewDokument1", "NewDokument2"));
    setWindowTitle(erste ? QStringLiteral(" ") : QStringLiteral("neues Dokument"));

    auto* panel = new QWidget(this);
    cxComboBox1 = kombo(panel, n("cxComboBox1", "AdvComboBox1"), 60);
    SpeedButton1 = punkte(panel, n("SpeedButton1", "Button2"), "Art bearbeiten");
    QWidget* bearbeiterfeld;
    if (erste) {
        cxComboBox2 = kombo(panel, QStringLiteral("cxComboBox2"), 60);
        bearbeiterfeld = cxComboBox2;
    } else {
        AdvEdit3 = feld(panel, QStringLiteral("AdvEdit3"), 60);
        bearbeiterfeld = AdvEdit3;
    }
    cxTextEdit2 = feld(panel, n("cxTextEdit2", "AdvEdit6"), 60);
    cxTextEdit3 = feld(panel, n("cxTextEdit3", "AdvEdit2"), 240);
    SpeedButton2 = punkte(panel, n("SpeedButton2", "Button1"), "Dokument suchen");
    cxTextEdit4 = feld(panel, n("cxTextEdit4", "AdvEdit5"), 360);
    SpeedButton3 = punkte(panel, n("SpeedButton3", "Button3"), "alternatives Dokument suchen");
    cxTextEdit5 = feld(panel, n("cxTextEdit5", "AdvEdit4"), 60);
    cxTextEdit6 = feld(panel, n("cxTextEdit6", "AdvEdit1"), 120);

    auto* g = new QGridLayout(panel);
    int zeile = 0;
    // Each call fills the next grid row, since zeile is captured by reference and counted up; the
    // order of the calls is the order on screen, from "Art" in row 0 to "Beschreibung" in row 6. A
    // null button marks a field without one.
    auto reihe = [&](const char* text, QWidget* w, QToolButton* knopf) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setBuddy(w);
        g->addWidget(l, zeile, 0);
        g->addLayout(mitKnopf(w, knopf), zeile, 1);
        ++zeile;
    };
    reihe("Art", cxComboBox1, SpeedButton1);
    reihe("Bearbeiter", bearbeiterfeld, nullptr);
    reihe("Datum Zeit", cxTextEdit2, nullptr);
    reihe("Dokument", cxTextEdit3, SpeedButton2);
    reihe("Dokument (alternative)", cxTextEdit4, SpeedButton3);
    reihe("Dateiname", cxTextEdit5, nullptr);
    reihe("Beschreibung", cxTextEdit6, nullptr);
    g->setColumnStretch(1, 1);

    BtnOk1 = ui::button(QStringLiteral("&OK"), n("BtnOk1", "BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), n("BtnAbr1", "BtnAbbruch1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(620, sizeHint().height());

    for (QWidget* w : std::initializer_list<QWidget*>{cxComboBox1, bearbeiterfeld, cxTextEdit2, cxTextEdit3,
                                                      cxTextEdit4, cxTextEdit5, cxTextEdit6})
        ui::enterAlwaysMovesNext(w);

    connect(BtnOk1, &QPushButton::clicked, this, &TNewDokument::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TNewDokument::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TNewDokument::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TNewDokument::SpeedButton3Click);
}

// The window is made inside the callback, from the call data that oeffneEintrag passes in, while
// the owner comes from the original call. The casts give both branches of the conditional one
// type, without which it would not compile.
int TNewDokument::oeffne(Mitglied mitglied, const Fensterregister::Aufruf& a) {
    return oeffneEintrag(a, mitglied == Mitglied::Dokument2, [&](const Fensterregister::Aufruf& aufruf) {
        return mitglied == Mitglied::Dokument1
                   ? static_cast<TNewDokument*>(new TNewDokument1(aufruf, a.owner))
                   : static_cast<TNewDokument*>(new TNewDokument2(aufruf, a.owner));
    });
}

QString TNewDokument::bearbeiter() const {
    return cxComboBox2 ? cxComboBox2->currentText() : AdvEdit3->text();
}

// The base class runs first, then the defaults, then the row's values over them, so this order
// must stay. The editor is settled last: an active log-in wins over the name in the row, and
// without one a changed row keeps its stored editor.
void TNewDokument::FormActivate() {
    Eintragsdialog::FormActivate();
    const eingabe::Anmeldung angemeldet = anmeldung();
    auto setzeBearbeiter = [this](const QString& s) {
        if (cxComboBox2)
            cxComboBox2->setEditText(s);
        else
            AdvEdit3->setText(s);
    };
    cxComboBox1->setEditText(QStringLiteral(" "));
    // In a new row this single space stays until SpeedButton2Click enters the chosen file's name
    // or the user types one; the branch for new rows does not touch the field.
    cxTextEdit5->setText(QStringLiteral(" "));
    fuelleArten(cxComboBox1);
    if (cxComboBox2) fuelleBearbeiter(cxComboBox2, true);
    if (!angemeldet.name.isEmpty()) setzeBearbeiter(angemeldet.name);
    if (zeileDa()) {
        cxComboBox1->setEditText(spalte("Art").asString());
        cxTextEdit6->setText(spalte("Bemerkung").asString());
        cxTextEdit3->setText(spalte("Text").asString());
        cxTextEdit4->setText(spalte("Text2").asString());
        cxTextEdit5->setText(spalte("Datei").asString());
        setzeBearbeiter(spalte("Bearbeiter").asString());
        // The column keeps the date alone.
        const QDate anlage = spalte("Anlage").asDate();
        // 5 March 2024 shows as "05.03.2024"; a row without a valid date leaves the field empty
        // instead of showing today's.
        cxTextEdit2->setText(anlage.isValid() ? anlage.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    } else {
        setzeBearbeiter(angemeldet.name);
        // The time is shown for a new row, but SpeicherDatei passes on the date part alone.
        cxTextEdit2->setText(eingabe::datumZeitText(QDateTime::currentDateTime()));
        cxTextEdit3->clear();
        cxTextEdit4->clear();
        cxTextEdit6->clear();
    }
    // Under a log-in the logged-in editor records the document, a change too.
    if (angemeldet.aktiv) setzeBearbeiter(angemeldet.name);
    cxComboBox1->setFocus();
}

// Returns an empty string both on cancel and when the choice is not an existing file, for instance
// a folder; callers take empty as "leave the fields as they are".
QString TNewDokument::waehleDatei() {
    QFileDialog d(this, QStringLiteral("Öffnen"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("alle Dateien (*)"));
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    const QString pfad = d.selectedFiles().first();
    return QFileInfo(pfad).isFile() ? pfad : QString();
}

void TNewDokument::SpeedButton2Click() {
    const QString pfad = waehleDatei();
    if (pfad.isEmpty()) {
        cxTextEdit3->setFocus();
        return;
    }
    cxTextEdit3->setText(pfad);
    // The path keeps its spelling while the name is lowered: "/ablage/Brief.PDF" gives
    // "brief.pdf". It replaces whatever name was typed before.
    cxTextEdit5->setText(QFileInfo(pfad).fileName().toLower());
}

void TNewDokument::SpeedButton3Click() {
    const QString pfad = waehleDatei();
    if (pfad.isEmpty()) {
        cxTextEdit4->setFocus();
        return;
    }
    // The file name field is left alone here, because it follows the main document and not the
    // alternative.
    cxTextEdit4->setText(pfad);
}

void TNewDokument::SpeedButton1Click() {
    waehleArt(cxComboBox1, TArtWahl::Mitglied::DokArt1);
}

// Only the main path is checked: it must be filled in and name an existing file, a relative one
// being looked up from the working directory. The alternative path is stored as typed and may be
// empty.
void TNewDokument::BtnOk1Click() {
    const QString pfad = cxTextEdit3->text();
    if (pfad.isEmpty()) {
        cxTextEdit3->setFocus();
        return;
    }
    if (!QFileInfo(pfad).isFile()) {
        AuswahlText =
            (m_mitglied == Mitglied::Dokument1 ? QStringLiteral("Dokument ") : QStringLiteral("Datei ")) +
            pfad + QStringLiteral(" nicht gefunden.\n") +
            QStringLiteral("Bitte prüfen Sie, ob Ihre Angaben richtig sind.\n");
        ui::MessageDlg(AuswahlText, ui::MsgType::Error, ui::mbOk);
        cxTextEdit3->setFocus();
        return;
    }
    SpeicherDatei();
}

// The date is read before anything is written, so an unreadable entry returns false with the row
// untouched and the focus back in the field.
bool TNewDokument::SpeicherDatei() {
    QDateTime anlage;
    if (!eingabe::leseDatumZeit(cxTextEdit2->text(), anlage)) {
        // A stored date is never replaced by a silent "now".
        ui::MessageDlg(ui::typedDateRefusal(cxTextEdit2->text()), ui::MsgType::Error, ui::mbOk);
        cxTextEdit2->setFocus();
        return false;
    }
    // These are the same seven columns FormActivate reads back; a new field has to be added in
    // both places or a change to an existing row would not show its stored value.
    return speichere({{"Art", cxComboBox1->currentText()},
                      {"Bemerkung", cxTextEdit6->text()},
                      {"Text", cxTextEdit3->text()},
                      {"Text2", cxTextEdit4->text()},
                      {"Datei", cxTextEdit5->text()},
                      {"Bearbeiter", bearbeiter()},
                      {"Anlage", anlage.date()}});
}
