#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's message, German where it is ours.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    const QString& message() const { return m_message; }
    // The engine's result code (SQLITE_BUSY, SQLITE_CONSTRAINT ...), 0 for our own checks.
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

} // namespace db
