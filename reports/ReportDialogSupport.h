#pragma once

#include "model/KTVDatabase.h"
#include "reports/ReportWizardRules.h"

#include <QString>

#include <functional>

class QToolButton;

// What the report dialogs need of the main window: the database whose objects and fields fill
// their boxes, the bookmark pair kept around each walk, and the help viewer. Every member may
// be empty: the dialog then lists no objects and shows no help.
struct TReportWizardServices
{
    std::function<KTVDatabasePtr()> database;
    std::function<void()> setBookmark;
    std::function<void()> gotoBookmark;
    std::function<void(const QString &)> openHelpFile;
};

namespace Reports {

// Runs `walk` on the database between the bookmark pair, so the model's current object and
// field are the same afterwards; nothing happens without a database.
void walkDatabase(const TReportWizardServices &services,
                  const std::function<void(const KTVDatabase &)> &walk);
// The refusal of an input check as a message box: an error or a warning.
void showRefusal(const QString &message, MessageKind kind);
// An order button: its code (1 ascending, 2 descending), the caption of that code and its image.
void setOrderButton(QToolButton *button, int code, const QString &ascending,
                    const QString &descending);
int orderButtonCode(const QToolButton *button);

} // namespace Reports
