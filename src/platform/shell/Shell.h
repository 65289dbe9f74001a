#pragma once
// Hands things to the desktop: URLs to the program registered for them, and programs started
// directly with an argument list (never through a command shell).
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace shell {

// Opens the URL with the desktop's program for its scheme (browser, mail program, dialler,
// document viewer). False for an invalid or empty URL or when the desktop refuses it.
bool openUrl(const QUrl& url);

// Opens a local file with the desktop's program for its type.
bool openFile(const QString& path);

// Starts a program detached, with exactly these arguments; no shell parses anything.
// False when the program is empty or cannot be started.
bool startProgram(const QString& program, const QStringList& arguments = {});

} // namespace shell

namespace shell::testing {

struct Started {
    QString program;
    QStringList arguments;
};

// While an instance lives, nothing is opened or started: every call is recorded and answered with
// result() (true unless set otherwise). Instances nest; the innermost one records.
class ShellRecorder {
public:
    ShellRecorder();
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    QList<QUrl> urls() const { return m_urls; }          // openUrl and openFile, in order
    QList<Started> started() const { return m_started; } // startProgram, in order
    void setResult(bool ok) { m_result = ok; }
    bool result() const { return m_result; }
    void clear();

    // Used by the shell functions.
    static ShellRecorder* current();
    bool recordUrl(const QUrl& url);
    bool recordStart(const QString& program, const QStringList& arguments);

private:
    QList<QUrl> m_urls;
    QList<Started> m_started;
    bool m_result = true;
    ShellRecorder* m_previous = nullptr;
};

} // namespace shell::testing
