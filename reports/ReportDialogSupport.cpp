/*
 * Helpers shared by the report dialogs: a database walk that puts the current position back, a
 * message box for refused input, and a button that carries a sort order. The order lives in a
 * dynamic property of the button, so reading it back doesn't depend on the translated caption or
 * the icon.
 */
#include "reports/ReportDialogSupport.h"

#include "ui/qvMessageBoxDlg.h"

#include <QIcon>
#include <QScopeGuard>
#include <QToolButton>

namespace Reports {

namespace {
const char *const kOrderProperty = "orderCode";
} // namespace

void walkDatabase(const TReportWizardServices &services,
                  const std::function<void(const KTVDatabase &)> &walk)
{
    const KTVDatabasePtr database = services.database ? services.database() : nullptr;
    if (!database)
        return;
    if (services.setBookmark)
        services.setBookmark();
    // Set up only once the bookmark is taken; the guard goes back to it even if the walk throws.
    const auto restore = qScopeGuard([&services] {
        if (services.gotoBookmark)
            services.gotoBookmark();
    });
    walk(*database);
}

void showRefusal(const QString &message, MessageKind kind)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(message, kind == MessageKind::Error ? mtError : mtWarning, mbOK, 0);
}

void setOrderButton(QToolButton *button, int code, const QString &ascending,
                    const QString &descending)
{
    const bool down = code == descendingOrder;
    button->setProperty(kOrderProperty, down ? descendingOrder : ascendingOrder);
    button->setText(down ? descending : ascending);
    button->setIcon(QIcon(down ? QStringLiteral(":/icons/descending.png")
                               : QStringLiteral(":/icons/ascending.png")));
}

int orderButtonCode(const QToolButton *button)
{
    // A button never set has no such property; toInt then gives 0, which reads as ascending.
    return button->property(kOrderProperty).toInt() == descendingOrder ? descendingOrder
                                                                       : ascendingOrder;
}

} // namespace Reports
