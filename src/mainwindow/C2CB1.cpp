/*
 * Composes text from the current address and puts it on the clipboard. FormActivate() empties the
 * box and loads the five stored choices; Einfügen turns the chosen entries into paragraphs at the
 * end of the box, where the text can still be edited; OK copies the whole box. Closing passes
 * through done(), which stores the choices. m_ohneZeile is shared by leeren(), the insert and the
 * textChanged handler, and tells an empty box from one whose first line is blank.
 */
#include "mainwindow/C2CB1.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "mainwindow/Zwischenablage.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Counts from 0 like the list of boxes: 0 gives ClbCB1, 4 gives ClbCB5.
QString feldName(int i) {
    return QStringLiteral("ClbCB%1").arg(i + 1);
}
} // namespace

TC2CB1::TC2CB1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("C2CB1"));
    setWindowTitle(QStringLiteral("in die Zwischenablage kopieren"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* spalte = new QHBoxLayout(this);

    RichEdit1 = new QTextEdit;
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("Adresse für die Zwischenablage"));
    RichEdit1->setAcceptRichText(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setMinimumSize(360, 220);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(RichEdit1);
        m.setObjectName(QStringLiteral("PopupMenu1"));
        QAction* a = m.addAction(QStringLiteral("&Zeichen..."));
        a->setObjectName(QStringLiteral("Zeichen1"));
        connect(a, &QAction::triggered, this, &TC2CB1::Zeichen1Click);
        // A scroll area reports the position in viewport coordinates, so the viewport does the
        // mapping. exec() returns once the menu has closed, which lets the menu live on the stack.
        m.exec(RichEdit1->viewport()->mapToGlobal(p));
    });
    spalte->addWidget(RichEdit1, 1);

    auto* rechts = new QVBoxLayout;
    auto* listen = new QGridLayout;
    const QStringList eintraege = zwischenablage::eintraege();
    for (int i = 0; i < 5; ++i) {
        auto* c = new QComboBox;
        c->setObjectName(QStringLiteral("AdvComboBox%1").arg(i + 1));
        c->addItems(eintraege);
        c->setEditable(false);
        auto* l = new QLabel(QStringLiteral("Zeile %1").arg(i + 1));
        l->setBuddy(c);
        listen->addWidget(l, i, 0);
        listen->addWidget(c, i, 1);
        AdvComboBoxen << c;
    }
    rechts->addLayout(listen);
    BtnEinfuegen1 = ui::button(QStringLiteral("&Einfügen"), QStringLiteral("BtnEinfuegen1"), this);
    BtnReset1 = ui::button(QStringLiteral("&Zurücksetzen"), QStringLiteral("BtnReset1"), this);
    BtnLeeren1 = ui::button(QStringLiteral("&Inhalt löschen"), QStringLiteral("BtnLeeren1"), this);
    BtnAbr2 = ui::button(QStringLiteral("A&bbruch"), QStringLiteral("BtnAbr2"), this);
    // Two buttons "Abbruch" do the same; the upper one is named by its place.
    BtnAbr2->setAccessibleName(QStringLiteral("Abbruch (oben)"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    for (QPushButton* b : {BtnEinfuegen1, BtnReset1, BtnLeeren1, BtnAbr2})
        rechts->addWidget(b);
    rechts->addStretch();
    auto* unten = new QHBoxLayout;
    unten->addWidget(BtnOk1);
    unten->addWidget(BtnAbr1);
    rechts->addLayout(unten);
    spalte->addLayout(rechts);

    connect(BtnEinfuegen1, &QPushButton::clicked, this, &TC2CB1::BtnEinfuegen1Click);
    connect(BtnReset1, &QPushButton::clicked, this, &TC2CB1::BtnReset1Click);
    connect(BtnLeeren1, &QPushButton::clicked, this, &TC2CB1::leeren);
    connect(BtnOk1, &QPushButton::clicked, this, &TC2CB1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAbr2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on in every control; the text box keeps its new lines.
    ui::enterAlwaysMovesNext(this);
    // Emptied, by a button or by the user: the next line is the first again.
    connect(RichEdit1, &QTextEdit::textChanged, this, [this] {
        if (RichEdit1->document()->isEmpty()) m_ohneZeile = true;
    });
}

void TC2CB1::FormActivate() {
    leeren();
    ladeWahl();
    AdvComboBoxen.first()->setFocus();
}

// The flag is set here as well as in the textChanged handler, so it does not depend on clear()
// sending that signal for a box that is already empty.
void TC2CB1::leeren() {
    RichEdit1->clear();
    m_ohneZeile = true;
}

void TC2CB1::ladeWahl() {
    db::Table& st2 = DM1->tblStamm2;
    try {
        st2.first();
        for (int i = 0; i < 5; ++i) {
            const int wahl = st2.fieldByName(feldName(i)).asInteger();
            // A stored value outside the list shows no choice.
            AdvComboBoxen[i]->setCurrentIndex(wahl >= 0 && wahl < AdvComboBoxen[i]->count() ? wahl : -1);
        }
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
}

// Stores all five positions in one post. A box without a choice stores -1, which ladeWahl() reads
// back as no choice.
void TC2CB1::speichereWahl() {
    db::Table& st2 = DM1->tblStamm2;
    try {
        st2.first();
        st2.edit();
        for (int i = 0; i < 5; ++i)
            st2.fieldByName(feldName(i)).setAsInteger(AdvComboBoxen[i]->currentIndex());
        st2.post();
    } catch (const db::Error& e) {
        // An error after edit() would leave the record open for editing, so the change is dropped
        // before the error is reported.
        if (st2.state() != db::DataSet::State::Browse) st2.cancel();
        zeigeDbFehler(e);
    }
}

void TC2CB1::BtnEinfuegen1Click() {
    db::Query& q = DM1->tblQAdresse1;
    if (!q.active() || q.isEmpty()) return;
    const auto feld = [&q](const QString& name) { return q.fieldByName(name).asString(); };
    for (QComboBox* c : AdvComboBoxen) {
        const QString text = zwischenablage::zeile(c->currentIndex(), feld);
        // A null text adds nothing, while an empty one that is not null adds a blank line.
        if (text.isNull()) continue;
        // One new paragraph at the end, in the box's current font.
        QTextCursor cur(RichEdit1->document());
        cur.movePosition(QTextCursor::End);
        // A blank first line leaves the document empty, so isEmpty() alone would let the second
        // line take its place. With "" and then "Berlin", the first sets the flag to false and the
        // second starts a new paragraph. Text the user typed is caught by the second half of the
        // test.
        if (!m_ohneZeile || !RichEdit1->document()->isEmpty()) cur.insertBlock();
        cur.insertText(text);
        m_ohneZeile = false;
    }
}

// Choices are stored only in done(), so this brings back those last stored and drops the ones made
// since.
void TC2CB1::BtnReset1Click() {
    leeren();
    ladeWahl();
    AdvComboBoxen.first()->setFocus();
}

void TC2CB1::BtnOk1Click() {
    RichEdit1->selectAll();
    auto* daten = new QMimeData;
    daten->setHtml(RichEdit1->document()->toHtml());
    daten->setText(RichEdit1->document()->toPlainText());
    // The clipboard takes ownership of daten. It carries both forms, so the receiving program can
    // pick rich or plain text.
    QApplication::clipboard()->setMimeData(daten);
    accept();
}

void TC2CB1::Zeichen1Click() {
    QFontDialog dlg(RichEdit1->currentFont(), this);
    dlg.setObjectName(QStringLiteral("FontDialog1"));
    if (ui::execModal(&dlg) != QDialog::Accepted) return;
    QTextCharFormat f;
    f.setFont(dlg.selectedFont());
    // The merge changes the font and leaves other formatting, such as colour, alone. The second
    // call also covers text typed next when nothing is selected.
    RichEdit1->textCursor().mergeCharFormat(f);
    RichEdit1->mergeCurrentCharFormat(f);
}

void TC2CB1::done(int r) {
    // The choices are kept however the window closes, cancelled too.
    speichereWahl();
    ui::Form::done(r);
}

TC2CB1* C2CB1 = nullptr;

void zeigeZwischenablage(QWidget* owner) {
    ModalFenster<TC2CB1> dlg(C2CB1, new TC2CB1(owner));
    dlg.zeige();
}
