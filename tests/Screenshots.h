#pragma once
// Pictures of windows for a person to look at. They are saved only when BV_SCREENSHOTS names a folder
// (`BV_SCREENSHOTS=/tmp/bilder ctest -L screenshots`); a normal run writes no file.
#include <QDir>
#include <QFile>
#include <QWidget>

namespace screenshots {

inline QString folder() {
    return qEnvironmentVariable("BV_SCREENSHOTS");
}

inline bool wanted() {
    return !folder().isEmpty();
}

// Saves the widget as <name>.png; true when saved or not wanted.
inline bool save(QWidget* w, const QString& name) {
    const QString dir = folder();
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    return w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Copies a file the test wrote (a PDF) into the folder under the given name.
inline void keep(const QString& file, const QString& name) {
    const QString dir = folder();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile::remove(QDir(dir).filePath(name));
    QFile::copy(file, QDir(dir).filePath(name));
}

} // namespace screenshots
