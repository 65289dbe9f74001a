#pragma once
// Types a text as a user does, key by key; letters beyond ASCII (umlauts) come as key events with
// their text, as the keyboard sends them.
#include <QString>
#include <QWidget>
#include <QtTest>

inline void tippe(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
