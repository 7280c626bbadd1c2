#pragma once

// The attack suite's fixture: the demo's tables (employees, customers, products, orders,
// orderdetails) with a user table, the dynamic level tables and an upload column on customers,
// in the SQL of each database, and the HTTP client the suite drives the generated site with.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace SecuritySuite {

enum class TDialect { Sqlite, Postgres, MariaDb };

// The statements that make the fixture on `dialect`, the PostgreSQL tables in `pgSchema`.
QStringList fixtureStatements(TDialect dialect, const QString &pgSchema);

// The rows of the dynamic permission table for the project `projectId`, in `table`.
QStringList permissionRows(const QString &table, const QString &projectId);

// Statements kept alive for a span of C strings.
class TStatements
{
public:
    explicit TStatements(const QStringList &statements);
    const std::vector<const char *> &list() const { return m_pointers; }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char *> m_pointers;
};

// One answer: status (0 when there was none within the wait), body, every header by its
// lower-case name, and how long it took.
struct TAnswer
{
    int status = 0;
    QByteArray bytes;
    QString body;
    QMap<QByteArray, QByteArray> headers;
    qint64 milliseconds = 0;

    QString header(const char *name) const
    {
        return QString::fromUtf8(headers.value(QByteArray(name).toLower()));
    }
};

using TForm = QList<std::pair<QString, QString>>;

// A client of one session (its cookies kept, no redirect followed) with extra request headers.
class TClient
{
public:
    explicit TClient(QString base, int waitMs = 20000) : m_base(std::move(base)), m_wait(waitMs) {}

    TAnswer get(const QString &page) { return send("GET", page, {}, {}); }
    TAnswer post(const QString &page, const TForm &form);
    TAnswer postBody(const QString &page, const QByteArray &body, const QByteArray &type,
                     const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    // A multipart post of the form's fields and one file.
    TAnswer postFile(const QString &page, const TForm &form, const QString &fileField,
                     const QString &fileName, const QByteArray &type, const QByteArray &content);
    // The form token of `page`.
    QString token(const QString &page);
    // The login post: true when it signed in (303).
    TAnswer login(const QString &name, const QString &password);

private:
    TAnswer send(const QByteArray &method, const QString &page, const QByteArray &body,
                 const QList<std::pair<QByteArray, QByteArray>> &headers,
                 QHttpMultiPart *stream = nullptr, const QByteArray &type = {});

    QString m_base;
    int m_wait;
    QNetworkAccessManager m_network;
};

// The value of the input `name` in `body` (empty when it has none or no value).
QString inputValue(const QString &body, const QString &name);
// Whether `body` has an input named `name`.
bool hasInput(const QString &body, const QString &name);
// The text of the page's alert boxes, tags dropped.
QString alertText(const QString &body);

} // namespace SecuritySuite
