#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

enum class MsgType { Information, Error, Warning, Confirmation };

// Button set flags.
enum MsgButton : int {
    mbOk = 0x1,
    mbCancel = 0x2,
    mbYes = 0x4,
    mbNo = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbYesToAll = 0x100,
    mbNoToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800
};
using MsgButtons = int;

// Modal results (the classic values).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14
};

// Shows a modal German message box over the active window and returns the ModalResult of the
// button pressed. Caption by type ("Information", "Fehler", "Warnung", "Bestätigung"), icon by
// type, the text as plain text. Buttons appear in the order OK, Ja, Ja, alle, Nein, Nein, alle,
// Alle, Abbrechen (abort), Wiederholen, Ignorieren, Abbrechen (cancel), Schließen, Hilfe; the
// first of them is the default button. Esc answers Cancel, else No, else OK, whichever is in the
// set; with none of them Esc does nothing. An empty set shows OK.
int MessageDlg(const QString& text, MsgType type, MsgButtons buttons, int helpContext = 0);
// The same with another default button (Enter answers it), e.g. mbNo for a destructive question.
// A default button that is not in the set leaves the first one as default.
int MessageDlg(const QString& text, MsgType type, MsgButtons buttons, MsgButton defaultButton);
// A destructive question (OK, Nein): true only for OK; Enter and Esc answer "Nein".
bool confirmDestructive(const QString& question);

// The same box with a "Details" part holding `details` (e.g. the engine's own message), hidden until asked
// for.
int MessageDlgWithDetails(const QString& text, const QString& details, MsgType type, MsgButtons buttons);

// The common notice: an information box with OK.
void info(const QString& text);

// Plain box with the text and an OK button (no icon, application title as caption).
void ShowMessage(const QString& text);

// The German caption of one button flag, with its accelerator ("&Ja"); empty for an unknown flag.
QString buttonCaption(MsgButton button);
// The modal result a button flag answers with; mrNone for an unknown flag.
int buttonResult(MsgButton button);

} // namespace ui

namespace ui::testing {

struct ShownMessage {
    ui::MsgType type;
    QString text;
    ui::MsgButtons buttons;
    int answer;
    bool plain;        // shown by ShowMessage (type Information, buttons mbOk)
    QString details;   // the hidden details part, empty when none
    int defaultButton; // the flag of the default button (Enter)
};

// While an instance lives, no message window is shown: every MessageDlg/ShowMessage call is
// recorded and answered with the next queued answer, ShowMessage included. When the queue is
// empty the answer is the box's default button: the one the caller named, else mrOk if mbOk is
// among the buttons, else mrYes if mbYes is, else the first button's result. Instances nest; the
// innermost one records.
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    MessageScript& answer(int modalResult); // queue one answer
    const QList<ShownMessage>& shown() const;
    QStringList texts() const;  // texts of all shown messages, in order
    int pendingAnswers() const; // queued answers not used yet
    void clear();               // forgets the shown messages and the queued answers

    // Used by MessageDlg/ShowMessage.
    static MessageScript* current();
    int record(ui::MsgType type, const QString& text, ui::MsgButtons buttons, bool plain,
               const QString& details = QString(), int defaultButton = 0);

private:
    QList<ShownMessage> m_shown;
    QList<int> m_answers;
    MessageScript* m_previous = nullptr;
};

} // namespace ui::testing
