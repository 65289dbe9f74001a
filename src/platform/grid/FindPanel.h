#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTimer;

namespace grid {

// The grid's find panel: a text that narrows the shown rows, with find, clear and close buttons.
class FindPanel : public QWidget {
    Q_OBJECT
public:
    explicit FindPanel(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);     // no search
    void setInfoText(const QString& t); // grey text in the empty edit
    // Search while typing, after the delay (milliseconds); otherwise only on Enter or the find button.
    void setAutoSearch(bool on, int delayMs = 1000);
    bool autoSearch() const { return m_auto; }
    void setButtonsVisible(bool on); // find, clear and close together
    bool buttonsVisible() const { return m_buttons; }

    QLineEdit* edit() const { return m_edit; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* clearButton() const { return m_clear; }
    QToolButton* closeButton() const { return m_close; }

signals:
    void findRequested(const QString& text);
    void closeRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fire();
    QLineEdit* m_edit;
    QPushButton* m_find;
    QPushButton* m_clear;
    QToolButton* m_close;
    QTimer* m_timer;
    bool m_auto = false;
    bool m_buttons = true;
    QString m_lastFired;
};

} // namespace grid
