/*
 * Small modal choosers that hand their answer on through shared state instead of a return value:
 * radio and month choosers leave an index in Tag, the template chooser a file name in the global
 * AuswahlText. The radio and month classes mostly pass captions and items to TRadioWahl and
 * TMonatsWahl. The template chooser lists rows of a dataset that zeigeDruckvorlagen opens for it,
 * and waehleDruckvorlage wraps that opener for callers who only want the name. AuswahlText is
 * overwritten by other code too, so it has to be read right after the chooser closes.
 */
#include "printing/Auswahl.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The literals are read as UTF-8, so umlauts as in "März" come out right only while the source is
// saved in that encoding.
QStringList texte(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* t : items)
        l << QString::fromUtf8(t);
    return l;
}

// Built on the first call and shared afterwards. The order is part of the result, because the
// combo box index becomes Tag: "März" is entry 2, so March answers 2.
const QStringList& monate() {
    static const QStringList m = texte({"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                                        "September", "Oktober", "November", "Dezember"});
    return m;
}

} // namespace

// ---- radio choosers

TDCAnsicht1::TDCAnsicht1(QWidget* owner)
    : TRadioWahl(
          owner, "DCAnsicht1", QStringLiteral("Ansicht wählen"),
          texte({"alle", "nur Adressliste", "nur Adresskarteikarte", "nurAdressetikett",
                 "nur Geburtstagsliste", "nur Geburtstagskarteikarte", "nur Geburtsagsetikett",
                 "nur Serienbriefliste", "nur Serienbriefkarteikarte", "nur Serienbriefetikett",
                 "nur Terminliste", "nur Kontaktliste", "nur Wiedervorlageliste", "nur Tagesübersichtsliste",
                 "nur Aufgabenliste", "nur Dokumentenliste", "nur Ansprechpartnerliste"}),
          2, 0, true) {
    // Enter moves on only where the workstation wants it.
    ui::keepEnter(this);
}

// With RTasteAktiv set, Return and Enter walk through the options. On a push button they go to the
// base class instead, so that the button can still be pressed with them.
void TDCAnsicht1::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && RTasteAktiv &&
        !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    TRadioWahl::keyPressEvent(e);
}

TKontaktDrWahl1::TKontaktDrWahl1(QWidget* owner)
    : TRadioWahl(owner, "KontaktDrWahl1", QStringLiteral("was Drucken"),
                 texte({"alle Kontaktdaten", "nur Kontaktdaten der aktuellen Adresse"}), 1, 0, true) {
    ui::enterAlwaysMovesNext(this);
}

TLLFormMen1::TLLFormMen1(QWidget* owner)
    : TRadioWahl(owner, "LLFormMen1", QStringLiteral("Formularlayout"),
                 texte({"&Bearbeiten...", "&Löschen...", "&Neu..."}), 1, 2, false) {}

TLLDr1::TLLDr1(QWidget* owner)
    : TRadioWahl(owner, "LLDr1", QStringLiteral("Drucken"), texte({"&Liste...", "&eigene..."}), 1, 0, false) {
}

// ---- month choosers

TMonatsWahl::TMonatsWahl(QWidget* owner, const char* objectName, const QString& caption, const QString& frage)
    : ui::Form(owner) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    auto* label = new QLabel(frage, this);
    label->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(monate());
    // The buddy ties the question to the combo box, which is how a screen reader learns what the
    // box is asking.
    label->setBuddy(ComboBox1);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    // Tag is stored before accept(), because closing ends the modal run and the caller reads it
    // from then on.
    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        Tag = ComboBox1->currentIndex();
        accept();
    });
    // Esc closes the dialog without passing here; the -1 set in FormShow then stands, so both ways
    // out give the same answer.
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        Tag = -1;
        reject();
    });
    ui::enterAlwaysMovesNext(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(label);
    root->addWidget(ComboBox1);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    // Taken once the layout is filled, since the hint depends on it. Only the width has a floor: a
    // hint of 240 x 110 becomes 300 x 110.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

// Each showing starts without an answer and at January; an earlier choice is not carried over.
void TMonatsWahl::FormShow() {
    Tag = -1;
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFocus();
}

TGetGebMonat1::TGetGebMonat1(QWidget* owner)
    : TMonatsWahl(owner, "GetGebMonat1", QStringLiteral("Geburtstagsliste"),
                  QStringLiteral("für welchen Monat")) {}

TGetMonth1::TGetMonth1(QWidget* owner)
    : TMonatsWahl(owner, "GetMonth1", QStringLiteral("Geburtstagsdaten drucken"),
                  QStringLiteral("welcher Monat soll gedruck werden?")) {}

// ---- template chooser

TDokuDruckvorlage1::TDokuDruckvorlage1(db::DataSet& vorlagen, QWidget* owner)
    : ui::Form(owner), m_vorlagen(vorlagen) {
    setObjectName(QStringLiteral("DokuDruckvorlage1"));
    setWindowTitle(QStringLiteral("Druckvorlage auswählen"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Druckvorlagen"));
    // The list sorts itself by text, so the order in which fuellen adds the rows does not matter.
    ListBox1->setSortingEnabled(true);
    ListBox1->installEventFilter(this);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    connect(BtnOk1, &QPushButton::clicked, this, &TDokuDruckvorlage1::nehmen);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TDokuDruckvorlage1::nehmen);
    connect(BtnAbr1, &QPushButton::clicked, this, [this] {
        AuswahlText.clear();
        reject();
    });
    auto* root = new QVBoxLayout(this);
    root->addWidget(ListBox1);
    root->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    resize(360, 300);
}

// Tag must already hold the wanted kind, because fuellen selects by it. Without the clear(), a
// second showing would list the templates twice.
void TDokuDruckvorlage1::FormShow() {
    ListBox1->clear();
    fuellen();
    ListBox1->setFocus();
}

// The Delete key removes nothing here: it takes the selected template, as OK and a double click
// do. Returning true keeps the key from the list itself.
bool TDokuDruckvorlage1::eventFilter(QObject* o, QEvent* e) {
    if (o == ListBox1 && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        nehmen();
        return true;
    }
    return ui::Form::eventFilter(o, e);
}

void TDokuDruckvorlage1::fuellen() {
    // Only a reference is held, so the opener has to keep the dataset alive for as long as the
    // dialog exists.
    db::DataSet& t = m_vorlagen;
    if (t.active()) {
        // Only the rows of the asked kind, in name order.
        const qint64 vorher = t.currentKey();
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(QStringLiteral("Art2")).asInteger() == Tag)
                ListBox1->addItem(t.fieldByName(QStringLiteral("Dateiname")).asString());
        // The loop leaves the cursor at the end, so the row that was current before is looked up
        // again by its key.
        if (vorher >= 0) t.findKey(vorher);
    }
    // A closed dataset ends here as well as one without a row of this kind. The dialog stays open
    // behind the message, but nehmen refuses an empty list, so cancelling is the way out.
    if (ListBox1->count() == 0) {
        SQLText = QStringLiteral("keine Druckvorlage gefunden.\nLegen Sie bitte im Druckcenter eine neue "
                                 "Druckvorlage an.");
        ui::MessageDlg(SQLText, ui::MsgType::Information, ui::mbOk);
    }
}

void TDokuDruckvorlage1::nehmen() {
    if (ListBox1->count() == 0) return;
    AuswahlText.clear();
    // The current item of a list can be unselected, hence both tests. With nothing selected the
    // dialog still closes as accepted, but the text stays empty and reads like a cancel.
    if (QListWidgetItem* it = ListBox1->currentItem(); it && it->isSelected()) AuswahlText = it->text();
    accept();
}

// The text is emptied first, so that a failed open (-1) or an Esc cannot hand back the name from
// an earlier choice. The table lives in this function and the dialog refers to it, so the dialog
// must be finished before the return.
int zeigeDruckvorlagen(const Fensterregister::Aufruf& aufruf) {
    AuswahlText.clear();
    db::Table vorlagen;
    if (!OpenTabelle(vorlagen, QStringLiteral("ADRDAT"), QStringLiteral("a1dc"))) return -1;
    vorlagen.first();
    return Fensterregister::zeigeModal(new TDokuDruckvorlage1(vorlagen, aufruf.owner), aufruf);
}

// The return code can be ignored: a table that fails to open and a cancelled dialog both leave
// AuswahlText empty.
QString waehleDruckvorlage(QWidget* owner, int art) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = owner;
    aufruf.tag = art;
    zeigeDruckvorlagen(aufruf);
    return AuswahlText;
}
