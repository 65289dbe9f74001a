#pragma once
// The export dialog: the file format, the file, and the columns to write.
#include "Export.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace exchange {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `name`: the table's name, the file name proposed in `folder`.
    ExportDialog(const QList<ExportColumn>& columns, const QString& name, const QString& folder,
                 QWidget* parent = nullptr);
    QString path() const;
    ExportFormat format() const;
    QStringList chosenColumns() const;

    QComboBox* ComboFormat;
    QLineEdit* EditFile;
    QListWidget* ListColumns;
    QPushButton* BtnExport;
    QPushButton* BtnCancel;

    void accept() override;

private:
    void formatChanged();
};

} // namespace exchange
