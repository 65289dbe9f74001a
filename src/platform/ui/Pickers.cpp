#include "Pickers.h"
#include "ComponentTexts.h"
#include "EnterKey.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPushButton>

namespace ui {

namespace {

// Remembers the field's date when its calendar opens, for "Zurück".
class PopupStart : public QObject {
public:
    PopupStart(QDateTimeEdit* edit, QCalendarWidget* calendar) : QObject(calendar), m_edit(edit) {
        // The calendar sits in the field's popup window, which is what opens and closes.
        calendar->window()->installEventFilter(this);
    }
    QDateTime start;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Show) start = m_edit->dateTime();
        return false;
    }

private:
    QDateTimeEdit* m_edit;
};

} // namespace

void addDatePopupButtons(QDateTimeEdit* edit) {
    QCalendarWidget* calendar = edit->calendarWidget();
    // The buttons go under the calendar in the field's popup window, which sizes itself to both.
    QWidget* popup = calendar ? calendar->window() : nullptr;
    auto* column = popup && popup != edit->window() ? qobject_cast<QBoxLayout*>(popup->layout()) : nullptr;
    if (!column || popup->findChild<QWidget*>(QStringLiteral("DatePopupButtons"))) return;
    auto* opened = new PopupStart(edit, calendar);
    auto* bar = new QWidget(popup);
    bar->setObjectName(QStringLiteral("DatePopupButtons"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 4);
    // A click on a day of the calendar takes the date and closes the popup; the buttons do the same.
    const auto button = [&](const char* name, const char* textId, auto choice) {
        auto* b = new QPushButton(componentText(QLatin1String(textId)), bar);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, edit, [edit, calendar, choice] {
            const QDateTime value = choice();
            if (!value.isValid()) return;
            edit->setDateTime(value);
            calendar->setSelectedDate(value.date());
            calendar->window()->hide();
        });
        row->addWidget(b);
    };
    button("BtnHeute", "DateEdit.Today", [edit] { return QDateTime(QDate::currentDate(), edit->time()); });
    if (edit->displayedSections() & QDateTimeEdit::TimeSections_Mask)
        button("BtnAktuell", "DateEdit.Now", [] { return QDateTime::currentDateTime(); });
    // The fields of the pickers cannot be empty: "Zurück" returns to the date shown before.
    button("BtnZurueck", "DateEdit.Clear", [opened] { return opened->start; });
    row->addStretch();
    column->addWidget(bar);
}

void setPickerFrame(QWidget* dialog) {
    // Enter moves on field by field in every picker, whatever the setting.
    enterAlwaysMovesNext(dialog);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(dialog->sizeHint());
}

} // namespace ui
