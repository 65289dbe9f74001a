#pragma once
// The ways a person enters a field and types into it, key by key, where the focus is.
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QtTest>

// "Tab" from the field before it, "Shift+Tab" from the one after it, "Klick" into the far end of its
// text, "Strg+A" a click and then Ctrl+A.
inline void betreteFeld(QWidget* feld, const QString& weg) {
    auto taste = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    };
    if (weg == "Tab" || weg == "Shift+Tab") {
        feld->setFocus(Qt::OtherFocusReason);
        taste(Qt::Key_Tab, weg == "Tab" ? Qt::ShiftModifier : Qt::NoModifier);
        taste(Qt::Key_Tab, weg == "Tab" ? Qt::NoModifier : Qt::ShiftModifier);
    } else {
        QLineEdit* zeile = feld->findChild<QLineEdit*>();
        QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() * 3 / 4, zeile->height() / 2));
        if (weg == "Strg+A") taste(Qt::Key_A, Qt::ControlModifier);
    }
}

// Types into whatever has the focus, as a keyboard does (ASCII only).
inline void tippeDorthin(const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
