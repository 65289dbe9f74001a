/*
 * Shows a read-only, three-column grid that translates the field labels of an address file into
 * column names and value types. Each activation reads the column names from the ADRESSE database,
 * lets feldbeschreibung::zeilen turn them into rows and writes these into the grid. The dialog
 * changes no data, and OK merely closes it.
 */
#include "search/ZeigFeldbeschreibung1.h"

#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"
#include "search/Feldbeschreibung.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

TZeigFeldbeschreibung1::TZeigFeldbeschreibung1(const QString& datei, QWidget* owner)
    : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("ZeigFeldbeschreibung1"));
    setWindowTitle(QStringLiteral("Feldbeschreibung für SQL"));
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Feldbeschreibung"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Feld"), QStringLiteral("zu verwendender Feldname"), QStringLiteral("Feld-Typ")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 3; ++c)
        StringGrid1->setColumnWidth(c, 300);
    // Fixed sections keep the columns at 300 pixels; the minimum width below counts on that, since
    // no horizontal scroll bar could reach a wider grid.
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(StringGrid1, 1);
    lay->addLayout(ui::buttonRow({BtnSp1}));
    connect(BtnSp1, &QPushButton::clicked, this, &QDialog::accept);
    // Three columns of 300 pixels side by side, with the scroll bar and the frame.
    StringGrid1->setMinimumWidth(900 + StringGrid1->verticalScrollBar()->sizeHint().width() +
                                 2 * StringGrid1->frameWidth());
    // Comes after the layout and the grid's minimum width are set, because the hint is derived
    // from both.
    resize(minimumSizeHint().width(), 600);
}

void TZeigFeldbeschreibung1::FormActivate() {
    FillGrid();
    StringGrid1->setFocus();
}

void TZeigFeldbeschreibung1::FillGrid() {
    QStringList spalten;
    try {
        // Without an open ADRESSE database the column list stays empty and no message appears; the
        // rows are then built from an empty list.
        if (db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE")))
            for (const db::FieldDef& f : d->fieldDefs(m_datei))
                spalten << f.name;
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Felder der Adressdatei %1 können nicht gelesen werden.").arg(m_datei));
    }
    const QList<feldbeschreibung::Zeile> zeilen = feldbeschreibung::zeilen(spalten);
    StringGrid1->setRowCount(int(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const feldbeschreibung::Zeile& z = zeilen.at(r);
        // Same order as the header labels set in the constructor.
        const QString texte[] = {z.feld, z.name, z.typ};
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem(texte[c]));
    }
}
