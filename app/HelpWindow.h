#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QTextBrowser;

// The program's own help window: the help pages are plain HTML files, shown here so that Help
// works where no desktop browser can be started (a session as root, a machine without one).
// The page's file is named under the page, to be opened elsewhere by hand.
class THelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows the page (a local file, with an optional fragment naming an anchor).
    void showPage(const QUrl &page);
    QUrl currentPage() const;

private:
    void pageChanged(const QUrl &page);

    QTextBrowser *m_browser = nullptr;
    QLabel *m_file = nullptr;
};
