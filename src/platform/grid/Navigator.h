#pragma once
#include "platform/db/DataSet.h"
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace grid {

// Record navigator: first, prior, next and last, and an information panel with a mask such as
// "[RecordIndex] von [RecordCount]".
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void setDataSet(db::DataSet* ds);
    db::DataSet* dataSet() const { return m_ds; }
    void setInfoMask(const QString& mask);
    QString infoText() const;
    void setButtonsVisible(bool on);
    void setInfoVisible(bool on);

    QToolButton* firstButton() const { return m_first; }
    QToolButton* priorButton() const { return m_prior; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

public slots:
    void updateState();

private:
    void move(int how);
    QPointer<db::DataSet> m_ds;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
    QLabel* m_info;
    QString m_mask;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace grid
