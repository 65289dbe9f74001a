/*
 * Turns dates and amounts into prompt text and back; amounts use a German locale whatever the
 * system is set to.
 */
#include "sync/Prompttexte.h"

#include "platform/ui/DateField.h"

#include <QLocale>

namespace {

const QLocale kPromptDeutsch(QLocale::German, QLocale::Germany);

} // namespace

QString datumText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate datumAusText(const QString& text) {
    return ui::parseTypedDate(text).date;
}

QString betragText(double v) {
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0,3.
    return kPromptDeutsch.toString(v, 'g', 15);
}

bool betragAusText(const QString& text, double& v) {
    bool ok = false;
    // Text that is no number also sets v to 0.
    v = kPromptDeutsch.toDouble(text.trimmed(), &ok);
    return ok;
}
