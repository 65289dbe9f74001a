#pragma once
// Every command runs under one guard: an error that escapes it (a data error, any other exception)
// becomes a German error box with the engine's text as detail, and the program runs on.
#include <QString>

#include <exception>
#include <functional>

namespace schutz {

// Runs `befehl`. When an exception escapes it, shows the error box for the command named `titel`
// (a menu caption; empty: an action of the window) and returns false.
bool ausfuehren(const QString& titel, const std::function<void()>& befehl);

// Shows the error box for `fehler`.
void meldeFehler(const QString& titel, std::exception_ptr fehler);

// The text of that box: German, what happened and what to do.
QString fehlerText(const QString& titel, std::exception_ptr fehler);
// Its details part: the engine's or library's own words (empty: none).
QString fehlerDetails(std::exception_ptr fehler);

} // namespace schutz
