#include "mainwindow/Filterhinweis.h"

#include "platform/db/Query.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

namespace filterhinweis {

namespace {

const QString kFilterhinweisName = QStringLiteral("StatusFilter");

// The statement without its order: sorting the hits by another column keeps the filter.
QString filterOhneSortierung(const QString& sql) {
    const qsizetype at = sql.lastIndexOf(QLatin1String("ORDER BY"), -1, Qt::CaseInsensitive);
    return (at < 0 ? sql : sql.left(at)).simplified();
}

// Watches the list while the hint shows; it ends with the hint.
class Filterwaechter : public QObject {
public:
    Filterwaechter(QLabel* hinweis, db::Query& liste) : QObject(hinweis), m_liste(&liste) {
        setObjectName(QStringLiteral("Filterwaechter"));
        m_sql = filterOhneSortierung(liste.sql());
        // A new order closes the list and opens it again on the same rows: the hint waits for the opening.
        connect(&liste, &db::DataSet::opened, this, [this] {
            if (!m_liste || filterOhneSortierung(m_liste->sql()) != m_sql) return beenden();
            if (auto* l = qobject_cast<QLabel*>(parent())) l->show();
        });
        connect(&liste, &db::DataSet::closed, this, [this] {
            if (auto* l = qobject_cast<QLabel*>(parent())) l->hide();
        });
    }

private:
    void beenden() {
        if (auto* l = qobject_cast<QLabel*>(parent())) {
            l->clear();
            l->hide();
        }
        deleteLater();
    }
    QPointer<db::Query> m_liste;
    QString m_sql;
};

} // namespace

void zeige(QMainWindow* fenster, db::Query& liste) {
    if (!fenster) return;
    QStatusBar* leiste = fenster->statusBar();
    auto* hinweis = leiste->findChild<QLabel*>(kFilterhinweisName);
    if (!hinweis) {
        hinweis = new QLabel(leiste);
        hinweis->setObjectName(kFilterhinweisName);
        // Before the count of addresses, which it qualifies.
        leiste->insertPermanentWidget(0, hinweis);
    }
    for (QObject* alt :
         hinweis->findChildren<QObject*>(QStringLiteral("Filterwaechter"), Qt::FindDirectChildrenOnly))
        delete alt;
    hinweis->setText(QStringLiteral("Liste gefiltert"));
    hinweis->show();
    new Filterwaechter(hinweis, liste);
}

QString text(const QMainWindow* fenster) {
    auto* hinweis = fenster ? fenster->findChild<QLabel*>(kFilterhinweisName) : nullptr;
    return hinweis && !hinweis->isHidden() ? hinweis->text() : QString();
}

} // namespace filterhinweis
