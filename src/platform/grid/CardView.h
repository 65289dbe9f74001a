#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QGridLayout;
class QHBoxLayout;

namespace grid {

class DataSetModel;
class Navigator;

// A card of the current record: a caption, groups of labelled read-only edits bound to fields by
// name, and a navigator that moves through the same cursor as the grid.
class CardView : public QWidget {
    Q_OBJECT
public:
    explicit CardView(QWidget* parent = nullptr);

    void setModel(DataSetModel* model);
    DataSetModel* model() const;

    void setCaption(const QString& caption);
    QString caption() const;
    QLabel* captionLabel() const { return m_caption; }

    // A group of fields beside the others; answers its number.
    int addGroup(const QString& title = QString());
    // A labelled read-only edit called `name` (its objectName) showing `fieldName`; group -1: the last one.
    QLineEdit* addField(const QString& name, const QString& label, const QString& fieldName, int group = -1);
    QLineEdit* edit(const QString& name) const;
    QLabel* label(const QString& name) const;
    QStringList fieldEdits() const;                                   // names of the edits in the order added
    void setFieldName(const QString& name, const QString& fieldName); // empty: the edit shows nothing
    QString fieldName(const QString& name) const;
    void setFieldLabel(const QString& name, const QString& label);
    // Shows or hides every edit bound to exactly this field name (case-sensitive), with its label.
    void setFieldVisibility(const QString& fieldName, bool visible);

    Navigator* navigator() const { return m_nav; }

public slots:
    void refresh();

private:
    struct Item {
        QString name;
        QString field;
        QLabel* label;
        QLineEdit* edit;
    };
    QPointer<DataSetModel> m_model;
    QLabel* m_caption;
    QHBoxLayout* m_groups;
    QList<QGridLayout*> m_groupLayouts;
    QList<Item> m_items;
    Navigator* m_nav;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace grid
