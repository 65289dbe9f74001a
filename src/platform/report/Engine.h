#pragma once
// The real report job: lays projects out into prepared pages and sends them
// to a printer, a PDF file or the preview.

#include "platform/db/OffThread.h"
#include "platform/report/Definitions.h"
#include "platform/report/Job.h"
#include "platform/report/Layout.h"
#include "platform/report/PageStore.h"
#include "platform/report/Windows.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace ui {
class ProgressDialog;
}

namespace report {

class PageOutput;
class PreviewWindow;

class Engine : public Job {
public:
    Engine();
    ~Engine() override;

    // Print jobs (2048) go into this PDF file instead of a printer, unless the
    // options dialog chooses otherwise.
    void setPdfFile(const QString& path) { options_.pdfFile = path; }
    const PrintOptions& printOptions() const { return options_; }
    // The pages kept for the preview.
    const PageStore& previewPages() const { return preview_; }
    // The preview window, open from the first page on while the run lays out the rest.
    PreviewWindow* previewWindow() const;
    int pagesPrinted() const { return pagesOut_; }
    const Definitions& variables() const { return vars_; }
    const Definitions& fields() const { return fields_; }

    void setOptionString(int option, const QString& value) override;
    void setOption(int option, int value) override;
    void setCompatibility(int) override {}
    void prohibitDesignerAction(int) override {}

    void defineVariableStart() override { vars_.clear(); }
    void defineFieldStart() override { fields_.clear(); }
    void defineVariable(const QString& name, const QString& contents) override {
        vars_.define(name, contents);
    }
    void defineField(const QString& name, const QString& contents) override {
        fields_.define(name, contents);
    }
    void defineVariableExt(const QString& name, const QString& contents, int type, int) override {
        vars_.define(name, contents, type);
    }
    void defineFieldExt(const QString& name, const QString& contents, int type, int) override {
        fields_.define(name, contents, type);
    }
    int isVariableUsed(const QString& name) override { return usedVariables_.contains(name) ? 1 : 0; }
    int isFieldUsed(const QString& name) override { return usedFields_.contains(name) ? 1 : 0; }

    int printWithBoxStart(int projectType, const QString& projectPath, int optionWord, int boxStyle,
                          QWidget* window, const QString& title) override;
    int printOptionsDialog(QWidget* window, const QString& title) override;
    int printerName(QString* printer, QString* port) override;
    int printGetOption(int option) override;
    int printSetOption(int option, int value) override;
    int printCurrentPage() override;
    int printSetBoxText(const QString& text, int percent) override;
    int print() override;
    int printFields() override;
    int printFieldsEnd() override;
    int printBeginCopy() override;
    int printEnd(int pages) override;
    int previewDisplay(const QString& projectPath, const QString& title, QWidget* window) override;
    int previewDeleteFiles(const QString& projectPath, const QString& text) override;
    int selectFileDialog(QWidget* window, const QString& title, int projectType, QString* path) override;
    int designer(QWidget* window, const QString& title, int projectType, const QString& projectPath) override;

private:
    bool printing() const { return builder_ != nullptr; }
    int flushPages(); // hands finished pages to the output; kFailed when it broke
    void showEarlyPreview();
    void makeReadyPreview();
    void closePreviewWindow();

    Definitions vars_, fields_;
    QSet<QString> usedVariables_, usedFields_;
    PrintOptions options_;
    std::optional<Project> project_;
    std::unique_ptr<PageBuilder> builder_;
    int optionWord_ = kPrintToPreview;
    bool pageFullPending_ = false;
    bool failed_ = false;
    bool cancelled_ = false; // the user stopped the run
    int pageInCopy_ = 0;     // pages begun in the current copy
    int finishedInCopy_ = 0;
    int pagesOut_ = 0;
    PageStore preview_;
    QPointer<PreviewWindow> previewWindow_;
    // A preview run's window, made as the run starts and hidden until its first page is laid out: its
    // memories and the page painter's fonts are made ready meanwhile.
    QPointer<PreviewWindow> readyPreview_;
    std::unique_ptr<PageOutput> output_;
    // The progress box of a run with a box: made at the first progress step, so that it appears only when
    // the printing itself lasts, never during the options dialog.
    bool boxWanted_ = false;
    QString boxTitle_;
    std::unique_ptr<ui::ProgressDialog> box_;
    QElapsedTimer boxTimer_;
    QPointer<QWidget> window_;
    // While a preview run shows its window: its input (paging, "Abbrechen") goes through when the run
    // lets the window's thread serve events; other input waits for the run's end.
    std::optional<db::offthread::CancelControl> previewInput_;
    std::optional<db::offthread::InputGate> previewGate_;
};

} // namespace report
