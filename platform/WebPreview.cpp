#include "platform/WebPreview.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

namespace WebPreview {

IThemePreviewBrowser *createThemePreviewBrowser(QWidget *panel, const QString &folder)
{
    return new TWebPreviewBrowser(panel, folder);
}

bool isAllowedAddress(const QUrl &url, const QString &folder)
{
    if (url.scheme() == QLatin1String("data"))
        return true;
    if (!url.isLocalFile() || !url.host().isEmpty() || folder.isEmpty())
        return false;
    const QString inside = QDir::cleanPath(QFileInfo(url.toLocalFile()).absolutePath());
    return inside == QDir::cleanPath(QDir(folder).absolutePath());
}

namespace {

class TLocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    TLocalOnly(QObject *parent, QString folder)
        : QWebEngineUrlRequestInterceptor(parent), m_folder(std::move(folder))
    {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!isAllowedAddress(info.requestUrl(), m_folder))
            info.block(true);
    }

private:
    QString m_folder;
};

// The sample page lays itself out as a desktop page, with its sidebar, only from 768 CSS pixels
// on; narrower, the sidebar goes off screen. A view narrower than the layout width shows the
// page scaled down instead.
constexpr double kLayoutWidth = 800.0;

class TFitToWidth : public QObject
{
public:
    explicit TFitToWidth(QWebEngineView *view) : QObject(view), m_view(view)
    {
        view->installEventFilter(this);
        // A page of another address may start at the engine's own zoom.
        connect(view, &QWebEngineView::loadFinished, this, [this] { fit(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        if (m_view->width() > 0)
            m_view->setZoomFactor(qBound(0.25, m_view->width() / kLayoutWidth, 1.0));
    }

    QWebEngineView *m_view;
};

} // namespace

TWebPreviewBrowser::TWebPreviewBrowser(QWidget *parent, const QString &folder)
{
    auto *profile = new QWebEngineProfile; // no storage name: off the record
    profile->setUrlRequestInterceptor(new TLocalOnly(profile, folder));
    profile->settings()->setDefaultTextEncoding(QStringLiteral("UTF-8"));
    m_view = new QWebEngineView(parent);
    m_view->setObjectName(QStringLiteral("wbPreview"));
    // The page is the view's child and goes with it; the profile must outlive its page.
    m_view->setPage(new QWebEnginePage(profile, m_view));
    QObject::connect(m_view, &QObject::destroyed, profile, &QObject::deleteLater);
    m_view->settings()->setDefaultTextEncoding(QStringLiteral("UTF-8"));
    new TFitToWidth(m_view);
    auto *layout = qobject_cast<QBoxLayout *>(parent->layout());
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_view);
    m_view->show();
}

QUrl TWebPreviewBrowser::currentUrl() const
{
    return m_view->url();
}

void TWebPreviewBrowser::navigate(const QUrl &url)
{
    m_view->setUrl(url);
}

void TWebPreviewBrowser::reloadBypassingCache()
{
    m_view->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

} // namespace WebPreview
