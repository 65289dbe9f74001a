/*
 * Gathers the settings for a search and replace over one column and runs it through
 * feldlauf::ersetzen under the inherited fuehreAus. One class serves three variants: m_art selects
 * the controls, the columns on offer and the row source, which is tblTable2 for documents and
 * tblQAdresse1 otherwise. During the run two callbacks lead back into the dialog: one reads
 * whether to replace without asking, the other looks up the address of the hit and shows it in a
 * question. The answer can tick CheckBox1, which is how a choice made in the middle of a run
 * reaches the first callback.
 */
#include "fields/CNFeld1.h"

#include "core/DM1.h"
#include "core/Listenabfrage.h"
#include "core/Shared.h"
#include "fields/FeldInhaltUe1.h"
#include "fields/Feldlauf.h"
#include "fields/Spaltenliste.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QCheckBox* schalter(const char* name, const char* text, QWidget* owner) {
    auto* c = new QCheckBox(QString::fromUtf8(text), owner);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The address of a hit: by its key, or for a document by its link number; none: empty.
QHash<QString, QString> adresseDerZeile(const QString& spalte, qint64 wert) {
    db::Table& t = DM1->tblAdresse1;
    // 0 stands for no address: a link field that is empty or not a number becomes 0 through
    // toLongLong() and ends here without a query.
    if (!t.active() || wert == 0) return {};
    db::Query q;
    q.setDatabaseName(t.databaseName());
    // `spalte` enters the statement as written, unlike the bound value, so it must be a fixed
    // column name; the callers pass Adr1Lfdnr or rowid.
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :n").arg(db::quoteName(t.tableName()), spalte));
    q.bindValue(QStringLiteral(":n"), wert);
    q.open();
    q.first();
    return q.eof() ? QHash<QString, QString>{} : TFeldInhaltUe1::werte(q);
}

// Link numbers of the addresses of the logged-in editor.
std::vector<qint64> eigeneVerweise(const QString& bearbeiter) {
    std::vector<qint64> l;
    db::Table& t = DM1->tblAdresse1;
    // With the table closed the result is empty, the same as for an editor without addresses.
    if (!t.active()) return l;
    db::Query q;
    q.setDatabaseName(t.databaseName());
    q.setSql(QStringLiteral("SELECT \"Adr1Lfdnr\" FROM %1 WHERE \"Bearbeiter\" = :b")
                 .arg(db::quoteName(t.tableName())));
    q.bindValue(QStringLiteral(":b"), bearbeiter);
    q.open();
    for (q.first(); !q.eof(); q.next())
        l.push_back(q.field(0).asLargeInt());
    return l;
}

} // namespace

TErsetzenDialog::TErsetzenDialog(Art art, QWidget* owner) : FeldDialog(owner), m_art(art) {
    // Indexed by the value of `art`, so the order must follow the enum: Dokumente is 2 and gives
    // CNFeld2.
    static const char* const namen[] = {"CNFeld1", "ChangeNGruppe1", "CNFeld2"};
    setObjectName(QLatin1String(namen[int(art)]));
    setWindowTitle(art == Art::Dokumente ? QStringLiteral("Dokumente")
                                         : QStringLiteral("Feldinhalt ersetzen"));
    AdvComboBox1 = auswahl("AdvComboBox1", this);
    AdvComboBox2 = art == Art::Gruppe ? auswahl("AdvComboBox2", this) : nullptr;
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    CheckBox1 = schalter("CheckBox1", "Feldinhalt immer überschreiben", this);
    CheckBox2 = schalter("CheckBox2", "Feldinhalt komplett ersetzen", this);
    CheckBox3 = schalter("CheckBox3", "Groß-/Kleinschreibung beachten", this);

    auto* form = new QFormLayout;
    if (art == Art::Gruppe) {
        form->addRow(QStringLiteral("Gruppe"), AdvComboBox1);
        form->addRow(QStringLiteral("Feldname"), AdvComboBox2);
    } else {
        form->addRow(QStringLiteral("Feldname"), AdvComboBox1);
    }
    form->addRow(QStringLiteral("alter Feldinhalt"), AdvEdit1);
    form->addRow(art == Art::Gruppe ? QStringLiteral("neuer Feldeintrag")
                                    : QStringLiteral("neuer Feldinhalt"),
                 AdvEdit2);
    // Adding the check boxes to this frame's layout makes them its children. fuehreAus disables
    // the dialog's direct children, so during a run the switches are locked through the frame,
    // while code can still tick them.
    auto* schalterFeld = new QFrame(this);
    schalterFeld->setObjectName(QStringLiteral("AdvPanel2"));
    schalterFeld->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QVBoxLayout(schalterFeld);
    sl->addWidget(CheckBox1);
    sl->addWidget(CheckBox2);
    sl->addWidget(CheckBox3);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addSpacing(6);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    lay->addSpacing(6);
    lay->addWidget(AdvProgress1);
    lay->addWidget(schalterFeld);
    ui::enterAlwaysMovesNext(this);
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
    connect(BtnSp1, &QPushButton::clicked, this, &TErsetzenDialog::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* TErsetzenDialog::spaltenBox() const {
    return m_art == Art::Gruppe ? AdvComboBox2 : AdvComboBox1;
}

void TErsetzenDialog::FormActivate() {
    if (m_art == Art::Dokumente) {
        AdvComboBox1->clear();
        // The second argument is the item data, the column's name in the documents table; the
        // first is only the label shown.
        AdvComboBox1->addItem(QStringLiteral("Dokument"), QStringLiteral("Text"));
        AdvComboBox1->addItem(QStringLiteral("Dokument (alternativ)"), QStringLiteral("Text2"));
        AdvComboBox1->setCurrentIndex(0);
    } else {
        if (m_art == Art::Gruppe) fuelleGruppen(AdvComboBox1);
        db::Table& t = DM1->tblAdresse1;
        spaltenliste::fuelle(spaltenBox(),
                             t.active() ? spaltenliste::eintraege(t) : QList<spaltenliste::Eintrag>{});
    }
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(true);
    AdvEdit1->clear();
    AdvEdit2->clear();
    AdvEdit1->setFocus();
}

// Shows one hit and returns whether to replace it. Answer 1 replaces this hit, 2 replaces it and
// ticks CheckBox1 for the following ones, and any other value leaves it unchanged.
bool TErsetzenDialog::ConfirmReplace(const QString& spalte, const QString& suche, const QString& wert,
                                     const QHash<QString, QString>& adresse) {
    auto frage = std::make_unique<TFeldInhaltUe1>(this);
    frage->zeige(spalte, suche, wert, adresse);
    ui::execModal(frage.get());
    const int antwort = frage->Tag;
    frage.reset();
    if (antwort == 2) CheckBox1->setChecked(true);
    return antwort == 1 || antwort == 2;
}

void TErsetzenDialog::BtnSp1Click() {
    // A run can serve window events, so a call may arrive before the first one has returned; it
    // must not start a second run.
    if (laeuft()) return;
    // A blank is a text: only the empty one is refused.
    if (AdvEdit2->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es wurde kein neuer Feldinhalt angegeben."), ui::MsgType::Error,
                       ui::mbOk);
        AdvEdit2->setFocus();
        return;
    }
    const QString spalte = spaltenliste::gewaehlteSpalte(spaltenBox());
    db::DataSet& quelle = m_art == Art::Dokumente ? static_cast<db::DataSet&>(DM1->tblTable2)
                                                  : static_cast<db::DataSet&>(DM1->tblQAdresse1);
    // Without a column or an open row source the dialog closes as if cancelled, without a message.
    if (spalte.isEmpty() || !quelle.active()) {
        reject();
        return;
    }
    feldlauf::Ersetzen e;
    e.spalte = spalte;
    e.suche = AdvEdit1->text();
    e.neu = AdvEdit2->text();
    e.komplett = CheckBox2->isChecked();
    e.grossKlein = CheckBox3->isChecked();
    if (m_art == Art::Gruppe) e.gruppe = AdvComboBox1->currentText();
    // Reads the box at each call instead of storing its state, because ConfirmReplace may tick it
    // during the run.
    e.ohneFragen = [this] { return CheckBox1->isChecked(); };
    const bool dokumente = m_art == Art::Dokumente;
    // `e` is captured by reference and must outlive the run; it does, as fuehreAus returns only
    // after the work has ended. A document finds its address through its link number, an address
    // row through its own key.
    e.frage = [this, &e, dokumente](const feldlauf::Zeile& zeile, const QString& wert) {
        const QHash<QString, QString> adresse =
            dokumente ? adresseDerZeile(QStringLiteral("Adr1Lfdnr"),
                                        zeile.text(QStringLiteral("Adr1Lfdnr")).toLongLong())
                      : adresseDerZeile(QStringLiteral("rowid"), zeile.schluessel);
        return ConfirmReplace(e.spalte, e.suche, wert, adresse);
    };
    // Under "own addresses only" the documents of other editors' addresses stay as they are.
    if (dokumente) {
        const liste::Anmeldung anm = liste::anmeldung();
        if (anm.nurEigene()) e.nurVerweise = eigeneVerweise(anm.name);
    }
    // Shared with the list, not copied: a million keys copied would hold the window.
    const auto geteilt = quelle.sharedKeySnapshot();
    // Only a reference: `geteilt` has to stay in scope until the run is over.
    const std::vector<qint64>& schluessel = *geteilt;
    const QString wo = dokumente ? QStringLiteral("den Dokumenten von %1").arg(DM1->tblAdresse1.tableName())
                                 : QStringLiteral("den Adressen von %1").arg(DM1->tblAdresse1.tableName());
    // The hourglass depends on CheckBox1 at the start, so a run that may ask keeps the normal
    // cursor, even if the box is ticked later. Documents pass no list: fuehreAus then refreshes
    // nothing and reports a cancelled run in terms of documents.
    fuehreAus(qint64(schluessel.size()), CheckBox1->isChecked(),
              QStringLiteral("Der Feldinhalt von %1 konnte nicht in allen %2 ersetzt werden. Die Zeilen bis "
                             "zum Fehler sind geändert.")
                  .arg(spalte, wo),
              dokumente ? nullptr : &quelle,
              [&](db::Progress* p) { return feldlauf::ersetzen(quelle, schluessel, e, p); });
}
