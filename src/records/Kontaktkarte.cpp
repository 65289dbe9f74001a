/*
 * Turns a table of fields into a read-only card and runs the commands behind its buttons. The
 * constructor builds a label, an edit and, where the table names one, a button for each field, and
 * notes edit and column in m_edits; FormShow later fills the edits through spaltenText. A click
 * goes through knopf to fuehreAus, which asks the right before it reads the column. The card keeps
 * a reference to the caller's cursor and no copy of the row, so that cursor must outlive the card.
 * The mail and web commands also leave their text in the shared AuswahlText.
 */
#include "records/Kontaktkarte.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/ShellHelfer.h"
#include "core/Zugriff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace kontaktkarte {

namespace {

// Without the data module no right is granted; the test comes first because both tables are
// reached through DM1.
bool recht(int nummer) {
    return DM1 && HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(nummer), true);
}

// Needs DM1 to be set, which holds because fuehreAus asks recht() before it dials. The path comes
// from the first row of the settings table, whose cursor is moved there; a closed or empty table
// gives an empty path.
QString wahlhilfe() {
    db::Table& stamm = DM1->tblStamm1;
    if (!stamm.active()) return {};
    stamm.first();
    return stamm.eof() ? QString() : stamm.fieldByName(QStringLiteral("WHilfe")).asString().trimmed();
}

void waehle(db::DataSet& quelle, const QString& spalte, Waehlweg weg) {
    // The number as stored, with its blanks; blanks alone are no number.
    const QString nummer = spaltenText(quelle, spalte);
    if (nummer.trimmed().isEmpty()) return;
    // Telephony is handed the number itself and returns before the settings table is read or the
    // clipboard written below.
    if (weg == Waehlweg::Telefonie) {
        DialTelefonnummer(nummer);
        return;
    }
    const QString pfad = wahlhilfe();
    // The dialler program takes the number from the clipboard, as plain text only.
    auto* daten = new QMimeData;
    daten->setText(nummer);
    // The clipboard takes ownership of daten, so it is not deleted here. It is filled before the
    // program starts, so the number is there when the program looks for it and also when the start
    // fails, as the message says.
    QGuiApplication::clipboard()->setMimeData(daten);
    if (!pfad.isEmpty() && !StartWahlhilfe(pfad))
        ui::MessageDlg(QStringLiteral("Das Wählprogramm \"%1\" konnte nicht gestartet werden.\n\n"
                                      "Die Nummer liegt in der Zwischenablage. Bitte prüfen Sie den Pfad "
                                      "des Wählprogramms in den Stammdaten.")
                           .arg(pfad),
                       ui::MsgType::Error, ui::mbOk, 0);
}

} // namespace

QString spaltenText(db::DataSet& quelle, const QString& spalte) {
    // A closed cursor is ruled out before isEmpty() is asked.
    if (!quelle.active() || quelle.isEmpty()) return {};
    db::Field* f = quelle.findField(spalte);
    return f ? f->asString() : QString();
}

void fuehreAus(db::DataSet& quelle, const QString& spalte, Befehl befehl, Waehlweg weg) {
    switch (befehl) {
    case Befehl::Keiner:
        return;
    case Befehl::Waehlen:
        if (recht(kRechtWaehlen)) waehle(quelle, spalte, weg);
        return;
    case Befehl::Mail:
        if (!recht(kRechtMail)) return;
        // Stored before the test for empty, so an empty column also clears what an earlier command
        // left in AuswahlText. A refused right returns above and leaves the old text in place.
        AuswahlText = spaltenText(quelle, spalte);
        if (AuswahlText.isEmpty()) return;
        if (!OpenEMailProgramm(AuswahlText))
            ui::MessageDlg(QStringLiteral("Das E-Mail-Programm konnte für \"%1\" nicht geöffnet werden.")
                               .arg(AuswahlText),
                           ui::MsgType::Information, ui::mbOk);
        return;
    case Befehl::Web:
        if (!recht(kRechtWeb)) return;
        AuswahlText = spaltenText(quelle, spalte);
        if (AuswahlText.isEmpty()) return;
        if (!OpenInternetseite(AuswahlText))
            ui::MessageDlg(QStringLiteral("Die Internetseite \"%1\" kann nicht geöffnet werden.\n\n"
                                          "Es werden nur Adressen mit http:// oder https:// geöffnet.")
                               .arg(AuswahlText),
                           ui::MsgType::Information, ui::mbOk);
        return;
    }
}

} // namespace kontaktkarte

using kontaktkarte::Befehl;

namespace {

// Keiner shares the look of Waehlen, but fuehreAus does nothing for it: a table entry that names a
// button must name a command too.
QToolButton* neuerKnopf(const kontaktkarte::Feld& f, QWidget* parent) {
    QString hinweis, symbol, text;
    switch (f.befehl) {
    case Befehl::Mail:
        hinweis = QStringLiteral("eMailprogramm aufrufen");
        symbol = QStringLiteral(":/icons/email.svg");
        text = QStringLiteral("Mail");
        break;
    case Befehl::Web:
        hinweis = QStringLiteral("Internetadresse aufrufen");
        symbol = QStringLiteral(":/icons/internet.svg");
        text = QStringLiteral("Web");
        break;
    case Befehl::Waehlen:
    case Befehl::Keiner:
        hinweis = QStringLiteral("Nummer wählen");
        symbol = QStringLiteral(":/icons/telefon.svg");
        text = QStringLiteral("Wählen");
        break;
    }
    // Without the program's icons (a library on its own) the button says what it does.
    const bool mitSymbol = QFile::exists(symbol);
    QToolButton* b = ui::toolButton(text, QLatin1String(f.knopf), parent, hinweis, symbol,
                                    mitSymbol ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    // One button per field: the name says which field it acts on.
    b->setAccessibleName(hinweis + QStringLiteral(": ") + QString::fromUtf8(f.label));
    return b;
}

} // namespace

// The span is read only while the constructor runs, but quelle is kept by reference. Button widths
// are known only after the loop, so buttons and spacers are collected first and sized afterwards.
TKontaktkarte::TKontaktkarte(db::DataSet& quelle, std::span<const kontaktkarte::Feld> felder,
                             kontaktkarte::Waehlweg weg, const QString& caption, const QString& name,
                             QWidget* owner)
    : ui::Form(owner), m_quelle(quelle), m_weg(weg) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(16);
    raster->setVerticalSpacing(6);
    // A spacer counts as empty: the layout puts no spacing before it, so it takes the spacing itself.
    constexpr int kAbstand = 4;
    int knopfBreite = 0;
    QList<QSpacerItem*> platzhalter;
    QList<QToolButton*> knoepfe;
    for (const kontaktkarte::Feld& f : felder) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.edit));
        edit->setReadOnly(true);
        // Read-only: the Tab key passes over them; a click still selects text to copy.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setMinimumWidth(f.breit ? 420 : 200);
        ui::enterAlwaysMovesNext(edit);
        // Labels may hold letters such as the "ß" of "Straße" and are decoded as UTF-8; the edit
        // names are plain ASCII.
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setObjectName(QStringLiteral("Label") + QLatin1String(f.edit));
        label->setBuddy(edit);

        auto* zeile = new QHBoxLayout;
        zeile->setSpacing(kAbstand);
        zeile->addWidget(edit, 1);
        if (f.knopf) {
            QToolButton* b = neuerKnopf(f, this);
            // Captures a copy of the field, because f refers into the caller's span. The copy
            // still holds bare char pointers, so the strings must outlive the card, as the
            // literals of the field tables do.
            connect(b, &QToolButton::clicked, this, [this, f] { knopf(f); });
            zeile->addWidget(b);
            knopfBreite = qMax(knopfBreite, b->sizeHint().width());
            knoepfe << b;
        } else {
            // Room of a button, so that the edits of a column end at one line.
            platzhalter << new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            // The row's layout owns the spacer from here on; platzhalter only remembers it for the
            // sizing below.
            zeile->addItem(platzhalter.last());
        }
        auto* feld = new QVBoxLayout;
        feld->setSpacing(2);
        feld->addWidget(label);
        feld->addLayout(zeile);
        // A wide field starts in column 0 and spans both, whatever its rasterSpalte, so it needs a
        // raster row to itself. "Abteilung" fills row 0 this way, while "Name" at 1, 1 takes only
        // the right half of row 1.
        raster->addLayout(feld, f.zeile, f.breit ? 0 : f.rasterSpalte, 1, f.breit ? 2 : 1);
        m_edits.append({edit, QString::fromUtf8(f.spalte)});
    }
    // One width for every button and for the room left where a field has none.
    for (QToolButton* b : std::as_const(knoepfe))
        b->setFixedWidth(knopfBreite);
    // With a widest button of 30 pixels, a field with a button gives up 4 + 30 = 34 to the right
    // of its edit, and the spacer becomes 34 wide to match. This happens before the raster joins
    // the card's layout, so no size has been worked out from the old widths.
    for (QSpacerItem* p : std::as_const(platzhalter))
        p->changeSize(knopfBreite + kAbstand, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    raster->setColumnStretch(0, 1);
    raster->setColumnStretch(1, 1);

    // The hidden rich-text edit of the original only carried the number to the clipboard; the
    // clipboard is written directly.
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    connect(BtnOk1, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(raster);
    lay->addSpacing(8);
    lay->addLayout(ui::buttonRow({BtnOk1}));
    // The card always takes the size its layout asks for, so the user cannot resize it.
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills the edits, then centres the card by subtracting its own middle from that of the usable
// screen area: with the screen's middle at 960, 520 and a card of 500 x 600, whose middle is 249,
// 299, it moves to 711, 221. The edits take focus by click only, so OK is given it explicitly.
void TKontaktkarte::FormShow() {
    ShowKontaktdaten();
    // Centred on the screen, not over the caller.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    BtnOk1->setFocus();
}

// May be called again after the source row has changed; a column without text empties its edit.
void TKontaktkarte::ShowKontaktdaten() {
    for (const Eintrag& e : std::as_const(m_edits)) {
        e.edit->setText(kontaktkarte::spaltenText(m_quelle, e.spalte));
        // setText leaves the cursor at the end, which would scroll a long address to its tail;
        // position 0 shows its beginning.
        e.edit->setCursorPosition(0);
    }
    update();
}

// Passes the column's name, not the edit's text: if the cursor has moved since the edits were
// filled, the command works on the row it stands on now.
void TKontaktkarte::knopf(const kontaktkarte::Feld& f) {
    kontaktkarte::fuehreAus(m_quelle, QString::fromUtf8(f.spalte), f.befehl, m_weg);
}
