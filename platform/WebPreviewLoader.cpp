#include "platform/WebPreviewLoader.h"

#include "platform/WebPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

#include <memory>
#include <stdexcept>

#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt Gui's context that every later one shares with, as QtWebEngine declares it too.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace WebPreview {

namespace {

void deleteSharedContext()
{
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// QtWebEngine hands its pages to Qt through textures of the context all others share with.
// Qt::AA_ShareOpenGLContexts would make that context when the application starts, loading
// OpenGL into every start (about half its time and memory here); made just before the library
// loads, it is there before the view's window makes a context of its own. Deleted after the
// library's own clean-up has run (the post routines run last added first).
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Without OpenGL (the offscreen platform) QtWebEngine draws without a shared context.
    if (!context->create())
        return;
    qt_gl_set_global_share_context(context.release());
    qAddPostRoutine(deleteSharedContext);
}

} // namespace

void prepareApplication()
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString libraryPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(VARNISTO_WEBPREVIEW_FILE_NAME));
    if (QFileInfo::exists(beside))
        return beside;
    const QString built = QStringLiteral(VARNISTO_WEBPREVIEW_BUILD_PATH);
    return QFileInfo::exists(built) ? built : beside;
}

IThemePreviewBrowser *createBrowser(QWidget *panel, const QString &folder)
{
    return createBrowserFrom(libraryPath(), panel, folder);
}

IThemePreviewBrowser *createBrowserFrom(const QString &path, QWidget *panel, const QString &folder)
{
    shareOpenGLContexts();
    // The library stays loaded: the views it made live on after this call.
    QLibrary library(path);
    if (!library.load())
        throw std::runtime_error(library.errorString().toStdString());
    const auto create =
        reinterpret_cast<decltype(&createThemePreviewBrowser)>(library.resolve(kCreateSymbol));
    if (!create)
        throw std::runtime_error(library.errorString().toStdString());
    return create(panel, folder);
}

} // namespace WebPreview
