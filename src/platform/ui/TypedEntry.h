#pragma once
// The typing shared by the date and time fields: what is typed over a field is its whole value,
// however the field was entered (Tab, Shift+Tab, a click, Ctrl+A, a paste). The typed text stands in
// the field (as its special value text) until it is taken: by Tab, Enter, a shortcut, a click
// elsewhere in the window, a press of any of the window's buttons (however it is pressed: a click, a
// screen reader's press, click()) or leaving the field. A text that is no value gets a message, keeps
// the focus for correction and stops the press. The first Esc drops the typing (or the refused text)
// and puts the value from before back; the window stays open, and the next Esc does what Esc does there.
#include <QDateTimeEdit>
#include <QKeyEvent>

class QAbstractButton;
class QLineEdit;

namespace ui {

class TypedEntry {
public:
    bool isTyping() const { return m_typing; }
    // Ends a typing under way: the typed value becomes the field's value and is reported once. A text
    // that is no value shows a message, keeps the text for correction and answers false; with
    // `refuseLater` the message shows once the caller has returned.
    bool commitTyped(bool refuseLater = false);

protected:
    // `chars` are the characters a value holds besides the digits 0 to 9; longer texts are not typed.
    TypedEntry(QDateTimeEdit* edit, QLineEdit* line, QString chars, int maxLength);
    virtual ~TypedEntry();

    virtual void beginTyping() = 0;                  // keeps the value from before
    virtual void showTyped(const QString& text) = 0; // the field shows the typed text
    virtual bool takeTyped(const QString& text) = 0; // false: the text is no value
    virtual void restoreBefore() = 0;                // the value from before, without a report
    virtual QString refusal(const QString& text) const = 0;
    void dropTyped(); // a cancel: the value from before, the typing gone

    // The widget's events, handed on; true: handled, the widget does nothing more with it.
    bool typedKey(QKeyEvent* e);
    bool typedShortcutOverride(QKeyEvent* e);
    bool typedTab(QKeyEvent* e);
    void typedFocusOut(QFocusEvent* e);
    bool typedFilter(QObject* watched, QEvent* e);
    // A button of the window pressed while typing: the typed value first; a refused text stops the press.
    void typedPress(QAbstractButton* b);
    // Backspace or Entf (`key`) on `text` as the line shows it: the selection or the character at the
    // cursor goes, and the rest is the typed text.
    void eraseTyped(QString text, int key);
    void endTyping();
    QString typedText() const { return m_typed; }

private:
    bool typeable(QChar c) const;
    void insert(const QString& s);
    void setTyped(const QString& text, int cursor);
    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    QString m_chars;
    int m_maxLength;
    bool m_typing = false;
    QString m_typed;
    bool m_eatNextPress = false;
    QList<QMetaObject::Connection> m_pressHooks;
};

// A date or time edit whose events go through the typing first.
template <class Edit> class TypedEdit : public Edit, public TypedEntry {
protected:
    TypedEdit(QWidget* parent, const QString& chars, int maxLength)
        : Edit(parent), TypedEntry(this, this->lineEdit(), chars, maxLength) {}

    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && typedShortcutOverride(static_cast<QKeyEvent*>(e)))
            return true;
        if (e->type() == QEvent::KeyPress && typedTab(static_cast<QKeyEvent*>(e))) return true;
        return Edit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!typedKey(e)) Edit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        typedFocusOut(e);
        Edit::focusOutEvent(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        return typedFilter(watched, e) || Edit::eventFilter(watched, e);
    }
};

} // namespace ui
