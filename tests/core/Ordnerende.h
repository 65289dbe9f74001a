#pragma once
// A test's temporary folder goes with its fixture, and nothing comes back into it: what closed windows
// handed to the layout writer is on disk first (a later write would make the folder anew).
#include "platform/grid/LayoutFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
// The benchmarks use the fixtures without QtTest: there a folder left behind is logged.
#if __has_include(<QTest>)
#include <QTest>
#define BV_ORDNER_PRUEFEN 1
#endif

inline void ordnerEntfernen(QTemporaryDir& tmp) {
    grid::finishLayoutWrites();
    const QString ordner = tmp.path();
    tmp.remove();
    // Whatever was still to be written is written now: the folder must stay gone.
    grid::finishLayoutWrites();
    const bool weg = !QFileInfo::exists(ordner);
#ifdef BV_ORDNER_PRUEFEN
    if (QTest::currentTestFunction()) {
        QVERIFY2(weg, qPrintable(QStringLiteral("%1 is still there after the test").arg(ordner)));
        return;
    }
#endif
    if (!weg) qWarning("%s is still there after the test", qPrintable(ordner));
}
