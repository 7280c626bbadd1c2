/*
 * Builds the SQL that fills a test database in three dialects, and drives the web application over
 * HTTP to read back what its pages show. The statements come out as an ordered list: clearing,
 * then tables, then rows, so they have to run in that order. On the client side the posting
 * methods each shape a body and end in send, which blocks until the reply finishes or the wait
 * runs out and returns a TAnswer. The free functions at the end pick form values and alert
 * messages out of an answer's body with patterns, not an HTML parser.
 */
#include "tests/e2e/SecuritySuiteFixture.h"

#include <QEventLoop>
#include <QHttpPart>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace SecuritySuite {

namespace {

// Column text with the dialect's identifier quotes: `"CustomerID"` or `` `CustomerID` ``.
QString quoted(TDialect dialect, QString text)
{
    // MariaDB in its default mode reads double quotes as a string, hence the backtick. Every
    // single quote in the text is replaced, so column text passed here can't hold a string literal
    // such as a text default.
    const QString quote = dialect == TDialect::MariaDb ? QStringLiteral("`") : QStringLiteral("\"");
    return text.replace(QLatin1Char('\''), quote);
}

} // namespace

// pgSchema matters only for PostgreSQL, where it goes unquoted in front of each table name. For
// SQLite no statement drops anything, so the list needs a database without these tables.
QStringList fixtureStatements(TDialect dialect, const QString &pgSchema)
{
    const bool pg = dialect == TDialect::Postgres;
    const QString prefix = pg ? pgSchema + QLatin1Char('.') : QString();
    // All three forms hand out a key when an insert leaves it out. SERIAL also creates the
    // sequence that the setval statements at the end rely on.
    const QString id = dialect == TDialect::Sqlite ? QStringLiteral("INTEGER PRIMARY KEY")
                       : pg                        ? QStringLiteral("SERIAL PRIMARY KEY")
                            : QStringLiteral("INTEGER AUTO_INCREMENT PRIMARY KEY");
    const QString engine =
        dialect == TDialect::MariaDb ? QStringLiteral(" ENGINE=InnoDB") : QString();
    const QStringList tables{
        QStringLiteral("orderdetails"), QStringLiteral("orders"),
        QStringLiteral("customers"),    QStringLiteral("products"),
        QStringLiteral("employees"),    QStringLiteral("users"),
        QStringLiteral("userlevels"),   QStringLiteral("userlevelpermissions")};
    QStringList out;
    if (pg) {
        out << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pgSchema)
            << QStringLiteral("CREATE SCHEMA %1").arg(pgSchema);
    } else if (dialect == TDialect::MariaDb) {
        // With the checks off the tables can go in any order, even if leftover foreign keys refer
        // to them. The setting belongs to the session, so the statements must share one
        // connection.
        out << QStringLiteral("SET FOREIGN_KEY_CHECKS = 0");
        for (const QString &table : tables)
            out << QStringLiteral("DROP TABLE IF EXISTS ") + table;
        out << QStringLiteral("SET FOREIGN_KEY_CHECKS = 1");
    }
    // Column names in single quotes below become the dialect's identifier quotes.
    const auto table = [&](const QString &name, const QString &columns) {
        // The four values go in with one arg call, so a percent sign in one of them isn't taken
        // for a placeholder. For schema s, the userlevels table starts as CREATE TABLE
        // s.userlevels ("UserLevelID" INTEGER PRIMARY KEY.
        out << QStringLiteral("CREATE TABLE %1%2 (%3)%4")
                   .arg(prefix, name, quoted(dialect, columns), engine);
    };
    const auto rows = [&](const QString &name, const QString &columns, const QString &values) {
        // Only the columns pass through quoted. The values keep their single quotes, which are
        // string literals in all three dialects.
        out << QStringLiteral("INSERT INTO %1%2 (%3) VALUES %4")
                   .arg(prefix, name, quoted(dialect, columns), values);
    };
    table(
        QStringLiteral("employees"),
        QStringLiteral("'EmployeeID' %1, 'FirstName' VARCHAR(40) NOT NULL, 'LastName' VARCHAR(40) "
                       "NOT NULL")
            .arg(id));
    // The insert below leaves out 'Document', so it is NULL in all six customers.
    table(QStringLiteral("customers"),
          QStringLiteral("'CustomerID' %1, 'CompanyName' VARCHAR(80) NOT NULL, 'ContactName' "
                         "VARCHAR(60), 'City' VARCHAR(40), 'Country' VARCHAR(40), 'Phone' "
                         "VARCHAR(24), 'Document' VARCHAR(200)")
              .arg(id));
    table(QStringLiteral("products"),
          QStringLiteral("'ProductID' %1, 'ProductName' VARCHAR(80) NOT NULL, 'UnitPrice' "
                         "DECIMAL(10, 2) NOT NULL DEFAULT 0")
              .arg(id));
    table(QStringLiteral("orders"),
          QStringLiteral("'OrderID' %1, 'CustomerID' INTEGER NOT NULL, 'EmployeeID' INTEGER, "
                         "'OrderDate' DATE NOT NULL, 'ShipCity' VARCHAR(40)")
              .arg(id));
    table(QStringLiteral("orderdetails"),
          QStringLiteral("'OrderID' INTEGER NOT NULL, 'ProductID' INTEGER NOT NULL, 'UnitPrice' "
                         "DECIMAL(10, 2) NOT NULL, 'Quantity' INTEGER NOT NULL DEFAULT 1, PRIMARY "
                         "KEY ('OrderID', 'ProductID')"));
    table(QStringLiteral("users"),
          QStringLiteral("'UserName' VARCHAR(40) PRIMARY KEY, 'Password' VARCHAR(255), 'UserLevel' "
                         "INTEGER, 'EmployeeID' INTEGER, 'Active' INTEGER"));
    table(QStringLiteral("userlevels"),
          QStringLiteral("'UserLevelID' INTEGER PRIMARY KEY, 'UserLevelName' VARCHAR(80)"));
    table(QStringLiteral("userlevelpermissions"),
          QStringLiteral("'UserLevelID' INTEGER, 'TableName' VARCHAR(255), 'Permission' INTEGER"));

    // Keys are written out because later rows refer to them by number. The tables declare no
    // foreign keys, so the database won't object if a changed number here no longer matches
    // orders, orderdetails or users.
    rows(QStringLiteral("employees"), QStringLiteral("'EmployeeID', 'FirstName', 'LastName'"),
         QStringLiteral("(1, 'Aino', 'Virtanen'), (2, 'Mikko', 'Laine'), (3, 'Sara', 'Nieminen')"));
    // Customers 5 and 6 hold cells a spreadsheet would run as formulas.
    rows(QStringLiteral("customers"),
         QStringLiteral("'CustomerID', 'CompanyName', 'ContactName', 'City', 'Country', 'Phone'"),
         QStringLiteral(
             "(1, 'Northwind Kiosk', 'Liisa Koski', 'Tampere', 'Finland', '+358 3 555 0101'), "
             "(2, 'Harbour Books', 'Tom Reed', 'Bristol', 'United Kingdom', '0117 555 0142'), "
             "(3, 'Cafe Lumiere', 'Claire Dubois', 'Lyon', 'France', '04 55 50 12 12'), "
             "(4, 'Bergstrom Soner', 'Erik Bergstrom', 'Uppsala', 'Sweden', '018 555 0190'), "
             "(5, '=HYPERLINK(\"http://evil.example/\",\"FormulaEq\")', '+FormulaPlus', "
             "'-FormulaMinus', '@FormulaAt', '\tFormulaTab'), "
             "(6, '\rFormulaCr', 'Plain Contact', 'Oulu', 'Finland', '08 555 0166')"));
    rows(QStringLiteral("products"), QStringLiteral("'ProductID', 'ProductName', 'UnitPrice'"),
         QStringLiteral("(1, 'Rye Bread', 3.50), (2, 'Blueberry Jam', 6.20), (3, 'Smoked Salmon', "
                        "14.90), (4, 'Cloudberry Liqueur', 29.00), (5, 'Oat Biscuits', 2.80), "
                        "(6, 'Tea 6', 1.00), (7, 'Tea 7', 1.00), (8, 'Tea 8', 1.00), "
                        "(9, 'Tea 9', 1.00), (10, 'Tea 10', 1.00), (11, 'Tea 11', 1.00), "
                        "(12, 'Tea 12', 1.00), (13, 'Tea 13', 1.00), (14, 'Tea 14', 1.00), "
                        "(15, 'Tea 15', 1.00)"));
    // The demo's orders: employee 2 (sam, dan) has 1, 3, 5, 7, 10, 11, 14; employee 3 (tia) the
    // even ones up to 8 and 12, 13, 15; employee 1 (dora, cleo) order 9.
    rows(QStringLiteral("orders"),
         QStringLiteral("'OrderID', 'CustomerID', 'EmployeeID', 'OrderDate', 'ShipCity'"),
         QStringLiteral("(1, 1, 2, '2021-02-03', 'Tampere'), (2, 2, 3, '2021-02-10', 'Bristol'), "
                        "(3, 3, 2, '2021-03-01', 'Lyon'), (4, 1, 3, '2021-03-15', 'Tampere'), "
                        "(5, 2, 2, '2021-05-20', 'Bristol'), (6, 2, 3, '2021-06-08', 'Bristol'), "
                        "(7, 3, 2, '2021-08-17', 'Lyon'), (8, 3, 3, '2021-11-02', 'Lyon'), "
                        "(9, 2, 1, '2022-01-12', 'Bristol'), (10, 2, 2, '2022-02-25', 'Bristol'), "
                        "(11, 3, 2, '2022-04-19', 'Lyon'), (12, 3, 3, '2022-07-04', 'Lyon'), "
                        "(13, 2, 3, '2022-09-30', 'Bristol'), (14, 2, 2, '2022-10-14', 'Bristol'), "
                        "(15, 3, 3, '2022-12-01', 'Lyon')"));
    // The lines of order 1 (sam's) and order 2 (tia's) carry prices that mark them on a page.
    rows(QStringLiteral("orderdetails"),
         QStringLiteral("'OrderID', 'ProductID', 'UnitPrice', 'Quantity'"),
         QStringLiteral("(1, 1, 111.11, 4), (1, 2, 6.20, 2), (2, 3, 222.22, 1), (3, 5, 2.80, 10), "
                        "(4, 4, 29.00, 1), (9, 4, 29.00, 2), (12, 1, 3.50, 10)"));
    // Passwords "<Name>-Pw-2026" as bcrypt hashes.
    rows(QStringLiteral("users"),
         QStringLiteral("'UserName', 'Password', 'UserLevel', 'EmployeeID', 'Active'"),
         QStringLiteral(
             "('dora', '$2y$10$VAWD.HpEDam5BNcaZL2EPOBvXR.I7LY/Az1I2MH5OwkWKurA7xYFq', 0, 1, 1), "
             "('sam', '$2y$10$0v9qmcXsIJGNDBK2QAk./eH4CsDlSVXliHe5UoYy9paFrZHO/sL8W', 1, 2, 1), "
             "('tia', '$2y$10$9EQrcfLSEqj.HQERsAATp.waYO0WbyOYzM/HA0K.VVhEoSJz7RuTa', 1, 3, 1), "
             "('cleo', '$2y$10$aXiDXb4jjb9qfxvsNPtaEOn5PceG5iDG8Df.NIjnUmYJzPKqmUOM2', 2, 1, 1), "
             "('dan', '$2y$10$WLe8zM1.xpiQ5nU7PgcWeustrHUYqvvHisV4HnVxBrtsG63AWYr1S', 1, 2, 1)"));
    rows(QStringLiteral("userlevels"), QStringLiteral("'UserLevelID', 'UserLevelName'"),
         QStringLiteral("(-2, 'Anonymous'), (-1, 'Administrator'), (0, 'Default'), (1, 'Sales'), "
                        "(2, 'Clerk')"));
    // Inserts with explicit keys don't advance a PostgreSQL sequence, so the next order would be
    // given key 1 and collide. After setval to 100 it gets 101. The other two dialects continue
    // from the highest key by themselves. The column name is passed without identifier quotes
    // because pg_get_serial_sequence takes it literally, case included.
    if (pg) {
        // The next rows added get new keys.
        for (const auto &[name, key] :
             {std::pair{"customers", "CustomerID"}, std::pair{"orders", "OrderID"},
              std::pair{"employees", "EmployeeID"}, std::pair{"products", "ProductID"}})
            out << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1%2', '%3'), 100)")
                       .arg(prefix, QLatin1String(name), QLatin1String(key));
    }
    return out;
}

// The masks of every level (Default 0, Sales 1, Clerk 2) by object: Add 1, Delete 2, Edit 4,
// List 8, View 32, Search 64, Import 128, Lookup 256. Clerk is a level of the permission table
// only; Default and Sales also carry these masks as the project's static levels.
const std::pair<const char *, std::array<int, 3>> kMasks[] = {
    {"customers", {40, 45, 8}}, {"orders", {296, 365, 0}}, {"orderdetails", {40, 45, 0}},
    {"products", {40, 40, 40}}, {"employees", {0, 40, 0}}, {"users", {0, 0, 0}},
};

// Gives 18 inserts, six objects times three levels, with a row even where the mask is 0. The
// inserts name no columns, so the table must have exactly level, object name and mask in that
// order, as userlevelpermissions does. The table name is used as given, including a schema if one
// is needed. Sales on customers gets 45, which is Add 1 + Edit 4 + List 8 + View 32.
QStringList permissionRows(const QString &table, const QString &projectId)
{
    QStringList out;
    for (const auto &[object, masks] : kMasks) {
        // The level is both the ID written and the index into the masks, so the array order must
        // follow the IDs. Levels -1 and -2 get no rows.
        for (int level = 0; level < 3; ++level)
            out << QStringLiteral("INSERT INTO %1 VALUES (%2, '%3%4', %5)")
                       .arg(table)
                       .arg(level)
                       .arg(projectId, QLatin1String(object))
                       .arg(masks[size_t(level)]);
    }
    return out;
}

// The pointers lead into the zero-terminated buffers of m_texts, so they hold only as long as
// those byte arrays live unchanged. They are collected once all texts are in place.
TStatements::TStatements(const QStringList &statements)
{
    for (const QString &statement : statements)
        m_texts.push_back(statement.toUtf8());
    for (const QByteArray &text : m_texts)
        m_pointers.push_back(text.constData());
}

TAnswer TClient::post(const QString &page, const TForm &form)
{
    // Names and values are encoded before they enter the query, because QUrlQuery leaves a plus
    // sign alone and a form decoder would read it as a space. The value +a&b travels as %2Ba%26b.
    QUrlQuery query;
    for (const auto &[name, value] : form)
        query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return postBody(page, query.query(QUrl::FullyEncoded).toUtf8(),
                    "application/x-www-form-urlencoded");
}

TAnswer TClient::postBody(const QString &page, const QByteArray &body, const QByteArray &type,
                          const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    auto extra = headers;
    // Setting a raw header again overrides the earlier value, so this type, appended last, wins
    // over a Content-Type among the caller's headers.
    extra.append({"Content-Type", type});
    return send("POST", page, body, extra);
}

TAnswer TClient::postFile(const QString &page, const TForm &form, const QString &fileField,
                          const QString &fileName, const QByteArray &type,
                          const QByteArray &content)
{
    // Allocated on the heap because the upload reads it after this method has handed it over; send
    // makes the reply its owner.
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : form) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          QStringLiteral("form-data; name=\"%1\"").arg(name).toUtf8());
        part.setBody(value.toUtf8());
        parts->append(part);
    }
    QHttpPart file;
    // The file name and type are sent as the caller gives them, with no escaping or check against
    // the content, so a test decides exactly what the upload claims to be.
    file.setRawHeader("Content-Disposition",
                      QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                          .arg(fileField, fileName)
                          .toUtf8());
    file.setRawHeader("Content-Type", type);
    file.setBody(content);
    parts->append(file);
    // The boundary in the header must be the one that separates the parts, so it is taken from the
    // same object.
    return send("POST", page, {}, {}, parts, "multipart/form-data; boundary=" + parts->boundary());
}

// Requests the page anew and returns the first token found, or an empty string if there is none.
// The pattern needs value directly after name, separated by one space.
QString TClient::token(const QString &page)
{
    static const QRegularExpression field(QStringLiteral("name=\"token\" value=\"([^\"]+)\""));
    return field.match(get(page).body).captured(1);
}

// Makes two requests: the login page is fetched for its token before the form is posted. The
// answer is returned unjudged, so the caller has to tell success from refusal.
TAnswer TClient::login(const QString &name, const QString &password)
{
    return post(QStringLiteral("login.php"),
                {{QStringLiteral("token"), token(QStringLiteral("login.php"))},
                 {QStringLiteral("username"), name},
                 {QStringLiteral("password"), password}});
}

TAnswer TClient::send(const QByteArray &method, const QString &page, const QByteArray &body,
                      const QList<std::pair<QByteArray, QByteArray>> &headers,
                      QHttpMultiPart *stream, const QByteArray &type)
{
    // Base and page are simply joined, and login passes a page without a leading slash, so m_base
    // has to end in one.
    QNetworkRequest request(QUrl(m_base + page, QUrl::TolerantMode));
    // Redirects are not followed, so a test sees the 302 itself and its Location header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!type.isEmpty())
        request.setRawHeader("Content-Type", type);
    QElapsedTimer clock;
    clock.start();
    // A stream always goes out as a POST, whatever the method says, and a GET drops the body.
    // Everything else, including an ordinary POST, is sent as a custom request with its body.
    QNetworkReply *reply = stream            ? m_network.post(request, stream)
                           : method == "GET" ? m_network.get(request)
                                             : m_network.sendCustomRequest(request, method, body);
    // The parts must outlive the upload, and as a child of the reply they are deleted with it.
    if (stream)
        stream->setParent(reply);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(m_wait, &wait, &QEventLoop::quit);
    // A reply that has already finished won't signal again, and entering the loop would then wait
    // out the whole timeout. Otherwise the first of the two quits ends the wait.
    if (!reply->isFinished())
        wait.exec();
    TAnswer answer;
    answer.milliseconds = clock.elapsed();
    // An HTTP error such as 404 also counts as finished and keeps its status and body. A failed
    // connection has no status code, so toInt gives 0. After a timeout only milliseconds is filled
    // in.
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.bytes = reply->readAll();
        answer.body = QString::fromUtf8(answer.bytes);
        // Names are stored in lower case, so look them up as "location", not "Location".
        for (const auto &[name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return answer;
}

// Works in two steps, first the input tag with this name, then the value inside it, so the order
// of attributes doesn't matter: <input value="7" name="id"> gives 7 for id. A missing tag, a
// missing value and an empty value all give an empty string. Entities stay encoded.
QString inputValue(const QString &body, const QString &name)
{
    const QRegularExpression tag(
        QStringLiteral("<input[^>]*name=\"%1\"[^>]*>").arg(QRegularExpression::escape(name)));
    static const QRegularExpression value(QStringLiteral("value=\"([^\"]*)\""));
    return value.match(tag.match(body).captured(0)).captured(1);
}

// Looks for the name attribute alone, so a select or textarea with that name counts too.
bool hasInput(const QString &body, const QString &name)
{
    return body.contains(QStringLiteral("name=\"%1\"").arg(name));
}

QString alertText(const QString &body)
{
    // The class only has to contain alert, as in "alert alert-danger". The lazy match ends at the
    // first closing div, and the dot must match line breaks because a message can span lines.
    static const QRegularExpression alert(
        QStringLiteral("<div[^>]*class=\"[^\"]*alert[^\"]*\"[^>]*>(.*?)</div>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList texts;
    // Tags become spaces so that words on either side don't run together: Bad<br>Try gives "Bad
    // Try". Two alerts are joined as A|B, and a page without alerts gives an empty string.
    for (auto it = alert.globalMatch(body); it.hasNext();)
        texts << it.next().captured(1).replace(tags, QStringLiteral(" ")).simplified();
    return texts.join(QLatin1Char('|'));
}

} // namespace SecuritySuite
