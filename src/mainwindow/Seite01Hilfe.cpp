// The Help menu: manual, designer help, the maker's contact channels and the information window.
#include "core/Hersteller.h"
#include "mainwindow/AboutB1.h"
#include "mainwindow/Seite01.h"

#include "basis/Installation.h"
#include "core/ModalFenster.h"
#include "core/ShellHelfer.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

// The HTML help page shipped beside the program, optionally at one of its sections.
QUrl hilfeSeite(const QString& abschnitt = {}) {
    QUrl url = QUrl::fromLocalFile(
        QDir(installation::programDir()).filePath(QStringLiteral("hilfe/Belvana-Hilfe.html")));
    if (!abschnitt.isEmpty()) url.setFragment(abschnitt);
    return url;
}

// Opens a help document through the desktop; when no program takes it, says so and names the file.
void zeigeDokument(const std::function<bool(const QUrl&)>& oeffnen, const QUrl& url) {
    if (oeffnen(url)) return;
    const QString datei = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QString warum =
        url.isLocalFile() && !QFileInfo::exists(datei)
            ? QStringLiteral("Die Datei ist nicht vorhanden.")
            : QStringLiteral("Auf diesem Rechner ist kein Programm eingerichtet, das sie anzeigt.");
    ui::MessageDlg(QStringLiteral("Die Datei\n%1\nkann nicht geöffnet werden.\n\n%2\n"
                                  "Öffnen Sie die Datei bitte selbst mit einem passenden Programm.")
                       .arg(QDir::toNativeSeparators(datei), warum),
                   ui::MsgType::Information, ui::mbOk);
}

} // namespace

void TSeite01::HilfefrDesigner1Click() {
    zeigeDokument(shellOpen(), hilfeSeite(QStringLiteral("designer")));
    repaint();
}

void TSeite01::Handbuch2Click() {
    repaint();
    // The manual as PDF when the installation ships one, otherwise the HTML help page.
    const QString pdf = QDir(installation::programDir()).filePath(QStringLiteral("Handbuch.pdf"));
    zeigeDokument(shellOpen(), QFileInfo::exists(pdf) ? QUrl::fromLocalFile(pdf) : hilfeSeite());
    repaint();
}

void TSeite01::nachHausetelefonieren1Click() {
    repaint();
    DialTelefonnummer(Hersteller::lesen().telefon);
    repaint();
}

void TSeite01::Handbuch1Click() {
    repaint();
    OpenInternetseite(Hersteller::lesen().internet);
    repaint();
}

void TSeite01::AnregungenFragen1Click() {
    // Address, subject and body encoded by QUrl.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(Hersteller::lesen().email);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Kalvors Belvana 2023 - Anregungen/Fragen"));
    q.addQueryItem(QStringLiteral("body"),
                   QStringLiteral("tragen Sie hier Ihre Anregungen\r\noder Fragen ein"));
    url.setQuery(q);
    shellOpen()(url);
    repaint();
}

void TSeite01::BestellPreisliste1Click() {
    repaint();
    zeigeDokument(shellOpen(),
                  QUrl::fromLocalFile(
                      QDir(installation::programDir()).filePath(QStringLiteral("Bestellformular.rtf"))));
    repaint();
}

void TSeite01::Information1Click() {
    ModalFenster<TAboutB1> dlg(AboutB1, new TAboutB1(this));
    dlg.zeige();
}
