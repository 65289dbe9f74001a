#pragma once
// The layout step: a project and the current variables and fields become
// prepared pages, one record or one table row at a time.

#include "platform/report/Definitions.h"
#include "platform/report/Pages.h"
#include "platform/report/Project.h"

#include <QFont>
#include <QHash>

#include <deque>
#include <optional>

namespace report {

QFont toQFont(const FontSpec& tdef);

class PageBuilder {
public:
    PageBuilder(const Project& project, const Definitions& variables, const Definitions& fields);

    bool pageOpen() const { return page_.has_value(); }
    // The open page as laid out so far, or nullptr.
    const PreparedPage* openPageSoFar() const { return page_ ? &*page_ : nullptr; }
    // Finished pages are handed out here, in order.
    std::optional<PreparedPage> takeFinishedPage();

    // List: begins a page whose header and footer come from the current variables.
    void openListPage();
    // List: one table row from the current fields; false when the row does not
    // fit on the open page (nothing is added then).
    bool addRow();
    // Label: the next label of the sheet; a full sheet is finished at once.
    void addLabel();
    // Card: one card page, finished at once.
    void addCard();
    // Finishes the open page, if any.
    void finishPage();
    // Starts the next label on a new sheet.
    void restartSheet();

    // The table of a list project, or nullptr.
    const ReportObject* table() const { return table_; }

private:
    void openPage();
    void addObjects(const QPointF& origin, bool skipTable);
    void addObject(const ReportObject& o, const QPointF& origin);
    QString variableText(const QString& text) const;
    QString cellText(const QString& text) const;

    const Project& project_;
    const Definitions& vars_;
    const Definitions& fields_;
    const ReportObject* table_ = nullptr;
    QFont tableFont_, headerFont_;
    double tableY_ = 0; // next row's top
    int rowsOnPage_ = 0;
    size_t opsOnLastPage_ = 0;
    int labelSlot_ = 0;
    std::optional<PreparedPage> page_;
    std::deque<PreparedPage> finished_;
};

} // namespace report
