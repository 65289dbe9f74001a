/*
 * Builds a fixed HTML notice with two example tables and stores, on request, that it is no longer
 * wanted. The flag is a column in the first row of a local table: ImportHinweisZeigen reads it
 * before the dialog is made, and the OK handler sets it to 0. Both address the row with the lowest
 * rowid, and that has to stay the same on both sides. The maker's web site is read from the
 * settings when the constructor assembles the text.
 */
#include "exchange/ImpHinweis1.h"

#include "core/Hersteller.h"
#include "platform/db/Database.h"
#include "platform/ui/Buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The three texts go into the HTML unescaped, so pass fixed words here and no data. The arg call
// with several arguments replaces the markers in one pass, so a percent sign in a text is not
// taken for a marker.
QString zeile(const char* nr, const char* name, const char* ortText) {
    return QStringLiteral("<tr><td>Zeile %1:</td><td>%2</td><td>%3</td></tr>")
        .arg(QString::fromUtf8(nr), QString::fromUtf8(name), QString::fromUtf8(ortText));
}
// The closing paragraph: the maker's web site from [Hersteller] of belvana.ini, linked only as http(s).
QString herstellerAbsatz() {
    // An entry that is empty or blank leaves `link` false, and the paragraph then names the site
    // in general words.
    const QString seite = Hersteller::lesen().internet.trimmed();
    // fromUserInput completes a bare host name with the http scheme, so an entry without a scheme
    // still passes the check below. A file path or an ftp entry gets another scheme and stays
    // unlinked.
    QUrl url = QUrl::fromUserInput(seite);
    const bool link = !seite.isEmpty() && url.isValid() &&
                      (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // Address and visible text are escaped separately, because the entry comes from a file that
    // can hold quotes or angle brackets.
    const QString ort =
        link ? QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), seite.toHtmlEscaped())
             : QStringLiteral("der Internetseite des Herstellers");
    // The word "von" is added for a link alone; the general wording already begins with its own
    // article.
    return QStringLiteral(
               "<p>Einzelheiten beschreibt eine PDF-Datei auf der Fragen-und-Antworten-Seite %1.</p>")
        .arg(link ? QStringLiteral("von ") + ort : ort);
}
} // namespace

TImpHinweis1::TImpHinweis1(db::Database& lokal, QWidget* owner) : ui::Form(owner), m_lokal(lokal) {
    setObjectName(QStringLiteral("ImpHinweis1"));
    setWindowTitle(QStringLiteral("Importhinweis"));
    // Without the close box the window is left through OK or Esc.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    RichEdit1 = new QTextBrowser(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("Importhinweis"));
    // Neither text field takes the focus, so Tab moves between the check box and the button.
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    RichEdit1->setStyleSheet(QStringLiteral("QTextBrowser { background: #fff8dc; }"));
    QString beispiel1 = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">") +
                        zeile("0", "Name", "Ort") + zeile("1", "Becker", "Hamburg") +
                        zeile("2", "Schulz", "Köln") + zeile("3", "Wagner", "Leipzig") +
                        zeile("4", "Hoffmann", "Bremen") + QStringLiteral("</table>");
    QString beispiel2 = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">") +
                        zeile("0", "Becker", "Hamburg") + zeile("1", "Schulz", "Köln") +
                        zeile("2", "Wagner", "Leipzig") + zeile("3", "Hoffmann", "Bremen") +
                        QStringLiteral("</table>");
    RichEdit1->setHtml(
        QStringLiteral(
            "<p><b>Wichtig</b></p><p></p>"
            "<p>Beim Import darf, wenn vorhanden, die Kopfzeile der Quelldatei nicht übernommen werden.</p>"
            "<p></p><p>Beispiel 1:</p>") +
        beispiel1 +
        QStringLiteral(
            "<p></p><p>Zeile 0 ist hier die Kopfzeile und enthält die Beschreibung der einzelnen Spalten "
            "(Name und Ort).<br>Zeile 0 darf nicht übernommen werden. Ein Import muß hier mit Zeile 1 "
            "beginnen, andernfalls wird das<br>Programm in einen undefinierte Zustand versetzt.</p>"
            "<p></p><p>Beispiel 2:</p>") +
        beispiel2 + QStringLiteral("<p></p><p>Der Import kann mit Zeile 0 anfangen.</p>") +
        herstellerAbsatz());
    // A clicked link is handed to the system's browser; otherwise the text browser would try to
    // load the page itself.
    RichEdit1->setOpenExternalLinks(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Hinweis nach dem Import"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #c00000; background: #d4d4d4; }"));
    Memo1->setPlainText(QStringLiteral("Führen Sie nach dem Import im Menü Bearbeiten den Punkt\n"
                                       "Nebendateien synchronisieren aus"));
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // Two text lines plus 16 pixels for frame and margins: a line spacing of 17 gives a height of
    // 50.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 2 + 16);
    // Two centred lines that always fit: the plain-text layout would still offer scroll bars for them,
    // and the horizontal one takes the second line's room.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckBox1 = new QCheckBox(QStringLiteral("Hinweis nicht mehr zeigen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    cxButton1 = ui::button(QStringLiteral("&OK"), QStringLiteral("cxButton1"), this, true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(RichEdit1, 1);
    l->addWidget(Memo1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(CheckBox1);
    unten->addStretch();
    unten->addWidget(cxButton1);
    l->addLayout(unten);
    connect(cxButton1, &QPushButton::clicked, this, &TImpHinweis1::cxButton1Click);
    resize(720, 600);
}

void TImpHinweis1::FormShow() {
    CheckBox1->setChecked(false);
    cxButton1->setFocus();
}

void TImpHinweis1::cxButton1Click() {
    if (CheckBox1->isChecked()) {
        // With an empty a1stamm2 the subselect yields NULL, no row matches and nothing is stored.
        m_lokal.exec(QStringLiteral(
            "UPDATE \"a1stamm2\" SET \"ImpMsg\" = 0 WHERE rowid = (SELECT MIN(rowid) FROM \"a1stamm2\")"));
        // The UPDATE ran as plain SQL, so table and column are reported here by name; keep both in
        // step with the statement.
        m_lokal.written(QStringLiteral("a1stamm2"), nullptr, {QStringLiteral("ImpMsg")}, false, -1);
    }
    Tag = 1;
    accept();
}

// A NULL flag counts as 0, so the notice stays off until ImpMsg holds a value other than 0.
bool ImportHinweisZeigen(db::Database& lokal) {
    return lokal
        .scalar(QStringLiteral("SELECT COALESCE(\"ImpMsg\", 0) FROM \"a1stamm2\" ORDER BY rowid LIMIT 1"))
        .toBool();
}
