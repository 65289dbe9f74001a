/*
 * Turns the text of an address field into a URL and hands it to the platform's shell functions,
 * and runs two folder dialogs. The web and phone routes check first: InternetAdresse and
 * TelefonAdresse return an empty QUrl for text they refuse, and the opening functions then return
 * false before shell::openUrl is reached. The folder functions return an empty string when the
 * user picks nothing.
 */
#include "ShellHelfer.h"
#include "GetShellPfad1.h"
#include "Shared.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QUrl InternetAdresse(const QString& adresse) {
    const QString a = adresse.trimmed();
    if (a.isEmpty()) return {};
    const QString klein = a.toLower();
    QString ziel;
    if (klein.startsWith(QLatin1String("http://")) || klein.startsWith(QLatin1String("https://"))) {
        ziel = a;
    } else if (klein.startsWith(QLatin1String("www."))) {
        ziel = QStringLiteral("http://") + a;
    } else {
        // Any other scheme ("ftp://", "file:", "javascript:") is not a web page of an address.
        static const QRegularExpression schema(QStringLiteral("^[a-z][a-z0-9+.-]*:(?!\\d)"));
        if (schema.match(klein).hasMatch()) return {};
        ziel = QStringLiteral("http://www.") + a;
    }
    const QUrl url = QUrl::fromUserInput(ziel);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return {};
    return url;
}

bool OpenInternetseite(const QString& adresse) {
    const QUrl url = InternetAdresse(adresse);
    return url.isValid() && !url.isEmpty() && shell::openUrl(url);
}

QUrl EMailAdresse(const QString& adresse) {
    QString a = adresse.trimmed();
    if (a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) a = a.mid(7);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text as typed, so a percent sign in it is data and gets encoded.
    url.setPath(a, QUrl::DecodedMode);
    return url;
}

bool OpenEMailProgramm(const QString& adresse) {
    return shell::openUrl(EMailAdresse(adresse));
}

QString TelefonZiffern(const QString& nummer) {
    QString n = nummer.trimmed();
    QString out;
    if (n.startsWith(u'+')) {
        out = QStringLiteral("+");
        // +49 (0)30 ...: the trunk zero in brackets is for callers inside the country.
        static const QRegularExpression nullInKlammern(
            QStringLiteral("^(\\+[\\s\\d]*?\\d)\\s*\\(\\s*0\\s*\\)"));
        // The captured country code is put back: "+49 (0)30 12" becomes "+49 30 12" and, after the
        // digit loop, "+493012". Without a leading plus a bracketed zero stays.
        n.replace(nullInKlammern, QStringLiteral("\\1 "));
    }
    for (QChar c : n)
        if (c >= u'0' && c <= u'9') out += c;
    // A lone plus has size 1 and holds no digit, so it counts as nothing to dial.
    return out.size() > (out.startsWith(u'+') ? 1 : 0) ? out : QString();
}

QUrl TelefonAdresse(const QString& nummer) {
    const QString ziffern = TelefonZiffern(nummer);
    if (ziffern.isEmpty()) return {};
    return QUrl(QStringLiteral("tel:") + ziffern);
}

bool DialTelefonnummer(const QString& nummer) {
    const QUrl url = TelefonAdresse(nummer);
    return url.isValid() && !url.isEmpty() && shell::openUrl(url);
}

bool StartWahlhilfe(const QString& programm) {
    return shell::startProgram(programm.trimmed());
}

bool OpenDokument(const QString& pfad) {
    return shell::openFile(pfad);
}

QString ChooseVerzeichnis(const QString& caption) {
    QFileDialog dlg(nullptr, caption, QDir::currentPath());
    dlg.setObjectName(QStringLiteral("Verzeichniswahl1"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (ui::execModal(&dlg) != QDialog::Accepted) return {};
    const QStringList gewaehlt = dlg.selectedFiles();
    return gewaehlt.isEmpty() ? QString() : QDir::toNativeSeparators(gewaehlt.first());
}

QString ChooseDateipfad(const QString& caption) {
    GetShellPfad1 = nullptr;
    GetShellPfad1 = new TGetShellPfad1();
    GetShellPfad1->setWindowTitle(caption);
    ui::execModal(GetShellPfad1);
    const QString ergebnis = GetShellPfad1->Tag == 1 ? PfadText : QString();
    // The dialog is created without an owner, so it is deleted here; the global pointer is cleared
    // so that it does not dangle.
    delete GetShellPfad1;
    GetShellPfad1 = nullptr;
    return ergebnis;
}
