#pragma once
// The program's application object: an exception that escapes an event handler (a command outside
// the command guard, a timer, a window's own handler) becomes the same German error box as in the
// command guard, and the program runs on instead of ending without its shutdown steps.
#include <QApplication>

class Anwendung : public QApplication {
    Q_OBJECT
public:
    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;

    // Sets the C allocator up for a long session: the memory of large lists (a million keys) goes
    // back to the system when they are freed, and worker threads share one heap instead of each
    // keeping its own. Runs before the application object exists (earlier than any worker thread).
    static void richteSpeicherEin();
};
