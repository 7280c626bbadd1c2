// A click made while a request of the connection code waits for its answer does nothing, neither
// during the wait nor once the answer is in. The click comes in through the window system's own
// queue, as a user's does, so the test sees what the event loop really does with it.
#include "database/DatabaseError.h"
#include "database/HttpRequest.h"

#include <QApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Answers every request with a head and then a blank a tenth of a second, never ending.
class TTrickleServer
{
public:
    TTrickleServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n<?xml");
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                timer->start(100);
            });
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/varnisto.php").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
};

void clickThroughTheWindowSystem(QPushButton &button)
{
    QWindow *window = button.window()->windowHandle();
    const QPointF local = button.mapTo(button.window(), button.rect().center());
    const QPointF global = button.mapToGlobal(button.rect().center());
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class HttpWaitInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button.setText(QStringLiteral("Connect"));
        m_button.resize(120, 40);
        m_button.show();
        settle();
        QObject::connect(&m_button, &QPushButton::clicked, [this] { ++m_clicks; });
    }

    QPushButton m_button;
    int m_clicks = 0;
};

// Without this the test below proves nothing: a click sent this way does reach the button.
TEST_F(HttpWaitInput, aClickThroughTheWindowSystemReachesTheButton)
{
    clickThroughTheWindowSystem(m_button);
    settle();
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(HttpWaitInput, aClickWhileARequestWaitsDoesNothingThenOrAfter)
{
    TTrickleServer server;
    QTimer::singleShot(200, &m_button, [this] { clickThroughTheWindowSystem(m_button); });
    Database::THttpRequest request;
    request.url = server.url();
    request.post = true;
    request.body = "cmd=db";
    request.contentType = "application/x-www-form-urlencoded";
    request.timeoutMs = 1000;
    EXPECT_THROW(Database::httpRequest(request), TDatabaseError);
    EXPECT_EQ(m_clicks, 0);
    settle();
    EXPECT_EQ(m_clicks, 0) << "the click was kept and acted on once the wait was over";
}

} // namespace
