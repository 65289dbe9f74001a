#pragma once
// Pictures of windows. A test asserts what the picture must show with SCREENSHOT_CHECK: the window fits
// a screen of 1366 x 768 with its frame, every visible widget lies inside the window, and no label or
// button cuts its text. The picture is written only when BV_SCREENSHOTS names a folder
// (`BV_SCREENSHOTS=/tmp/bilder ctest -L screenshots`) for a person to look at; a normal run writes no
// file, and writing never decides the verdict.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

namespace screenshots {

inline QString folder() {
    return qEnvironmentVariable("BV_SCREENSHOTS");
}

inline bool wanted() {
    return !folder().isEmpty();
}

// Saves the widget as <name>.png when a folder is set; a picture that cannot be written is said, not
// failed on.
inline void save(QWidget* w, const QString& name) {
    const QString dir = folder();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    if (!w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))))
        qWarning("Bild %s nicht geschrieben", qPrintable(name));
}

// Copies a file the test wrote (a PDF) into the folder under the given name.
inline void keep(const QString& file, const QString& name) {
    const QString dir = folder();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile::remove(QDir(dir).filePath(name));
    QFile::copy(file, QDir(dir).filePath(name));
}

// The size a shown window may take so that it fills `outer` with its frame.
inline QSize within(const QWidget* w, QSize outer) {
    return outer - (w->frameGeometry().size() - w->size());
}

namespace detail {

inline QString wer(const QWidget* w) {
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Inside a scroll area's viewport a widget may reach beyond what shows: it is scrolled to.
inline bool imRollbereich(const QWidget* w, const QWidget* fenster) {
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        if (auto* s = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); s && s->viewport() == p)
            return true;
    return false;
}

inline QString ohneKuerzel(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The width and height the widget's text needs, or an empty size when it shows no text to check.
inline QSize textBedarf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty()) return {};
        // A label that is let shrink below its text elides on purpose.
        if (l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return {};
        if (l->wordWrap()) return {0, l->heightForWidth(l->width())};
        return l->sizeHint();
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = ohneKuerzel(b->text());
        if (text.isEmpty()) return {};
        if (auto* t = qobject_cast<const QToolButton*>(b);
            t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) return b->sizeHint();
        // A push or tool button: its text and icon inside the frame (the style's minimum width of a push
        // button says nothing about cut text).
        int breite = b->fontMetrics().horizontalAdvance(text) +
                     2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        if (!b->icon().isNull()) breite += b->iconSize().width() + 4;
        return {breite, b->fontMetrics().height()};
    }
    return {};
}

} // namespace detail

// What is wrong with the picture of the window that holds `w`; empty when it is sound.
inline QStringList faults(QWidget* w) {
    QWidget* fenster = w->window();
    fenster->ensurePolished();
    if (fenster->layout()) fenster->layout()->activate();
    QStringList fehler;
    const QSize rahmen = fenster->isVisible() ? fenster->frameGeometry().size() : fenster->size();
    if (rahmen.width() > 1366 || rahmen.height() > 768)
        fehler << QStringLiteral("%1: %2 x %3 passt nicht auf 1366 x 768")
                      .arg(detail::wer(fenster))
                      .arg(rahmen.width())
                      .arg(rahmen.height());
    const QRect innen = fenster->rect();
    for (QWidget* c : fenster->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(fenster) || c->isWindow()) continue;
        if (!detail::imRollbereich(c, fenster)) {
            const QRect lage(c->mapTo(fenster, QPoint(0, 0)), c->size());
            if (!innen.contains(lage))
                fehler << QStringLiteral("%1 liegt bei %2,%3 %4 x %5 außerhalb des Fensters (%6 x %7)")
                              .arg(detail::wer(c))
                              .arg(lage.x())
                              .arg(lage.y())
                              .arg(lage.width())
                              .arg(lage.height())
                              .arg(innen.width())
                              .arg(innen.height());
        }
        const QSize bedarf = detail::textBedarf(c);
        if (!bedarf.isValid()) continue;
        if (bedarf.width() > c->width() || bedarf.height() > c->height())
            fehler << QStringLiteral("%1 schneidet seinen Text ab: braucht %2 x %3, hat %4 x %5")
                          .arg(detail::wer(c))
                          .arg(bedarf.width())
                          .arg(bedarf.height())
                          .arg(c->width())
                          .arg(c->height());
    }
    return fehler;
}

} // namespace screenshots

// Asserts that the window's picture is sound (see faults()) and saves it as <name>.png when asked.
#define SCREENSHOT_CHECK(widget, name)                                                                       \
    do {                                                                                                     \
        QWidget* bild_ = (widget);                                                                           \
        screenshots::save(bild_, (name));                                                                    \
        const QStringList fehler_ = screenshots::faults(bild_);                                              \
        QVERIFY2(fehler_.isEmpty(), qPrintable(QString(name) + QStringLiteral(": ") + fehler_.join("\n")));  \
    } while (0)
