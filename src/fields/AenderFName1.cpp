/*
 * Shows the old and new names of the own columns side by side and renames them in the file on OK.
 * The edits sit in one flat list, and altEdit and neuEdit translate a slot into a place in it, so
 * the other methods work with slots alone. OK runs the name checks, then the comparison with the
 * file's other columns, and only then the rename; a refusal at any stage leaves the dialog open
 * with the typed names. After a success the names before and after are kept for the caller, and
 * Tag changes from -1 to 1.
 */
#include "fields/AenderFName1.h"

#include "core/DbFehler.h"
#include "core/Shared.h"
#include "fields/Feldumbenennung.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kZeilen = 12;

// Maps a slot to the number of its old-name edit. Slots 1 to 12 keep their number; slot 13 gives
// 12 + 13 = 25, because the new names of the left block lie between.
int altNummer(int slot) {
    return slot <= kZeilen ? slot : kZeilen + slot;
}
// Maps a slot to the number of its new-name edit: slot 1 gives 13, slot 13 gives 24 + 13 = 37,
// slot 24 gives 48.
int neuNummer(int slot) {
    return slot <= kZeilen ? kZeilen + slot : 2 * kZeilen + slot;
}

} // namespace

TAenderFName1::TAenderFName1(const QString& datei, const QStringList& namen, QWidget* owner)
    : ui::Form(owner), m_datei(datei), m_namen(namen) {
    setObjectName(QStringLiteral("TAenderFName1"));
    setWindowTitle(QStringLiteral("Feldnamen ändern"));
    // All edits must exist before the layout loop, which fetches them by slot. They are appended
    // in number order, so cxTextEdit n is at index n - 1.
    for (int i = 1; i <= 4 * kZeilen; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("cxTextEdit%1").arg(i));
        cxTextEdit << e;
    }
    auto* bloecke = new QHBoxLayout;
    for (int block = 0; block < 2; ++block) {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(4);
        g->addWidget(new QLabel(QStringLiteral("alter Feldname"), this), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("neuer Feldname"), this), 0, 2);
        for (int z = 1; z <= kZeilen; ++z) {
            const int slot = block * kZeilen + z;
            auto* nr = new QLabel(QString::number(slot), this);
            nr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QLineEdit* alt = altEdit(slot);
            QLineEdit* neu = neuEdit(slot);
            // The old name is only shown: grey, never edited, skipped by Tab.
            alt->setReadOnly(true);
            alt->setFocusPolicy(Qt::NoFocus);
            QPalette p = alt->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Window));
            p.setColor(QPalette::Text, palette().color(QPalette::Disabled, QPalette::Text));
            alt->setPalette(p);
            // The limit holds for setText as well as for typing, so a longer old name is cut when
            // LoadFieldNames copies it here.
            neu->setMaxLength(feldumbenennung::kBreite);
            nr->setBuddy(neu);
            // The number alone says little to a screen reader: the heading goes with it.
            alt->setAccessibleName(QStringLiteral("alter Feldname %1").arg(slot));
            neu->setAccessibleName(QStringLiteral("neuer Feldname %1").arg(slot));
            g->addWidget(nr, z, 0);
            g->addWidget(alt, z, 1);
            g->addWidget(neu, z, 2);
        }
        g->setColumnMinimumWidth(1, 170);
        g->setColumnMinimumWidth(2, 170);
        bloecke->addLayout(g);
        if (block == 0) bloecke->addSpacing(16);
    }
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(bloecke);
    haupt->addSpacing(8);
    haupt->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));

    // Tab walks the new names, left block then right block, then the buttons.
    QWidget* vorher = nullptr;
    for (int slot = 1; slot <= feldumbenennung::kAnzahl; ++slot) {
        if (vorher) setTabOrder(vorher, neuEdit(slot));
        vorher = neuEdit(slot);
    }
    setTabOrder(vorher, BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    ui::enterAlwaysMovesNext(this);

    connect(BtnOk1, &QPushButton::clicked, this, &TAenderFName1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TAenderFName1::altEdit(int slot) const {
    return cxTextEdit.at(altNummer(slot) - 1);
}

QLineEdit* TAenderFName1::neuEdit(int slot) const {
    return cxTextEdit.at(neuNummer(slot) - 1);
}

void TAenderFName1::FormActivate() {
    Tag = -1;
    LoadFieldNames();
    neuEdit(1)->setFocus();
}

void TAenderFName1::LoadFieldNames() {
    for (int k = 1; k <= feldumbenennung::kAnzahl; ++k) {
        // value() yields an empty text when the list has fewer entries than there are slots, so a
        // short list is allowed.
        altEdit(k)->setText(m_namen.value(k - 1));
        neuEdit(k)->setText(altEdit(k)->text());
    }
}

QStringList TAenderFName1::neueNamen() const {
    QStringList out;
    for (int k = 1; k <= feldumbenennung::kAnzahl; ++k)
        out << neuEdit(k)->text();
    return out;
}

void TAenderFName1::BtnOk1Click() {
    DialogErfolg = RenameOwnFields();
    if (DialogErfolg) {
        Tag = 1;
        accept();
    }
}

// Stops only on findings marked as errors; a milder one passes here and is left to
// CheckDuplicateNames. The focus moves only when the finding names a slot, that is, when slot is
// above 0.
bool TAenderFName1::CheckNewNames() {
    // The name checks alone: an empty list of other columns finds no duplicate.
    const auto b = feldumbenennung::pruefeNamen(neueNamen(), {});
    if (!b || !b->fehler) return true;
    ui::MessageDlg(b->text, ui::MsgType::Error, ui::mbOk);
    if (b->slot > 0) neuEdit(b->slot)->setFocus();
    return false;
}

bool TAenderFName1::CheckDuplicateNames() {
    QStringList andere;
    try {
        andere = feldumbenennung::andereSpalten(feldumbenennung::spalten(m_datei));
    } catch (const db::Error& e) {
        zeigeDbFehler(e, QStringLiteral("...Feldumbenennung fehlgeschlagen...\n"));
        return false;
    }
    const auto b = feldumbenennung::pruefeNamen(neueNamen(), andere);
    if (!b) return true;
    // A finding that is mere information refuses the OK too; only the icon of the box differs.
    ui::MessageDlg(b->text, b->fehler ? ui::MsgType::Error : ui::MsgType::Information, ui::mbOk);
    return false;
}

bool TAenderFName1::RenameOwnFields() {
    if (!CheckNewNames()) return false;
    if (!CheckDuplicateNames()) return false;
    const QStringList neu = neueNamen();
    QStringList vorher;
    try {
        // Being inside the try block, the guard is destroyed before the catch block runs, so the
        // error box does not appear under the hourglass.
        ui::HourglassGuard sanduhr;
        // Must be read before the rename, since afterwards the file no longer has the old column
        // names.
        vorher = feldumbenennung::eigeneSpalten(feldumbenennung::spalten(m_datei));
        feldumbenennung::umbenennen(m_datei, neu);
    } catch (const db::Error& e) {
        // Rows and columns changed together or not at all: the dialog shows the names as typed.
        ui::MessageDlgWithDetails(QStringLiteral("...Feldumbenennung fehlgeschlagen..."), e.message(),
                                  ui::MsgType::Error, ui::mbOk);
        return false;
    }
    // Set only after a success, so a failed attempt leaves the pair from the last successful one
    // in place.
    m_vorher = vorher;
    m_nachher = neu;
    return true;
}
