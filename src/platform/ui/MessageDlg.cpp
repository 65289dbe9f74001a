/*
 * Shows German message boxes, or answers them from a script when a testing::MessageScript is
 * alive. The public functions normalise the button set where the caller chooses it, then ask for
 * the current script; only without one does runBox() build and run a real QMessageBox. Both paths
 * resolve the default button through defaultFlag() and draw on the kButtons table, so a scripted
 * run answers with the same result values as the window. Live scripts form a chain through
 * g_currentMessage and m_previous.
 */
#include "MessageDlg.h"

#include "Hourglass.h"
#include "Modal.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Ties a flag to its modal result and its UTF-8 caption. Table order, not the numeric value of the
// flags, decides both the display order and which button counts as first.
struct ButtonDef {
    MsgButton flag;
    int result;
    const char* caption;
};

// Display order: affirmative answers first, the way-out answers last, help at the end.
const ButtonDef kButtons[] = {
    {mbOk, mrOk, "&OK"},
    {mbYes, mrYes, "&Ja"},
    {mbYesToAll, mrYesToAll, "Ja, all&e"},
    {mbNo, mrNo, "&Nein"},
    {mbNoToAll, mrNoToAll, "Ne&in, alle"},
    {mbAll, mrAll, "A&lle"},
    {mbAbort, mrAbort, "&Abbrechen"},
    {mbRetry, mrRetry, "&Wiederholen"},
    {mbIgnore, mrIgnore, "&Ignorieren"},
    {mbCancel, mrCancel, "&Abbrechen"},
    {mbClose, mrClose, "&Schließen"},
    {mbHelp, mrHelp, "&Hilfe"},
};

// Guarantees at least one known button. The mask keeps the twelve defined flags, 0x1 to 0x800, so
// a set of 0x1000 becomes 0 and then mbOk.
MsgButtons effective(MsgButtons buttons) {
    buttons &= 0xFFF;
    return buttons == 0 ? MsgButtons(mbOk) : buttons;
}

// The flag of the default button: the one asked for when it is in the set, else the first shown.
int defaultFlag(MsgButtons buttons, int wanted) {
    // Zero means no wish. For mbCancel | mbAbort with no wish the loop below returns mbAbort,
    // which stands earlier in the table although mbCancel has the lower value.
    if (wanted != 0 && (buttons & wanted) == wanted) return wanted;
    for (const ButtonDef& b : kButtons)
        if (buttons & b.flag) return b.flag;
    return mbOk;
}

QString caption(MsgType type) {
    switch (type) {
    case MsgType::Information:
        return QStringLiteral("Information");
    case MsgType::Error:
        return QStringLiteral("Fehler");
    case MsgType::Warning:
        return QStringLiteral("Warnung");
    case MsgType::Confirmation:
        return QStringLiteral("Bestätigung");
    }
    return QString();
}

QMessageBox::Icon icon(MsgType type) {
    switch (type) {
    case MsgType::Information:
        return QMessageBox::Information;
    case MsgType::Error:
        return QMessageBox::Critical;
    case MsgType::Warning:
        return QMessageBox::Warning;
    case MsgType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// An open modal window comes first, so that the box belongs to the dialog that blocks input. The
// result may be null, which leaves the box without a parent.
QWidget* ownerWindow() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

// Tabs that lead a line ("\t\t...fertig...") only push it to the right of every other line and every
// other message; the box shows the line from its first character. Tabs inside a line stay.
QString withoutLeadingTabs(const QString& text) {
    // Each line is trimmed by itself: "\t\tfertig\n\ta\tb" becomes "fertig\na\tb".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype n = 0;
        while (n < line.size() && line.at(n) == QLatin1Char('\t'))
            ++n;
        line.remove(0, n);
    }
    return lines.join(QLatin1Char('\n'));
}

int runBox(QMessageBox::Icon ic, const QString& title, const QString& text, MsgButtons buttons,
           int defaultButton, const QString& details = QString()) {
    // Declared before the box, so it notes the focus before the box takes it and gives it back
    // only after the box is destroyed.
    FocusReturn back;
    QMessageBox box(ownerWindow());
    box.setIcon(ic);
    box.setWindowTitle(title);
    // Plain text: a text with "<" from the data must not turn into markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(withoutLeadingTabs(text));
    if (!details.isEmpty()) box.setDetailedText(details);

    // The buttons are custom ones, so the answer is found by the clicked button's pointer, not by
    // the return value of exec().
    QHash<QAbstractButton*, int> results;
    QHash<int, QPushButton*> byFlag;
    for (const ButtonDef& b : kButtons) {
        if (!(buttons & b.flag)) continue;
        // Created without a parent; addButton() hands ownership to the box.
        auto* btn = new QPushButton(QString::fromUtf8(b.caption));
        // One role for all keeps our order; the platform's button-box layout would sort by role.
        box.addButton(btn, QMessageBox::ActionRole);
        results.insert(btn, b.result);
        byFlag.insert(b.flag, btn);
    }
    // Resolving again does not change a flag MessageDlg() already resolved, and it turns the 0
    // from MessageDlgWithDetails() into the first button shown.
    box.setDefaultButton(byFlag.value(defaultFlag(buttons, defaultButton)));
    // The first flag present wins, so Esc takes the least committing answer: for mbOk | mbNo it
    // gives mrNo.
    for (int flag : {int(mbCancel), int(mbNo), int(mbOk)}) {
        if (byFlag.contains(flag)) {
            box.setEscapeButton(byFlag.value(flag));
            break;
        }
    }

    // A box shown while a wait cursor is up still wants the arrow.
    const bool waiting = hourglassActive();
    // Override cursors stack, so the restore after exec() takes off one entry, the arrow, and the
    // wait cursor beneath shows again. Testing the stored flag both times keeps the two calls
    // paired.
    if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting) QGuiApplication::restoreOverrideCursor();

    // A box that ends without a clicked button counts as cancelled.
    return results.value(box.clickedButton(), mrCancel);
}

} // namespace

QString buttonCaption(MsgButton button) {
    for (const ButtonDef& b : kButtons)
        if (b.flag == button) return QString::fromUtf8(b.caption);
    return QString();
}

// Compares for equality, so a combination such as mbOk | mbNo matches no entry and gives mrNone.
int buttonResult(MsgButton button) {
    for (const ButtonDef& b : kButtons)
        if (b.flag == button) return b.result;
    return mrNone;
}

// The help context is ignored. The cast to MsgButton selects the other overload; a plain 0 would
// call this one again without end.
int MessageDlg(const QString& text, MsgType type, MsgButtons buttons, int /*helpContext*/) {
    return MessageDlg(text, type, buttons, MsgButton(0));
}

int MessageDlg(const QString& text, MsgType type, MsgButtons buttons, MsgButton defaultButton) {
    buttons = effective(buttons);
    const int def = defaultFlag(buttons, defaultButton);
    // Asked before any widget is made. The script receives the normalised set and the resolved
    // default, as the box would.
    if (auto* script = testing::MessageScript::current())
        return script->record(type, text, buttons, false, QString(), def);
    return runBox(icon(type), caption(type), text, buttons, def);
}

bool confirmDestructive(const QString& question) {
    return MessageDlg(question, MsgType::Confirmation, mbOk | mbNo, mbNo) == mrOk;
}

int MessageDlgWithDetails(const QString& text, const QString& details, MsgType type, MsgButtons buttons) {
    buttons = effective(buttons);
    // No default is passed here; record() works it out from the set.
    if (auto* script = testing::MessageScript::current())
        return script->record(type, text, buttons, false, details);
    return runBox(icon(type), caption(type), text, buttons, 0, details);
}

void info(const QString& text) {
    MessageDlg(text, MsgType::Information, mbOk);
}

void ShowMessage(const QString& text) {
    // The true marks the entry as plain, which tells it apart from an info() call with the same
    // type and buttons.
    if (auto* script = testing::MessageScript::current()) {
        script->record(MsgType::Information, text, mbOk, true, QString(), mbOk);
        return;
    }
    QString title = QGuiApplication::applicationDisplayName();
    runBox(QMessageBox::NoIcon, title, text, mbOk, mbOk);
}

} // namespace ui

namespace ui::testing {

namespace {
// Innermost live script, or null when real boxes are to be shown.
MessageScript* g_currentMessage = nullptr;
}

MessageScript::MessageScript() : m_previous(g_currentMessage) {
    g_currentMessage = this;
}

MessageScript::~MessageScript() {
    // Only the innermost script unlinks itself, so scripts must end in the reverse order of their
    // creation, as nested locals do.
    if (g_currentMessage == this) g_currentMessage = m_previous;
}

MessageScript& MessageScript::answer(int modalResult) {
    m_answers.append(modalResult);
    return *this;
}

// Refers to the live list, so later boxes and clear() change what the caller sees.
const QList<ShownMessage>& MessageScript::shown() const {
    return m_shown;
}

QStringList MessageScript::texts() const {
    QStringList out;
    for (const ShownMessage& m : m_shown)
        out << m.text;
    return out;
}

int MessageScript::pendingAnswers() const {
    return int(m_answers.size());
}

void MessageScript::clear() {
    m_shown.clear();
    m_answers.clear();
}

MessageScript* MessageScript::current() {
    return g_currentMessage;
}

int MessageScript::record(MsgType type, const QString& text, MsgButtons buttons, bool plain,
                          const QString& details, int defaultButton) {
    const int def = defaultFlag(buttons, defaultButton);
    // A queued answer is taken as it is, without a check against the buttons. With an empty queue,
    // mbYes | mbNo and no default named, def is mbYes and the answer mrYes (6).
    const int answer = m_answers.isEmpty() ? buttonResult(MsgButton(def)) : m_answers.takeFirst();
    m_shown.append(ShownMessage{type, text, buttons, answer, plain, details, def});
    return answer;
}

} // namespace ui::testing
