#pragma once
// The import wizard: the file, its format (delimiter, quote, encoding, rows to skip, header row), the
// mapping of its columns to the target's fields, and a preview of the rows as they will be stored.
// What the fields are and how a value is stored the caller says; the wizard only asks.
#include "Records.h"

#include <QStringList>
#include <QWizard>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStandardItemModel;
class QTableWidget;

namespace exchange {

struct ImportSettings {
    QString path;
    TextFormat format;
    QStringList mapping; // per file column: the target field's name, or "" to leave it
};

// A field rows may fill: its column name and the name users know it by.
struct TargetField {
    QString name;
    QString title;
};

class ImportWizard : public QWizard {
    Q_OBJECT
public:
    // The file's columns mapped at first (header, header row given): field names, "" for none.
    using AutoMap = std::function<QStringList(const QStringList& header, bool headerRow)>;
    // A file row as stored, one text per file column ("" for columns left); false with a message.
    using Preview = std::function<bool(const QStringList& row, const QStringList& mapping,
                                       QStringList& stored, QString& error)>;
    // The fields are offered under their titles. Reading the file for its columns and the preview runs
    // off the window's thread, with a progress box and "Abbrechen" when it takes long.
    ImportWizard(const QList<TargetField>& targetFields, AutoMap autoMap, Preview preview,
                 QWidget* parent = nullptr);
    ImportSettings settings() const;

    QLineEdit* EditFile;
    QComboBox* ComboDelimiter;
    QComboBox* ComboQuote;
    QComboBox* ComboEncoding;
    QSpinBox* SpinSkipRows;
    QCheckBox* CheckHeaderRow;
    QPlainTextEdit* MemoRawText;
    QTableWidget* TableMapping;
    QTableWidget* TablePreview;
    QLabel* LabelError;

    // Builds the mapping page anew from the file (also when entering it).
    void loadMapping();
    void loadPreview();

protected:
    void initializePage(int id) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool validateCurrentPage() override;

private:
    TextFormat format() const;
    void loadRawText();
    QString titleOf(const QString& field) const;
    QList<TargetField> m_fields;
    QStandardItemModel* m_fieldList;
    AutoMap m_autoMap;
    Preview m_preview;
    QStringList m_header;
};

} // namespace exchange
