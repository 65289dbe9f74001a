#pragma once
// A time field (HH:mm or HH:mm:ss) that takes a time typed over it, as people type it: "15:17",
// "15.17", "1517", "9:5", "915", "15:17:30". Typing starts a new time when the hours or more than
// one part of the field are selected (a click into the hours, Ctrl+A); the field shows the time as
// far as it is typed and refuses a key that would make it impossible (25:00). It reports the new time
// once, when the typing ends (Tab, Enter, leaving the field), never a time half typed. A click into
// the minutes or seconds edits that part alone. Tab leaves the field instead of walking its parts.
#include <QTime>
#include <QTimeEdit>

namespace scheduler {

// What a typed text means as a time; invalid when it is none (also when empty). Digits alone: one or
// two are the hours, three or four hours and minutes (915, 1517), five or six with seconds.
QTime parseTypedTime(const QString& text);

class TimeField : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    // Ends a typing under way: the typed time becomes the field's time and is reported.
    void commitTyped();
    bool isTyping() const { return m_typing; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void display(const QTime& t);
    bool m_typing = false;
    QString m_typed;
    QTime m_before;
    QDateTimeEdit::Section m_lastDigitSection = QDateTimeEdit::NoSection;
};

// A named field with the given display format.
TimeField* newTimeField(QWidget* parent, const char* name, const QString& format);

} // namespace scheduler
