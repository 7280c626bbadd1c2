// Help, the home page, the about box, the object-tree search and the character-set list.
#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/MainFormCharsets.h"
#include "app/TreeSearches.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The maker's home page.
const QString kHomePage = QStringLiteral("https://varnisto.invalid/");

} // namespace

void TMainForm::HelpContentsItemClick()
{
    OpenHelpFile(QString());
}

void TMainForm::OpenHelpFile(const QString &page)
{
    // The help is a folder of pages below the base folder; a page may name an anchor
    // ("tools.htm#package").
    const QString target = page.isEmpty() ? QStringLiteral("index.htm") : page;
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    QUrl url = QUrl::fromLocalFile(m_baseFolder + QStringLiteral("help/") + file);
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    QDesktopServices::openUrl(url);
}

void TMainForm::dxBarBtnHPageClick()
{
    ShellOpen(kHomePage);
}

void TMainForm::ShellOpen(const QString &target)
{
    const QUrl url = QUrl::fromUserInput(target);
    QDesktopServices::openUrl(url);
}

void TMainForm::HelpAbout()
{
    m_aboutBox->Execute(this);
}

void TMainForm::SearchTreeViewTimerTimer()
{
    QTimer *search = timer(QStringLiteral("SearchTreeViewTimer"));
    // Nothing to search: stop rather than fire for ever.
    search->stop();
    if (tvTables->topLevelItemCount() == 0)
        return;
    const QString text = edSearchTreeView->text();
    if (text.isEmpty())
        return;
    if (QTreeWidgetItem *found = FindTreeNodeContaining(tvTables, tvTables->topLevelItem(0),
                                                        text, false))
        tvTables->scrollToItem(found, QAbstractItemView::PositionAtTop);
}

void TMainForm::buildCharsetDropDown()
{
    m_charsetPopup = new QWidget(this, Qt::Popup);
    m_charsetPopup->setObjectName(QStringLiteral("CharsetPopup"));
    auto *layout = new QVBoxLayout(m_charsetPopup);
    layout->setContentsMargins(0, 0, 0, 0);
    QAction *dropDown = cbCharSet->addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                             QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("cbCharSetDropDown"));
    connect(dropDown, &QAction::triggered, this, [this] { guard([this] { dropDownCharsets(); }); });
    connect(m_charsetList, &TCharsetDropDown::closeRequested, this,
            [this] { guard([this] { ClosePopupForm(); }); });
}

void TMainForm::dropDownCharsets()
{
    // The list lives on the hidden tab and visits the drop-down while it is open.
    m_charsetPopup->layout()->addWidget(m_charsetList);
    m_charsetPopup->resize(qMax(cbCharSet->width(), 420), 300);
    m_charsetPopup->move(cbCharSet->mapToGlobal(QPoint(0, cbCharSet->height())));
    m_charsetPopup->show();
    m_charsetList->setFocus();
}

void TMainForm::ClosePopupForm()
{
    m_charsetPopup->hide();
    tsInvisible->layout()->addWidget(m_charsetList);
    cbCharSetPropertiesCloseUp();
}

void TMainForm::cbCharSetPropertiesCloseUp()
{
    // The HTML settings page writes the project's charset when the editor's text changes.
    if (m_charsetList->lastKey() != Qt::Key_Escape && m_charsetList->currentItem())
        cbCharSet->setText(m_charsetList->selectedCharset());
}
