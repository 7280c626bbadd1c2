/*
 * Runs SQL through a web script by posting JSON and presents the answers through Qt's driver and
 * result classes. Opening parses the connect options, probes the address for the banner and sends
 * a ping; after that, queries, table lists and committed batches go through send(), which adds the
 * stored connection data and turns a failed answer into TDatabaseError. The Qt overrides catch
 * that error and give a QSqlError or an empty result instead. A result holds its rows in memory,
 * while statements run between begin and commit wait in the driver's batch.
 */
#include "database/TunnelDriver.h"

#include "database/DatabaseError.h"
#include "database/HttpRequest.h"
#include "database/HttpTunnel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include <mutex>

namespace Database {

namespace {

// Compared with the whole trimmed reply, so a page that merely contains this text, or ends in
// another number, does not count as the tunnel.
const QByteArray kBanner = "Varnisto HttpTunnel 1";

// One request to the tunnel with the project's access key; a refused key throws.
THttpReply tunnelRequest(THttpRequest request)
{
    addScriptKey(request);
    THttpReply reply = httpRequest(request);
    // Tested here because both the banner probe and send() pass through this function, so a
    // refused key gives the same message from either.
    if (reply.status == kScriptKeyRefusedStatus)
        throw TDatabaseError(scriptKeyRefusedText(request.url));
    return reply;
}

// Turns one bound value into an entry of the params array; variantOf() is its counterpart for
// answers.
QJsonValue jsonOf(const QVariant &value)
{
    // Comes before the type switch, so a null QVariant that carries a type, such as a null Int, is
    // sent as JSON null and not as 0.
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        // JSON strings cannot hold arbitrary bytes. The wrapping object also tells bytes from
        // ordinary text, and variantOf() unwraps the same shape.
        return QJsonObject{{"base64", QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        // Types not named above, such as QString and QTime, go as their text form.
        return value.toString();
    }
}

// Chooses the Qt type for a column from the type name in the answer, ignoring case. The lists mix
// names from several databases, as one driver serves them all. A name found in none of them, a
// date type for instance, is read as text.
QMetaType::Type typeOf(const QString &nativeType)
{
    const QString t = nativeType.toLower();
    static const QStringList integers = {"long", "longlong", "tiny", "short", "int24",  "int2",
                                         "int4", "int8",     "oid",  "year",  "integer"};
    static const QStringList reals = {"double",     "float",   "float4", "float8",
                                      "newdecimal", "decimal", "numeric"};
    if (integers.contains(t))
        return QMetaType::LongLong;
    if (reals.contains(t))
        return QMetaType::Double;
    if (t == QLatin1String("bool"))
        return QMetaType::Bool;
    if (t == QLatin1String("bytea") || t == QLatin1String("blob"))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

// The kind of JSON value decides first; the column's type settles only what JSON leaves open: the
// type of a null, whole number or real, and text or bytes.
QVariant variantOf(const QJsonValue &value, QMetaType::Type type)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Keeps the column's type on the null, so the value is null yet still tells its type.
        return QVariant(QMetaType(type));
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has a single kind of number. A 3 in an int4 column comes back as qint64 3, in a
        // float8 column as the double 3.0; a 2.5 stays a double in either.
        if (type != QMetaType::Double && number == double(qint64(number)))
            return QVariant(qint64(number));
        return number;
    }
    case QJsonValue::Object:
        return QByteArray::fromBase64(value.toObject().value("base64").toString().toLatin1());
    default:
        // Bytes may also arrive as a plain string; the column's type then asks for a byte array.
        // Strings in other columns stay text, so "12.50" in a decimal column keeps its digits as
        // written.
        if (type == QMetaType::QByteArray)
            return value.toString().toUtf8();
        return value.toString();
    }
}

// A statement that gives rows; such a statement cannot wait in a batch for the commit.
bool givesRows(const QString &sql)
{
    // Only the first word counts, after any opening parentheses: "((SELECT 1))" matches, while
    // "INSERT INTO t SELECT 1" does not. The word boundary keeps longer words that begin alike
    // from matching.
    static const QRegularExpression rowsFirst(
        QStringLiteral("^\\s*(\\(\\s*)*(select|with|show|values|explain|describe)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return rowsFirst.match(sql).hasMatch();
}

// The driver object holds no database session. It keeps the connection data, which goes out with
// each send(), and the statements of a transaction begun but not yet committed.
class TTunnelDriver : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature feature) const override
    {
        // NamedPlaceholders falls to the default, so Qt itself rewrites ":id" to "?" before
        // prepare() sees the statement. LastInsertId is likewise reported as missing.
        switch (feature) {
        case Transactions:
        case QuerySize:
        case PreparedQueries:
        case PositionalPlaceholders:
        case Unicode:
        case LowPrecisionNumbers:
        case BLOB:
            return true;
        default:
            return false;
        }
    }

    bool open(const QString &db, const QString &user, const QString &password, const QString &host,
              int port, const QString &options) override
    {
        // The port travels as text: 3306 becomes "3306", while 0 or Qt's default of -1 becomes an
        // empty string.
        m_connection = QJsonObject{{"host", host},
                                   {"port", port > 0 ? QString::number(port) : QString()},
                                   {"user", user},
                                   {"password", password},
                                   {"database", db}};
        QString schema;
        // Splitting comes before decoding: a ";" inside a value is still "%3B" here and cannot cut
        // the value in two. This reads the form tunnelConnectOptions() writes.
        for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString name = item.left(equals).trimmed();
            const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toLatin1());
            if (name == QLatin1String("url"))
                m_url = value;
            else if (name == QLatin1String("kind"))
                m_kind = value;
            else if (name == QLatin1String("schema"))
                schema = value;
        }
        m_connection.insert("kind", m_kind);
        m_connection.insert("schema", schema);
        try {
            // The probe comes before the ping because send() posts the user and password; an
            // address that does not show the banner never gets that far.
            if (!isVarnistoTunnel(m_url))
                throw TDatabaseError(
                    QStringLiteral("%1 does not answer as the Varnisto HTTP tunnel "
                                   "(varnisto-tunnel.php); a connection script cannot be read "
                                   "as a schema.")
                        .arg(QUrl(m_url).adjusted(QUrl::RemoveQuery).toString()));
            // The ping carries the connection data, so an error the script reports for it becomes
            // the error of opening.
            const QJsonObject answer = send(QJsonObject{{"action", "ping"}});
            m_serverVersion = answer.value("serverVersion").toString();
        } catch (const TDatabaseError &failure) {
            setLastError(QSqlError(failure.message(), {}, QSqlError::ConnectionError));
            setOpenError(true);
            return false;
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }

    // Sends nothing. Statements still waiting for a commit are dropped.
    void close() override
    {
        m_batch = {};
        m_inBatch = false;
        setOpen(false);
        setOpenError(false);
    }

    QSqlResult *createResult() const override;

    // Doubles any quote character inside the name, so a"b becomes "a""b". A name already in quotes
    // is returned as it is, which makes a second call harmless. A dotted name is quoted as one
    // identifier, not split at the dot.
    QString escapeIdentifier(const QString &identifier, IdentifierType) const override
    {
        const QString quote =
            m_kind == QLatin1String("mysql") ? QStringLiteral("`") : QStringLiteral("\"");
        if (isQuoted(identifier, quote))
            return identifier;
        QString inner = identifier;
        inner.replace(quote, quote + quote);
        return quote + inner + quote;
    }

    bool isIdentifierEscaped(const QString &identifier, IdentifierType) const override
    {
        return isQuoted(identifier, m_kind == QLatin1String("mysql") ? QStringLiteral("`")
                                                                     : QStringLiteral("\""));
    }

    // An entry counts as a table unless its type is "VIEW". Asking for system tables alone gives
    // an empty list, and so does a failed request, which also sets the last error.
    QStringList tables(QSql::TableType type) const override
    {
        QStringList names;
        try {
            const QJsonObject answer = send(QJsonObject{{"action", "tables"}});
            for (const QJsonValue &entry : answer.value("tables").toArray()) {
                const QJsonObject table = entry.toObject();
                const bool view = table.value("type").toString() == QLatin1String("VIEW");
                if ((view && (type & QSql::Views)) || (!view && (type & QSql::Tables)))
                    names.append(table.value("name").toString());
            }
        } catch (const TDatabaseError &failure) {
            // setLastError() is not const, but Qt declares this method const.
            const_cast<TTunnelDriver *>(this)->setLastError(
                QSqlError(failure.message(), {}, QSqlError::StatementError));
        }
        return names;
    }

    // Asks for a result with no rows, since the column descriptions are all that is needed. It
    // calls query() directly, so it runs at once even inside a transaction and does not see
    // statements still in the batch. A failure gives an empty record and leaves the last error
    // alone.
    QSqlRecord record(const QString &table) const override
    {
        try {
            const QJsonObject answer =
                query(QStringLiteral("SELECT * FROM ") + escapeIdentifier(table, TableName) +
                          QStringLiteral(" WHERE 1=0"),
                      {});
            return recordOf(answer.value("columns").toArray(), table);
        } catch (const TDatabaseError &) {
            return {};
        }
    }

    QSqlIndex primaryIndex(const QString &table) const override
    {
        // Each value is an SQL expression for the session's current schema, so it is joined into
        // the statement; a bound parameter would be compared as plain text.
        const QString schema = m_kind == QLatin1String("mysql")
                                   ? QStringLiteral("DATABASE()")
                                   : QStringLiteral("current_schema()");
        QSqlIndex index(table, QStringLiteral("PRIMARY"));
        try {
            // The ordering keeps the columns of a composite key in key order. The table name is
            // bound without its quotes, because information_schema stores bare names.
            const QJsonObject answer = query(
                QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c "
                               "JOIN information_schema.key_column_usage k ON k.constraint_name = "
                               "c.constraint_name AND k.table_schema = c.table_schema AND "
                               "k.table_name = c.table_name WHERE c.constraint_type = 'PRIMARY "
                               "KEY' AND c.table_name = ? AND c.table_schema = ") +
                    schema + QStringLiteral(" ORDER BY k.ordinal_position"),
                QJsonArray{stripQuotes(table)});
            for (const QJsonValue &row : answer.value("rows").toArray())
                index.append(QSqlField(row.toArray().at(0).toString(),
                                       QMetaType(QMetaType::QString), table));
        } catch (const TDatabaseError &) {
        }
        // After a failed request this index has a name but no fields, the same as for a table
        // without a primary key.
        return index;
    }

    // Purely local: the server hears of the transaction only at commit. A second begin inside an
    // open one is refused, which keeps the first batch intact.
    bool beginTransaction() override
    {
        if (m_inBatch)
            return false;
        m_inBatch = true;
        m_batch = {};
        return true;
    }

    bool commitTransaction() override
    {
        if (!m_inBatch)
            return false;
        // The batch is emptied and closed before the request, so a failed commit leaves nothing
        // behind for the next transaction. A rollbackTransaction() after such a failure returns
        // false, as no batch is open any more.
        const QJsonArray statements = std::exchange(m_batch, {});
        m_inBatch = false;
        try {
            send(QJsonObject{{"action", "batch"}, {"statements", statements}});
        } catch (const TDatabaseError &failure) {
            setLastError(QSqlError(failure.message(), {}, QSqlError::TransactionError));
            return false;
        }
        return true;
    }

    // Forgetting the queued statements is enough, since none of them has been sent.
    bool rollbackTransaction() override
    {
        if (!m_inBatch)
            return false;
        m_batch = {};
        m_inBatch = false;
        return true;
    }

    QVariant handle() const override { return {}; }

    // One statement now; throws TDatabaseError with the script's or the transfer's message.
    QJsonObject query(const QString &sql, const QJsonArray &params) const
    {
        return send(QJsonObject{{"action", "query"}, {"sql", sql}, {"params", params}});
    }

    bool inBatch() const { return m_inBatch; }
    // Does not check for an open transaction itself; the result's run() asks inBatch() first. An
    // error in a queued statement shows up only at commit.
    void queue(const QString &sql, const QJsonArray &params)
    {
        m_batch.append(QJsonObject{{"sql", sql}, {"params", params}});
    }

    // Static, so that results can build their record from an answer without a table name.
    static QSqlRecord recordOf(const QJsonArray &columns, const QString &table = {})
    {
        QSqlRecord record;
        for (const QJsonValue &entry : columns) {
            const QJsonObject column = entry.toObject();
            QSqlField field(column.value("name").toString(),
                            QMetaType(typeOf(column.value("nativeType").toString())), table);
            // A missing size or precision becomes -1, which Qt reads as unknown.
            field.setLength(column.value("size").toInt(-1));
            field.setPrecision(column.value("precision").toInt(-1));
            record.append(field);
        }
        return record;
    }

private:
    static bool isQuoted(const QString &identifier, const QString &quote)
    {
        // The length test matters for a name that is a single quote character: it both starts and
        // ends with the quote but encloses nothing.
        return identifier.size() >= 2 && identifier.startsWith(quote) && identifier.endsWith(quote);
    }

    // Undoes escapeIdentifier(): "a""b" in quotes becomes a"b, and an unquoted name passes through
    // unchanged.
    QString stripQuotes(const QString &identifier) const
    {
        const QString quote =
            m_kind == QLatin1String("mysql") ? QStringLiteral("`") : QStringLiteral("\"");
        if (!isQuoted(identifier, quote))
            return identifier;
        return identifier.mid(1, identifier.size() - 2).replace(quote + quote, quote);
    }

    // Takes the request by value, so the connection data is added to a copy. Apart from the
    // refused key, the HTTP status is not looked at: the body decides. A page that is not a JSON
    // object throws the unreadable-answer error, and an object without a true "ok" throws the
    // script's own message.
    QJsonObject send(QJsonObject request) const
    {
        request.insert("connection", m_connection);
        THttpRequest http;
        http.url = m_url;
        http.post = true;
        http.contentType = "application/json";
        http.body = QJsonDocument(request).toJson(QJsonDocument::Compact);
        const THttpReply reply = tunnelRequest(http);
        QJsonParseError error{};
        const QJsonDocument answer = QJsonDocument::fromJson(reply.body, &error);
        if (error.error != QJsonParseError::NoError || !answer.isObject())
            throw TDatabaseError(QStringLiteral("The tunnel at %1 gave no readable answer.")
                                     .arg(QUrl(m_url).adjusted(QUrl::RemoveQuery).toString()));
        const QJsonObject object = answer.object();
        // A missing "ok" reads as false, and an "error" that is not a string falls back to the
        // fixed text.
        if (!object.value("ok").toBool())
            throw TDatabaseError(
                object.value("error").toString(QStringLiteral("The tunnel failed.")));
        return object;
    }

    QString m_url;
    // "mysql" selects backquotes and DATABASE(); any other value selects double quotes and
    // current_schema().
    QString m_kind;
    QString m_serverVersion;
    QJsonObject m_connection;
    bool m_inBatch = false;
    // Filled only while m_inBatch is true; begin, commit, rollback and close each reset it.
    QJsonArray m_batch;
};

// Holds the complete answer of one statement, so moving through the rows only changes an index and
// sends no request.
class TTunnelResult : public QSqlResult
{
public:
    explicit TTunnelResult(const TTunnelDriver *driver) : QSqlResult(driver) {}

protected:
    QVariant data(int i) override
    {
        if (at() < 0 || at() >= m_rows.size() || i < 0 || i >= m_types.size())
            return {};
        // A row shorter than the column list yields an undefined value here, which variantOf()
        // turns into a typed null.
        return variantOf(m_rows.at(at()).toArray().at(i), m_types.at(i));
    }

    bool isNull(int i) override
    {
        // With no current row, every column counts as null.
        if (at() < 0 || at() >= m_rows.size())
            return true;
        const QJsonValue value = m_rows.at(at()).toArray().at(i);
        return value.isNull() || value.isUndefined();
    }

    // The path of a statement executed directly, without bound values.
    bool reset(const QString &sql) override { return run(sql, {}); }

    // Only stores the text. A syntax error therefore appears at exec(), or at commit inside a
    // transaction.
    bool prepare(const QString &sql) override
    {
        m_sql = sql;
        return true;
    }

    bool exec() override
    {
        QJsonArray params;
        // The list's order is the order of the "?" marks, the only link between values and places.
        for (const QVariant &value : boundValues())
            params.append(jsonOf(value));
        return run(m_sql, params);
    }

    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for index -1, which fetch() refuses.
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return isSelect() ? int(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override { return m_record; }

private:
    // driver() returns a const pointer to the base class, while queue() changes the driver. The
    // downcast holds because the constructor accepts only a TTunnelDriver.
    TTunnelDriver *tunnel() const
    {
        return const_cast<TTunnelDriver *>(static_cast<const TTunnelDriver *>(driver()));
    }

    bool run(const QString &sql, const QJsonArray &params)
    {
        // Clears the previous answer first, so a statement that is refused or fails leaves no old
        // rows, columns or counts to read.
        m_rows = {};
        m_types.clear();
        m_record = {};
        m_rowsAffected = -1;
        setAt(QSql::BeforeFirstRow);
        setActive(false);
        if (tunnel()->inBatch()) {
            if (givesRows(sql)) {
                setLastError(QSqlError(QStringLiteral("A statement that returns rows cannot run "
                                                      "inside a transaction through the tunnel."),
                                       {}, QSqlError::StatementError));
                return false;
            }
            // Success here means only that the statement is queued. The affected row count stays
            // -1, as it is not known before the commit.
            tunnel()->queue(sql, params);
            setSelect(false);
            setActive(true);
            return true;
        }
        try {
            const QJsonObject answer = tunnel()->query(sql, params);
            const QJsonArray columns = answer.value("columns").toArray();
            m_record = TTunnelDriver::recordOf(columns);
            for (const QJsonValue &column : columns)
                m_types.append(typeOf(column.toObject().value("nativeType").toString()));
            m_rows = answer.value("rows").toArray();
            m_rowsAffected = answer.value("rowsAffected").toInt(-1);
            // The columns decide, not the rows: a SELECT that finds nothing is still a select,
            // with size 0 rather than -1.
            setSelect(!columns.isEmpty());
        } catch (const TDatabaseError &failure) {
            setLastError(QSqlError(failure.message(), {}, QSqlError::StatementError));
            return false;
        }
        setActive(true);
        return true;
    }

    QString m_sql;
    QJsonArray m_rows;
    QList<QMetaType::Type> m_types;
    QSqlRecord m_record;
    int m_rowsAffected = -1;
};

// Defined after both classes because it needs the complete TTunnelResult.
QSqlResult *TTunnelDriver::createResult() const
{
    return new TTunnelResult(this);
}

} // namespace

void registerTunnelDriver()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt takes ownership of the creator object.
        QSqlDatabase::registerSqlDriver(QLatin1String(kTunnelDriverName),
                                        new QSqlDriverCreator<TTunnelDriver>);
    });
}

QString tunnelConnectOptions(const QString &url, const QString &kind, const QString &schema)
{
    // Each value percent-encoded, so that no value can hold the ";" between them.
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // A schema named "a;b" is written as "a%3Bb", which open() splits off whole and decodes again.
    return QStringLiteral("url=") + encoded(url) + QStringLiteral(";kind=") + encoded(kind) +
           QStringLiteral(";schema=") + encoded(schema);
}

bool isVarnistoTunnel(const QString &url)
{
    THttpRequest request;
    request.url = url;
    request.maxBytes = 64 * 1024;
    const THttpReply reply = tunnelRequest(request);
    // An error status fails even with the right body. Trimming allows for a line break after the
    // banner.
    return reply.status < 400 && reply.body.trimmed() == kBanner;
}

} // namespace Database
