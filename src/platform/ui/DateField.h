#pragma once
// A date field that may be empty: the program's date edit (dd.MM.yyyy, German calendar) whose empty
// state stands for "no date". A date is typed whole, as people write it ("29.02.1992", "29.2.92",
// "29021992"); the field takes it when the user leaves it, and an impossible date gets a message and
// keeps the focus. Entf empties the field; the arrow keys in an empty field start from today.
#include "platform/ui/TypedEntry.h"

#include <QDate>
#include <QDateEdit>
#include <QStringList>

namespace ui {

// What a typed text means as a date, by the program's one date rule (text::parseDate): valid is false
// for a text that is no date; an empty text is a valid empty date (null).
struct TypedDate {
    bool valid = false;
    QDate date;
};
TypedDate parseTypedDate(const QString& text, const QDate& today = QDate::currentDate());
// The message for a typed text that is no date, as the date field gives it.
QString typedDateRefusal(const QString& text);

// The parts of a typed date or time between its separators, empty parts kept ("29.2." gives three).
QStringList typedParts(const QString& text, bool (*isSeparator)(QChar));

class DateField : public TypedEdit<QDateEdit> {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The date shown, or a null date when the field is empty. While the user types, the typed text
    // when it is a date, else the date from before the typing.
    QDate value() const;
    // A null or invalid date empties the field.
    void setValue(const QDate& d);
    bool isEmpty() const;

protected:
    bool event(QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;

private:
    void beginTyping() override;
    void showTyped(const QString& text) override;
    bool takeTyped(const QString& text) override;
    void restoreBefore() override;
    QString refusal(const QString& text) const override;
    // Ends the typing and shows the empty date as the blank again.
    void dropTyping();
    // The calendar that opens from the field, with the German week and the popup's buttons.
    void prepareCalendar();
    QDate m_before;
    bool m_ignoreDateChange = false;
    bool m_calendarReady = false;
};

// A named empty-capable date field as forms and pickers show it: centred, at least 120 pixels wide.
DateField* newDateField(QWidget* parent, const QString& name);

} // namespace ui
