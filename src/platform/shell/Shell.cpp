/*
 * Opens URLs and starts detached programs through Qt, unless a recorder is alive: then the call is
 * only noted and answered with the recorder's set result. Recorders form a stack through g_current
 * and m_previous, so they have to be destroyed in the reverse order of their creation.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace shell {

bool openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty()) return false;
    // Asked after the checks above, so a refused URL is neither recorded nor answered with the
    // recorder's result.
    if (auto* rec = testing::ShellRecorder::current()) return rec->recordUrl(url);
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path) {
    if (path.isEmpty()) return false;
    return openUrl(QUrl::fromLocalFile(path));
}

bool startProgram(const QString& program, const QStringList& arguments) {
    if (program.trimmed().isEmpty()) return false;
    if (auto* rec = testing::ShellRecorder::current()) return rec->recordStart(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace shell

namespace shell::testing {

namespace {
ShellRecorder* g_current = nullptr;
}

ShellRecorder::ShellRecorder() : m_previous(g_current) {
    g_current = this;
}

ShellRecorder::~ShellRecorder() {
    if (g_current == this) g_current = m_previous;
}

void ShellRecorder::clear() {
    m_urls.clear();
    m_started.clear();
}

ShellRecorder* ShellRecorder::current() {
    return g_current;
}

bool ShellRecorder::recordUrl(const QUrl& url) {
    m_urls.append(url);
    return m_result;
}

bool ShellRecorder::recordStart(const QString& program, const QStringList& arguments) {
    m_started.append({program, arguments});
    return m_result;
}

} // namespace shell::testing
