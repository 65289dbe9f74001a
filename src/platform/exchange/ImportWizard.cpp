#include "ImportWizard.h"

#include "platform/db/BatchLoop.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace exchange {

namespace {
enum Seite { kDatei, kFormat, kZuordnung, kVorschau };
constexpr int kVorschauZeilen = 20;
const char* const kKeinFeld = "(nicht übernehmen)";

// A fault of the file in a box: the German text, the library's own in the details.
void zeigeFehler(const ReadError& e) {
    if (e.cancelled) return;
    if (e.details.isEmpty())
        ui::MessageDlg(e.text(), ui::MsgType::Error, ui::mbOk);
    else
        ui::MessageDlgWithDetails(e.text(), e.details, ui::MsgType::Error, ui::mbOk);
}

QWizardPage* seite(const QString& name, const QString& titel, const QString& text) {
    auto* p = new QWizardPage;
    p->setObjectName(name);
    p->setTitle(titel);
    p->setSubTitle(text);
    return p;
}
} // namespace

ImportWizard::ImportWizard(const QList<TargetField>& targetFields, AutoMap autoMap, Preview preview,
                           QWidget* parent)
    : QWizard(parent), m_fields(targetFields), m_autoMap(std::move(autoMap)), m_preview(std::move(preview)) {
    setObjectName(QStringLiteral("ImportAssistent"));
    setWindowTitle(QStringLiteral("Import-Assistent"));
    setWizardStyle(QWizard::ClassicStyle);
    setButtonText(QWizard::NextButton, QStringLiteral("&Weiter >"));
    setButtonText(QWizard::BackButton, QStringLiteral("< &Zurück"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Importieren"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Abbrechen"));

    auto* p1 = seite(QStringLiteral("SeiteDatei"), QStringLiteral("Datei"),
                     QStringLiteral("Wählen Sie die Datei, deren Zeilen importiert werden (CSV-, Textdatei "
                                    "oder xlsx-Arbeitsmappe)."));
    EditDatei = new QLineEdit;
    EditDatei->setObjectName(QStringLiteral("EditDatei"));
    auto* suchen = new QPushButton(QStringLiteral("&Durchsuchen..."));
    suchen->setObjectName(QStringLiteral("BtnDurchsuchen"));
    connect(suchen, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importdatei wählen"), EditDatei->text(),
            QStringLiteral("Importdateien (*.csv *.txt *.tab *.xlsx);;Alle Dateien (*)"));
        if (!p.isEmpty()) EditDatei->setText(p);
    });
    auto* z1 = new QHBoxLayout;
    auto* dateiLabel = new QLabel(QStringLiteral("Datei:"));
    dateiLabel->setBuddy(EditDatei);
    z1->addWidget(dateiLabel);
    z1->addWidget(EditDatei, 1);
    z1->addWidget(suchen);
    auto* l1 = new QVBoxLayout(p1);
    l1->addLayout(z1);
    l1->addStretch();
    addPage(p1);

    auto* p2 =
        seite(QStringLiteral("SeiteFormat"), QStringLiteral("Format"),
              QStringLiteral("Wie die Datei aufgebaut ist. Die Kopfzeile nennt die Spalten und wird nicht "
                             "importiert."));
    ComboTrenner = new QComboBox;
    ComboTrenner->setObjectName(QStringLiteral("ComboTrenner"));
    ComboTrenner->addItem(QStringLiteral("Semikolon (;)"), int(';'));
    ComboTrenner->addItem(QStringLiteral("Komma (,)"), int(','));
    ComboTrenner->addItem(QStringLiteral("Tabulator"), int('\t'));
    ComboTrenner->addItem(QStringLiteral("Senkrechter Strich (|)"), int('|'));
    ComboAnfuehrung = new QComboBox;
    ComboAnfuehrung->setObjectName(QStringLiteral("ComboAnfuehrung"));
    ComboAnfuehrung->addItem(QStringLiteral("Doppeltes Anführungszeichen (\")"), int('"'));
    ComboAnfuehrung->addItem(QStringLiteral("Einfaches Anführungszeichen (')"), int('\''));
    ComboAnfuehrung->addItem(QStringLiteral("keines"), 0);
    ComboKodierung = new QComboBox;
    ComboKodierung->setObjectName(QStringLiteral("ComboKodierung"));
    ComboKodierung->addItem(QStringLiteral("UTF-8"), int(Encoding::Utf8));
    ComboKodierung->addItem(QStringLiteral("Windows-1252 (ANSI)"), int(Encoding::Windows1252));
    ComboKodierung->addItem(QStringLiteral("ISO-8859-1"), int(Encoding::Latin1));
    SpinUeberspringen = new QSpinBox;
    SpinUeberspringen->setObjectName(QStringLiteral("SpinUeberspringen"));
    SpinUeberspringen->setRange(0, 1000);
    CheckKopfzeile = new QCheckBox(QStringLiteral("Erste Zeile ist die &Kopfzeile"));
    CheckKopfzeile->setObjectName(QStringLiteral("CheckKopfzeile"));
    CheckKopfzeile->setChecked(true);
    MemoRohtext = new QPlainTextEdit;
    MemoRohtext->setObjectName(QStringLiteral("MemoRohtext"));
    MemoRohtext->setReadOnly(true);
    MemoRohtext->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Trennzeichen:"), ComboTrenner);
    form->addRow(QStringLiteral("&Anführungszeichen:"), ComboAnfuehrung);
    form->addRow(QStringLiteral("&Zeichenkodierung:"), ComboKodierung);
    form->addRow(QStringLiteral("Zeilen &überspringen:"), SpinUeberspringen);
    form->addRow(QString(), CheckKopfzeile);
    auto* l2 = new QVBoxLayout(p2);
    l2->addLayout(form);
    l2->addWidget(new QLabel(QStringLiteral("Anfang der Datei:")));
    l2->addWidget(MemoRohtext, 1);
    connect(ComboKodierung, &QComboBox::currentIndexChanged, this, &ImportWizard::ladeRohtext);
    addPage(p2);

    auto* p3 =
        seite(QStringLiteral("SeiteZuordnung"), QStringLiteral("Zuordnung"),
              QStringLiteral("Welches Feld jede Spalte der Datei füllt. Die laufende Nummer und die Kennzahl "
                             "für die Nebendaten vergibt das Programm selbst."));
    TabelleZuordnung = new QTableWidget(0, 2);
    TabelleZuordnung->setObjectName(QStringLiteral("TabelleZuordnung"));
    TabelleZuordnung->setHorizontalHeaderLabels({QStringLiteral("Spalte der Datei"), QStringLiteral("Feld")});
    TabelleZuordnung->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TabelleZuordnung->verticalHeader()->hide();
    // The fields, one list for every column's box: a wide file does not repeat them per column.
    m_feldListe = new QStandardItemModel(this);
    m_feldListe->appendRow(new QStandardItem(QString::fromUtf8(kKeinFeld)));
    for (const TargetField& t : m_fields) {
        auto* item = new QStandardItem(t.title);
        item->setData(t.name, Qt::UserRole);
        m_feldListe->appendRow(item);
    }
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(TabelleZuordnung);
    addPage(p3);

    auto* p4 =
        seite(QStringLiteral("SeiteVorschau"), QStringLiteral("Vorschau"),
              QStringLiteral("Die ersten Zeilen, wie sie gespeichert werden. Vor dem Import wird die ganze "
                             "Datei geprüft."));
    TabelleVorschau = new QTableWidget;
    TabelleVorschau->setObjectName(QStringLiteral("TabelleVorschau"));
    TabelleVorschau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelFehler = new QLabel;
    LabelFehler->setObjectName(QStringLiteral("LabelFehler"));
    LabelFehler->setWordWrap(true);
    LabelFehler->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(TabelleVorschau, 1);
    l4->addWidget(LabelFehler);
    addPage(p4);
    resize(760, 560);
}

TextFormat ImportWizard::format() const {
    TextFormat f;
    f.delimiter = char(ComboTrenner->currentData().toInt());
    f.quote = char(ComboAnfuehrung->currentData().toInt());
    f.encoding = Encoding(ComboKodierung->currentData().toInt());
    f.skipRows = SpinUeberspringen->value();
    f.headerRow = CheckKopfzeile->isChecked();
    return f;
}

ImportSettings ImportWizard::settings() const {
    ImportSettings s;
    s.path = EditDatei->text().trimmed();
    s.format = format();
    for (int r = 0; r < TabelleZuordnung->rowCount(); ++r) {
        auto* c = qobject_cast<QComboBox*>(TabelleZuordnung->cellWidget(r, 1));
        s.mapping << (c && c->currentIndex() > 0 ? c->currentData().toString() : QString());
    }
    return s;
}

QString ImportWizard::titleOf(const QString& field) const {
    for (const TargetField& f : m_fields)
        if (f.name == field) return f.title;
    return field;
}

void ImportWizard::ladeRohtext() {
    QFile f(EditDatei->text().trimmed());
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray kopf = f.read(8192);
    QString text;
    decode(kopf, Encoding(ComboKodierung->currentData().toInt()), text);
    if (text.isEmpty()) text = QString::fromLatin1(kopf);
    MemoRohtext->setPlainText(text.section(QLatin1Char('\n'), 0, 14));
}

void ImportWizard::ladeZuordnung() {
    TabelleZuordnung->setRowCount(0);
    m_header.clear();
    const QString pfad = EditDatei->text().trimmed();
    const TextFormat f = format();
    try {
        ui::ProgressDialog fortschritt(
            this, QStringLiteral("Die Datei %1 wird gelesen").arg(QFileInfo(pfad).fileName()));
        db::onWorker(&fortschritt, [&](db::Progress* schritte) {
            m_header = openFile(pfad, f, schritte)->header();
            return db::WalkResult{};
        });
    } catch (const ReadError& e) {
        zeigeFehler(e);
        return;
    }
    const QStringList start = m_autoMap ? m_autoMap(m_header, CheckKopfzeile->isChecked()) : QStringList();
    TabelleZuordnung->setRowCount(int(m_header.size()));
    for (int r = 0; r < m_header.size(); ++r) {
        TabelleZuordnung->setItem(r, 0, new QTableWidgetItem(m_header[r]));
        TabelleZuordnung->item(r, 0)->setFlags(Qt::ItemIsEnabled);
        auto* c = new QComboBox;
        c->setObjectName(QStringLiteral("ComboFeld%1").arg(r + 1));
        c->setAccessibleName(QStringLiteral("Feld für Spalte %1").arg(m_header[r]));
        c->setModel(m_feldListe);
        const int i = start.value(r).isEmpty() ? -1 : c->findData(start.value(r));
        c->setCurrentIndex(i < 0 ? 0 : i);
        TabelleZuordnung->setCellWidget(r, 1, c);
    }
}

void ImportWizard::ladeVorschau() {
    const ImportSettings s = settings();
    QStringList spalten;
    QList<int> genutzt;
    for (int i = 0; i < s.mapping.size(); ++i)
        if (!s.mapping[i].isEmpty()) {
            spalten << titleOf(s.mapping[i]);
            genutzt << i;
        }
    TabelleVorschau->clear();
    TabelleVorschau->setColumnCount(int(spalten.size()));
    TabelleVorschau->setHorizontalHeaderLabels(spalten);
    TabelleVorschau->setRowCount(0);
    LabelFehler->clear();
    // The first rows are read off the window's thread (a workbook's sheet may hold its first rows far
    // down); what they store is worked out here.
    QList<QStringList> zeilen;
    QList<qint64> nummern;
    std::optional<ReadError> fehler;
    try {
        ui::ProgressDialog fortschritt(
            this, QStringLiteral("Die Datei %1 wird gelesen").arg(QFileInfo(s.path).fileName()));
        db::onWorker(&fortschritt, [&](db::Progress* schritte) {
            try {
                auto q = openFile(s.path, s.format, schritte);
                QStringList zeile;
                while (zeilen.size() < kVorschauZeilen && q->next(zeile)) {
                    zeilen << zeile;
                    nummern << q->line();
                }
            } catch (const ReadError& e) {
                fehler = e;
            }
            return db::WalkResult{};
        });
    } catch (const ReadError& e) {
        fehler = e;
    }
    QStringList gespeichert;
    QString warum;
    for (int r = 0; r < zeilen.size(); ++r) {
        if (m_preview && !m_preview(zeilen[r], s.mapping, gespeichert, warum)) {
            LabelFehler->setText(QStringLiteral("Zeile %1: %2").arg(nummern[r]).arg(warum));
            fehler.reset();
            break;
        }
        TabelleVorschau->insertRow(r);
        for (int c = 0; c < genutzt.size(); ++c)
            TabelleVorschau->setItem(
                r, c, new QTableWidgetItem(gespeichert.value(genutzt[c], zeilen[r].value(genutzt[c]))));
    }
    if (fehler && !fehler->cancelled) LabelFehler->setText(fehler->text());
    TabelleVorschau->resizeColumnsToContents();
}

void ImportWizard::initializePage(int id) {
    QWizard::initializePage(id);
    if (id == kFormat) {
        // A workbook has cells: delimiter, quote and encoding do not apply.
        const bool xlsx = isXlsx(EditDatei->text().trimmed());
        for (QWidget* w : {static_cast<QWidget*>(ComboTrenner), static_cast<QWidget*>(ComboAnfuehrung),
                           static_cast<QWidget*>(ComboKodierung)})
            w->setEnabled(!xlsx);
        QFile f(EditDatei->text().trimmed());
        if (xlsx) {
            MemoRohtext->setPlainText(
                QStringLiteral("(xlsx-Arbeitsmappe: die erste Tabelle wird importiert)"));
        } else if (QFileInfo(f.fileName()).isFile() && f.open(QIODevice::ReadOnly)) {
            const int i = ComboKodierung->findData(int(guessEncoding(f.read(65536))));
            if (i >= 0) ComboKodierung->setCurrentIndex(i);
            ladeRohtext();
        }
    } else if (id == kZuordnung) {
        ladeZuordnung();
    } else if (id == kVorschau) {
        ladeVorschau();
    }
}

bool ImportWizard::validateCurrentPage() {
    if (currentId() == kDatei) {
        const QString p = EditDatei->text().trimmed();
        const QFileInfo fi(p);
        if (p.isEmpty() || !fi.isFile() || !fi.isReadable()) {
            ui::MessageDlg(p.isEmpty() ? QStringLiteral("Wählen Sie die Datei, die importiert werden soll.")
                                       : cannotOpenText(p),
                           ui::MsgType::Information, ui::mbOk);
            return false;
        }
    }
    if (currentId() == kZuordnung) {
        if (TabelleZuordnung->rowCount() == 0) return false;
        const QStringList m = settings().mapping;
        if (std::all_of(m.begin(), m.end(), [](const QString& x) { return x.isEmpty(); })) {
            ui::MessageDlg(QStringLiteral("Ordnen Sie mindestens eine Spalte einem Feld zu."),
                           ui::MsgType::Information, ui::mbOk);
            return false;
        }
        QStringList doppelt;
        for (const QString& x : m)
            if (!x.isEmpty() && m.count(x) > 1 && !doppelt.contains(x)) doppelt << x;
        if (!doppelt.isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("Das Feld %1 ist mehreren Spalten zugeordnet.").arg(doppelt.join(", ")),
                ui::MsgType::Information, ui::mbOk);
            return false;
        }
    }
    return QWizard::validateCurrentPage();
}

} // namespace exchange
