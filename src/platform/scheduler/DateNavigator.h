#pragma once
// The date navigator: three months one below the other, with week numbers; a click picks a day.
#include <QDate>
#include <QWidget>

class QFont;
class QToolButton;

namespace scheduler {

// Scales a font of the views, whether it is sized in pixels or in points.
void scaleFont(QFont& f, double factor);

class DateNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DateNavigator(QWidget* parent = nullptr);
    // The first month shown and the days the view shows (highlighted).
    void setMonth(const QDate& firstOfMonth);
    QDate month() const { return m_month; }
    void setShown(const QDate& first, const QDate& last, const QDate& current);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The centre of a day's cell (tests).
    QPoint pointOf(const QDate& d) const;

signals:
    void dayClicked(const QDate& d);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRect monthRect(int i) const;
    QRect dayRect(int monthIndex, const QDate& d) const;
    QDate dayAt(const QPoint& p) const;
    int cellW() const;
    int cellH() const;

    QDate m_month;
    QDate m_first, m_last, m_current;
    QToolButton* m_prev;
    QToolButton* m_next;
};

} // namespace scheduler
