#pragma once
// What a keyboard user and a screen reader meet in one window: every visible, enabled input control,
// button and grid is in the window's Tab chain, Tab leaves it for another control, and it has a name
// that says something, is not its current value and is no other control's name. A read-only text only
// shows a value: it needs its name, not a stop of the chain. Tab goes through the window as it is read:
// top to bottom, left to right, a "..." right after its field. The faults come back as lines naming the
// control. A date or time is typed into the program's own fields only (ui::DateField, ui::TimeField,
// ui::DateTimeField): a plain Qt date edit ignores a date typed after Shift+Tab and turns "29.2.2025"
// into some other date without a word.
#include "platform/ui/Accessibility.h"
#include "platform/ui/TypedEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPair>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace tastatur {

inline QString wer(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty())
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            name = QLatin1Char('"') + b->text() + QLatin1Char('"');
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

// Inside a widget of one of the kinds that make up a control of their own (a spin box's edit, a
// calendar's buttons, a tab bar's arrows, a grid's corner button).
inline bool teilEinesSteuerelements(const QWidget* w, const QWidget* fenster) {
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

inline bool istSteuerelement(const QWidget* w, const QWidget* fenster) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    if (teilEinesSteuerelements(w, fenster)) return false;
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// A button of a tool bar is reached through the menu when its command stands in one.
inline bool imMenue(const QAbstractButton* b, const QWidget* fenster) {
    auto* t = qobject_cast<const QToolButton*>(b);
    if (!t || !qobject_cast<const QToolBar*>(t->parentWidget()) || !t->defaultAction()) return false;
    for (const QMenuBar* bar : fenster->findChildren<QMenuBar*>())
        for (const QMenu* m : bar->findChildren<QMenu*>())
            if (m->actions().contains(t->defaultAction())) return true;
    return false;
}

// Radio buttons that exclude each other are one stop of the Tab chain, and so is a row of buttons made
// for the arrow keys (ui::arrowRow); the arrow keys move among them.
inline const QObject* gruppe(const QWidget* w) {
    if (auto* reihe = w->property("bvArrowRow").value<QObject*>()) return reihe;
    auto* r = qobject_cast<const QRadioButton*>(w);
    if (!r || !r->autoExclusive()) return w;
    if (r->group()) return r->group();
    return r->parentWidget();
}

inline QString ohneKuerzel(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t.trimmed();
}

// Where a name may come from besides the value: the accessible name given, the label whose buddy the
// control is, a button's own text. A label that reads like the value by chance ("Grund") is no fault.
inline bool nameVonAussen(QWidget* w, const QString& name) {
    if (w->accessibleName().trimmed() == name) return true;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && ohneKuerzel(b->text()) == name) return true;
    for (const QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w && ohneKuerzel(l->text()) == name) return true;
    return false;
}

inline QString sichtbarerWert(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    return QString();
}

inline bool nurAnzeige(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->isReadOnly();
    return false;
}

// The control whose part the focus widget is.
inline QWidget* besitzer(QWidget* fokus, const QList<QWidget*>& steuerelemente) {
    for (QWidget* c : steuerelemente) {
        QWidget* ziel = c;
        while (ziel->focusProxy())
            ziel = ziel->focusProxy();
        if (fokus == c || fokus == ziel || c->isAncestorOf(fokus)) return c;
    }
    return nullptr;
}

// The next widget after `w` in the window's focus chain that Tab could reach.
inline QWidget* naechsterHalt(QWidget* w, QWidget* fenster) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->window() == fenster && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() &&
            !w->isAncestorOf(n))
            return n;
    return nullptr;
}

// Where a control stands in its window.
inline QRect rechteck(const QWidget* w, const QWidget* fenster) {
    return QRect(w->mapTo(fenster, QPoint(0, 0)), w->size());
}

// The group a control belongs to for the reading order: the nearest frame that holds controls of its own
// (a group box, a page of a page control, a tool bar, a splitter's part).
inline const QWidget* leseGruppe(const QWidget* w, const QWidget* fenster) {
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget()) {
        const QWidget* oben = p->parentWidget();
        if (p->inherits("QGroupBox") || p->inherits("QToolBar") ||
            (oben && oben->inherits("QStackedWidget")) || (oben && oben->inherits("QSplitter")) ||
            p->inherits("QDockWidget"))
            return p;
    }
    return fenster;
}

// Whether a Tab from `von` to `nach` goes back against the reading order: left along its row, or up to a
// control that stands wholly above, and not to the right of it (the next column) nor into a group of its own
// that stands to the right. `vorher` are the controls Tab reached before `von`: a jump up and right to a
// control whose row was already read from its left (a "..." reached only after the end of the form) goes back
// too.
inline bool gehtZurueck(QWidget* von, QWidget* nach, const QList<QWidget*>& vorher, QWidget* fenster) {
    const QRect a = rechteck(von, fenster);
    const QRect b = rechteck(nach, fenster);
    // Left along the same row.
    if (b.top() < a.bottom() && b.bottom() > a.top() && b.right() <= a.left() &&
        leseGruppe(von, fenster) == leseGruppe(nach, fenster))
        return true;
    if (b.bottom() > a.top()) return false; // not wholly above
    if (b.left() < a.right() - 4) {
        // Up and not to the right: only into another group that starts right of this one.
        const QWidget* ga = leseGruppe(von, fenster);
        const QWidget* gb = leseGruppe(nach, fenster);
        return ga == gb || rechteck(gb, fenster).left() < rechteck(ga, fenster).right() - 4;
    }
    // The next column: unless it is a button whose row was read already, up to the field right before it
    // (a "..." reached only after the end of the form).
    if (!qobject_cast<QPushButton*>(nach) && !qobject_cast<QToolButton*>(nach)) return false;
    for (QWidget* c : vorher) {
        if (c == nach || qobject_cast<QAbstractButton*>(c)) continue;
        const QRect r = rechteck(c, fenster);
        const bool selbeZeile = r.top() < b.bottom() && r.bottom() > b.top();
        if (selbeZeile && r.right() <= b.left() + 2 && b.left() - r.right() < 24) return true;
    }
    return false;
}

// The letter that Alt reaches a control by: the one after a single "&".
inline QChar kuerzelVon(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i;
    }
    return {};
}

// Alt and a letter reach one control of a window: no two buttons, labelled fields, menus of the menu bar or
// pages share a letter, and a push button has a letter of its own unless every letter of its text is
// already another control's.
inline QStringList buchstabenFehler(const QList<QWidget*>& alle, QWidget* fenster) {
    struct Traeger {
        QWidget* steuer; // the control, or the bar that holds the entry
        int eintrag;     // the entry of a bar; -1 for a control (radio buttons of one group are one)
        QString text;
    };
    QList<Traeger> traeger;
    for (QWidget* c : alle) {
        auto* b = qobject_cast<QAbstractButton*>(c);
        if (b && !qobject_cast<QToolBar*>(b->parentWidget()) && !b->text().trimmed().isEmpty())
            traeger << Traeger{c, -1, b->text()};
    }
    for (QLabel* l : fenster->findChildren<QLabel*>())
        if (l->window() == fenster && l->isVisible() && l->buddy() && alle.contains(l->buddy()))
            traeger << Traeger{l->buddy(), -1, l->text()};
    // The menu bar's menus and the pages of page controls answer Alt and their letter too.
    for (QMenuBar* leiste : fenster->findChildren<QMenuBar*>())
        if (leiste->window() == fenster && leiste->isVisible())
            for (int i = 0; i < leiste->actions().size(); ++i)
                if (QAction* a = leiste->actions().at(i); a->isVisible() && !a->text().isEmpty())
                    traeger << Traeger{leiste, i, a->text()};
    for (QTabBar* seiten : fenster->findChildren<QTabBar*>())
        if (seiten->window() == fenster && seiten->isVisible())
            for (int i = 0; i < seiten->count(); ++i)
                if (seiten->isTabVisible(i) && seiten->isTabEnabled(i))
                    traeger << Traeger{seiten, i, seiten->tabText(i)};
    const auto derselbe = [](const Traeger& a, const Traeger& b) {
        return a.eintrag == b.eintrag && (a.steuer == b.steuer || gruppe(a.steuer) == gruppe(b.steuer));
    };
    QStringList fehler;
    QHash<QChar, Traeger> vergeben;
    QList<Traeger> ohne;
    for (const Traeger& t : traeger) {
        const QChar k = kuerzelVon(t.text);
        if (k.isNull()) {
            if (qobject_cast<QPushButton*>(t.steuer) &&
                std::any_of(t.text.cbegin(), t.text.cend(), [](QChar z) { return z.isLetter(); }))
                ohne << t;
            continue;
        }
        if (!vergeben.contains(k))
            vergeben.insert(k, t);
        else if (!derselbe(vergeben.value(k), t))
            fehler << QStringLiteral("\"%1\" und \"%2\" teilen den Buchstaben \"%3\"")
                          .arg(ohneKuerzel(vergeben.value(k).text), ohneKuerzel(t.text), QString(k));
    }
    for (const Traeger& t : ohne) {
        const QString text = ohneKuerzel(t.text).toLower();
        if (std::any_of(text.cbegin(), text.cend(),
                        [&](QChar z) { return z.isLetterOrNumber() && !vergeben.contains(z); }))
            fehler
                << QStringLiteral("%1: \"%2\" hat keinen Buchstaben").arg(wer(t.steuer), ohneKuerzel(t.text));
    }
    return fehler;
}

// The faults of the window as it shows now.
inline QStringList pruefeAnsicht(QWidget* fenster) {
    QStringList fehler;
    QList<QWidget*> alle;
    for (QWidget* w : fenster->findChildren<QWidget*>())
        if (w->window() == fenster && w->isVisible() && w->isEnabled() && istSteuerelement(w, fenster))
            alle << w;
    if (alle.isEmpty()) return fehler;

    // Names.
    for (QWidget* c : alle) {
        const QString name = ui::accessibleNameOf(c).trimmed();
        const QString wert = sichtbarerWert(c).trimmed();
        if (!std::any_of(name.cbegin(), name.cend(), [](QChar z) { return z.isLetter(); }))
            fehler << QStringLiteral("%1: kein Name, der etwas sagt (\"%2\")").arg(wer(c), name);
        else if (!wert.isEmpty() && name == wert && !nameVonAussen(c, name))
            fehler << QStringLiteral("%1: heißt wie sein Wert \"%2\"").arg(wer(c), wert);
    }
    // Two controls of one window never share a name (radio buttons of one group are one control).
    QHash<QString, QWidget*> namen;
    for (QWidget* c : alle) {
        const QString name = ui::accessibleNameOf(c).trimmed();
        if (name.isEmpty()) continue;
        QWidget* erster = namen.value(name);
        if (!erster)
            namen.insert(name, c);
        else if (gruppe(erster) != gruppe(c))
            fehler << QStringLiteral("%1 und %2 heißen beide \"%3\"").arg(wer(erster), wer(c), name);
    }

    fehler << buchstabenFehler(alle, fenster);

    // The Tab chain, from the window's first stop round to it again.
    fenster->activateWindow();
    QApplication::setActiveWindow(fenster);
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != fenster) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(fenster, &tab);
        start = QApplication::focusWidget();
    }
    if (!start || start->window() != fenster) {
        fehler << QStringLiteral("Tab erreicht kein Steuerelement");
        return fehler;
    }
    QSet<const QObject*> erreicht;
    QSet<QWidget*> festgehalten;
    QList<QWidget*> gelesen;                  // the controls in the order Tab reached them
    QList<QPair<QWidget*, QWidget*>> zurueck; // the Tabs that went back
    if (QWidget* c = besitzer(start, alle)) erreicht << gruppe(c);
    QPointer<QWidget> jetzt = start;
    QPointer<QWidget> fw = fenster;
    for (int schritt = 0; schritt < 3 * int(alle.size()) + 20; ++schritt) {
        QTest::keyClick(jetzt.data(), Qt::Key_Tab);
        if (!fw || !jetzt) return fehler << QStringLiteral("Tab schließt das Fenster");
        QWidget* danach = QApplication::focusWidget();
        if (qEnvironmentVariable("BV_TAB") == fenster->objectName())
            qInfo("Tab: %s -> %s %s", qPrintable(wer(jetzt)), danach ? qPrintable(wer(danach)) : "-",
                  danach ? qPrintable(QStringLiteral("%1,%2 %3x%4")
                                          .arg(rechteck(danach, fenster).left())
                                          .arg(rechteck(danach, fenster).top())
                                          .arg(danach->width())
                                          .arg(danach->height()))
                         : "");
        if (!danach || danach->window() != fenster) {
            fehler << QStringLiteral("Tab führt von %1 aus dem Fenster").arg(wer(jetzt));
            break;
        }
        QWidget* von = besitzer(jetzt, alle);
        if (von && besitzer(danach, alle) == von) {
            // The window's only stop may keep the focus.
            QWidget* weiter = naechsterHalt(von, fenster);
            if (!weiter || besitzer(weiter, alle) == von) break;
            if (!festgehalten.contains(von))
                fehler << QStringLiteral("%1: Tab verlässt es nicht").arg(wer(von));
            festgehalten << von;
            danach = weiter;
            danach->setFocus(Qt::TabFocusReason);
        }
        if (QWidget* c = besitzer(danach, alle)) erreicht << gruppe(c);
        if (danach == start) break;
        QWidget* nach = besitzer(danach, alle);
        if (von && !gelesen.contains(von)) gelesen << von;
        if (von && nach && nach != von && !gelesen.contains(nach) && gehtZurueck(von, nach, gelesen, fenster))
            zurueck << qMakePair(von, nach);
        jetzt = danach;
    }
    // From the end of the window round to its beginning is the one way back a Tab may go: to the control
    // that is read first (the topmost, of those the leftmost).
    for (const auto& schritt : zurueck)
        if (!gelesen.contains(schritt.second)) gelesen << schritt.second;
    QWidget* oben = nullptr;
    for (QWidget* c : gelesen)
        if (!oben || rechteck(c, fenster).top() < rechteck(oben, fenster).top()) oben = c;
    QWidget* erster = oben;
    for (QWidget* c : gelesen) {
        const QRect r = rechteck(c, fenster);
        if (r.top() < rechteck(oben, fenster).bottom() && r.left() < rechteck(erster, fenster).left())
            erster = c;
    }
    bool rundum = false;
    for (const auto& [von, nach] : zurueck) {
        if (nach == erster && !rundum) {
            rundum = true;
            continue;
        }
        fehler << QStringLiteral("Tab springt von %1 zurück nach %2").arg(wer(von), wer(nach));
    }
    for (QWidget* c : alle)
        if (!erreicht.contains(gruppe(c)) && !festgehalten.contains(c) && !nurAnzeige(c)) {
            auto* b = qobject_cast<QAbstractButton*>(c);
            if (!b || !imMenue(b, fenster))
                fehler << QStringLiteral("%1: nicht in der Tab-Folge").arg(wer(c));
        }
    return fehler;
}

// The date and time edits of the window, shown or not, that are not the program's typed fields.
inline QStringList fremdeDatumsfelder(QWidget* fenster) {
    QStringList fehler;
    for (QDateTimeEdit* e : fenster->findChildren<QDateTimeEdit*>()) {
        if (dynamic_cast<ui::TypedEntry*>(e)) continue;
        bool innen = false; // a part of one of the program's fields
        for (QWidget* p = e->parentWidget(); p && p != fenster && !innen; p = p->parentWidget())
            innen = dynamic_cast<ui::TypedEntry*>(p) != nullptr;
        if (!innen) fehler << QStringLiteral("%1: kein Datums- oder Zeitfeld des Programms").arg(wer(e));
    }
    return fehler;
}

// The faults of the window on every page of its page controls, each named once.
inline QStringList pruefeFenster(QWidget* fenster) {
    QStringList fehler = fremdeDatumsfelder(fenster) + pruefeAnsicht(fenster);
    for (QTabWidget* seiten : fenster->findChildren<QTabWidget*>()) {
        if (!seiten->isVisible() || seiten->window() != fenster) continue;
        const int vorher = seiten->currentIndex();
        for (int i = 0; i < seiten->count(); ++i) {
            if (i == vorher || !seiten->isTabEnabled(i) || !seiten->isTabVisible(i)) continue;
            seiten->setCurrentIndex(i);
            for (const QString& f : pruefeAnsicht(fenster))
                if (!fehler.contains(f)) fehler << f;
        }
        seiten->setCurrentIndex(vorher);
    }
    return fehler;
}

} // namespace tastatur
