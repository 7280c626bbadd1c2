// Help, the home page, the about box, the object-tree search and the character-set list.
#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/HelpWindow.h"
#include "app/MainFormCharsets.h"
#include "ui/ThemeIcons.h"
#include "ui/TreeSearches.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

void TMainFormCommands::HelpContentsItemClick()
{
    OpenHelpFile(QString());
}

void TMainFormCommands::OpenHelpFile(const QString &page)
{
    // The help is a folder of pages below the base folder; a page may name an anchor
    // ("tools.htm#package").
    const QString target = page.isEmpty() ? QStringLiteral("index.htm") : page;
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    QUrl url = QUrl::fromLocalFile(mainForm().m_baseFolder + QStringLiteral("help/") + file);
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    if (!QFileInfo::exists(url.toLocalFile())) {
        mainForm().showError(TMainForm::tr("The help page %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(url.toLocalFile())));
        return;
    }
    // The pages are shown in the program's own window: a desktop browser may refuse to start
    // (as root) without the program ever hearing of it.
    auto *window = mainForm().findChild<THelpWindow *>(QStringLiteral("HelpWindow"));
    if (!window)
        window = new THelpWindow(&mainForm());
    window->showPage(url);
}

QString TMainFormCommands::HomePageUrl()
{
    return TSettingsStore::program()
        .readString(QStringLiteral("Settings\\General"), QStringLiteral("HomePageUrl"), QString())
        .trimmed();
}

void TMainFormCommands::HelpMenuPopup()
{
    if (QAction *home = mainForm().action(QStringLiteral("dxBarBtnHPage")))
        home->setEnabled(!HomePageUrl().isEmpty());
}

void TMainFormCommands::dxBarBtnHPageClick()
{
    const QString address = HomePageUrl();
    if (!address.isEmpty())
        ShellOpen(address);
}

void TMainFormCommands::ShellOpen(const QString &target)
{
    const QUrl url = QUrl::fromUserInput(target);
    QDesktopServices::openUrl(url);
}

void TMainFormCommands::HelpAbout()
{
    mainForm().m_aboutBox->Execute(&mainForm());
}

void TMainFormCommands::SearchTreeViewTimerTimer()
{
    QTimer *search = mainForm().timer(QStringLiteral("SearchTreeViewTimer"));
    // Nothing to search: stop rather than fire for ever.
    search->stop();
    if (mainForm().tvTables->topLevelItemCount() == 0)
        return;
    const QString text = mainForm().edSearchTreeView->text();
    if (text.isEmpty())
        return;
    if (QTreeWidgetItem *found = FindTreeNodeContaining(
            mainForm().tvTables, mainForm().tvTables->topLevelItem(0), text, false))
        mainForm().tvTables->scrollToItem(found, QAbstractItemView::PositionAtTop);
}

void TMainForm::buildCharsetDropDown()
{
    m_charsetPopup = new QWidget(this, Qt::Popup);
    m_charsetPopup->setObjectName(QStringLiteral("CharsetPopup"));
    auto *layout = new QVBoxLayout(m_charsetPopup);
    layout->setContentsMargins(0, 0, 0, 0);
    QAction *dropDown = cbCharSet->addAction(QIcon(), QLineEdit::TrailingPosition);
    // The HTML page is not shown at start: its image waits for it.
    Ui::standardIconOnFirstShow(*cbCharSet, *dropDown, QStyle::SP_ArrowDown);
    dropDown->setObjectName(QStringLiteral("cbCharSetDropDown"));
    connect(dropDown, &QAction::triggered, this, [this] { guard([this] { dropDownCharsets(); }); });
    connect(m_charsetList, &TCharsetDropDown::closeRequested, this,
            [this] { guard([this] { ClosePopupForm(); }); });
}

void TMainFormCommands::dropDownCharsets()
{
    // The list lives on the hidden tab and visits the drop-down while it is open.
    mainForm().m_charsetPopup->layout()->addWidget(mainForm().m_charsetList);
    mainForm().m_charsetPopup->resize(qMax(mainForm().cbCharSet->width(), 420), 300);
    mainForm().m_charsetPopup->move(
        mainForm().cbCharSet->mapToGlobal(QPoint(0, mainForm().cbCharSet->height())));
    mainForm().m_charsetPopup->show();
    mainForm().m_charsetList->setFocus();
}

void TMainFormCommands::ClosePopupForm()
{
    mainForm().m_charsetPopup->hide();
    mainForm().tsInvisible->layout()->addWidget(mainForm().m_charsetList);
    cbCharSetPropertiesCloseUp();
}

void TMainFormCommands::cbCharSetPropertiesCloseUp()
{
    // The HTML settings page writes the project's charset when the editor's text changes.
    if (mainForm().m_charsetList->lastKey() != Qt::Key_Escape &&
        mainForm().m_charsetList->currentItem())
        mainForm().cbCharSet->setText(mainForm().m_charsetList->selectedCharset());
}
