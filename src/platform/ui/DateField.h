#pragma once
// A date field that may be empty: the program's date edit (dd.MM.yyyy, German calendar) whose empty
// state stands for "no date". Entf empties it; typing or the arrow keys in an empty field start from
// today.
#include <QDate>
#include <QDateEdit>

namespace ui {

class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The date shown, or a null date when the field is empty.
    QDate value() const;
    // A null or invalid date empties the field.
    void setValue(const QDate& d);
    bool isEmpty() const;

protected:
    void keyPressEvent(QKeyEvent* ev) override;
};

// A named empty-capable date field, shaped like newDateEdit's.
DateField* newDateField(QWidget* parent, const QString& name);

} // namespace ui
