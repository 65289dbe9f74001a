#pragma once
// Time and date-time fields that take what is typed over them as the whole value, however the field
// was entered (Tab, Shift+Tab, a click, Ctrl+A): "15:17", "1517", "15.17", "9:5", "915", "14:45:00".
// The typed text is shown as it is typed and taken when the typing ends (Tab, Enter, a shortcut,
// leaving the field); a text that is no time ("24:00", "9:75") gets a message and keeps the focus
// for correction. No key of a typed time moves on to the next field. The arrow keys Up and Down step
// the part under the cursor; Backspace or Entf start a new entry; Esc drops the typing.
#include "platform/ui/TypedEntry.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QTime>
#include <QTimeEdit>

namespace ui {

// What a typed text means as a time; invalid when it is none (also when empty). Digits alone: one or
// two are the hours, three or four hours and minutes (915, 1517), five or six with seconds.
// Separators are ":", "." and ",". 24:00 and beyond is no time.
QTime parseTypedTime(const QString& text);

// What a typed text means in a date-time field holding `before`: a time alone keeps the date, a date
// alone ("14.5.2025") keeps the time, a date and a time apart by a blank set both. Invalid when none.
QDateTime parseTypedDateTime(const QString& text, const QDateTime& before);

class TimeField : public TypedEdit<QTimeEdit> {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    // A field that may be empty shows a blank for "no time"; emptied by Entf or Backspace and leaving.
    void setEmptyAllowed(bool on) { m_emptyAllowed = on; }
    bool emptyAllowed() const { return m_emptyAllowed; }
    // The time shown, null when the field is empty. While the user types: the typed time when it is
    // one, else the time from before.
    QTime value() const;
    // A null time empties a field that may be empty.
    void setValue(const QTime& t);
    bool isEmpty() const { return value().isNull(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;

private:
    void beginTyping() override;
    void showTyped(const QString& text) override;
    bool takeTyped(const QString& text) override;
    void restoreBefore() override;
    QString refusal(const QString& text) const override;
    void showValue(const QTime& t);
    bool m_emptyAllowed = false;
    bool m_empty = false;
    bool m_internal = false;
    QTime m_before;
};

class DateTimeField : public TypedEdit<QDateTimeEdit> {
    Q_OBJECT
public:
    explicit DateTimeField(QWidget* parent = nullptr);
    // While the user types: the typed value when it is one, else the value from before.
    QDateTime value() const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void beginTyping() override;
    void showTyped(const QString& text) override;
    bool takeTyped(const QString& text) override;
    void restoreBefore() override;
    QString refusal(const QString& text) const override;
    bool m_internal = false;
    QDateTime m_before;
};

// A named field with the given display format.
TimeField* newTimeField(QWidget* parent, const char* name, const QString& format);
DateTimeField* newDateTimeField(QWidget* parent, const char* name, const QString& format);

} // namespace ui
