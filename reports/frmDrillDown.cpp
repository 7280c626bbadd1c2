#include "reports/frmDrillDown.h"

#include "app/qvMessageBoxDlg.h"

bool TfrmDrillDown::Execute()
{
    Q_UNUSED(m_owner)
    TqvMessageBoxDlg box;
    box.MessageDlg(
        QStringLiteral("The drill-down settings are edited in a later version; the detail "
                       "report of this field stays as it is."),
        mtInformation, mbOK, 0);
    return false;
}
