#pragma once

// What every share of the main window needs to declare its members: the model's interfaces,
// the message types, the connection types and the classes the members point to.
#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"
#include "model/KTVOtherFiles.h"
#include "model/KTVRelationship.h"
#include "model/KTVMenus.h"
#include "model/KTVLanguage.h"
#include "model/KTVError.h"
#include "ui/MessageService.h"
#include "database/ConnectionInfo.h"
#include "database/ConnectionStrings.h"
#include "database/DbTypes.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QPushButton;
class QToolButton;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMainFormWorker;
class TfrmCheckList;
class TZkCustomAboutDialog;
class TCharsetDropDown;
class TqvMessageBoxDlg;
class TWebColordlg;
namespace theme {
class TXMLThemeType;
}

// The main window. Its members are grouped by subsystem; each subsystem's folder defines its
class TMainForm;

// The base of each subsystem's share of TMainForm. A share declares its members and handlers,
// which stay reachable as the window's own (form.tlFields); what belongs to the frame or to
// another share it reaches through mainForm(), the window itself.
template<class Part>
class TMainFormPart
{
protected:
    TMainForm &mainForm();
    const TMainForm &mainForm() const;
};
