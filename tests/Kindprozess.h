#pragma once
// The work of a test's child process (the test program started again with arguments of its own):
// its exit code is what the work answers, or 2 with the failure on stderr when the work throws. And the
// parent's side: the child started and waited for.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <cstdio>
#include <exception>

template <typename F> int kindLauf(F&& arbeit) {
    try {
        return arbeit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

// Starts the test program again with `args` and waits for its end; `ausgabe` gets its standard output.
// The child is to end at once: the wait is only a guard against a hang, which fails the test with
// `wennHaengt`, as does an end other than with code 0.
inline void kindLaufen(const QStringList& args, QByteArray& ausgabe, const char* wennHaengt) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        QFAIL(wennHaengt);
    }
    ausgabe = p.readAllStandardOutput();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, ausgabe.constData());
}
