/*
 * Shows local HTML help pages in a text browser, with the path of the current file below. Both
 * showPage() and links followed inside the browser end in pageChanged(), which keeps the path and
 * the window title in step with the page.
 */
#include "app/HelpWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Varnisto Help"));
    auto *layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tbHelpPage"));
    m_browser->setOpenLinks(true);
    // Links to other schemes, such as http, go to the desktop's handler instead of loading here.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblHelpFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_file->setWordWrap(true);
    layout->addWidget(m_file);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::pageChanged);
    resize(820, 640);
}

void THelpWindow::showPage(const QUrl &page)
{
    m_browser->setSource(page);
    // Called directly as well, so the label and title do not depend on the signal having fired.
    pageChanged(m_browser->source());
    show();
    raise();
    activateWindow();
}

QUrl THelpWindow::currentPage() const
{
    return m_browser->source();
}

void THelpWindow::pageChanged(const QUrl &page)
{
    m_file->setText(tr("File: %1").arg(QDir::toNativeSeparators(page.toLocalFile())));
    // A page without a title leaves the window title as it was.
    if (!m_browser->documentTitle().isEmpty())
        setWindowTitle(m_browser->documentTitle());
}
