/*
 * Turns a numbered action and the Database tab's values into a form-encoded request, posts it, and
 * sorts the XML reply into an outcome. runScript drives the path: scriptRequestText builds the
 * body, httpRequest sends it, and readScriptReply checks the reply in a fixed order of parsing,
 * version and error text before it reads the part that belongs to the action. No state is kept
 * between calls. Failures come back as a TScriptResult whose outcome is still Failed, including a
 * TDatabaseError thrown on the way.
 */
#include "database/ConnectionScript.h"

#include "core/UrlEncoding.h"
#include "database/DatabaseError.h"
#include "database/HttpRequest.h"
#include "database/HttpTunnel.h"
#include "database/VarnistoXml.h"

#include <QRandomGenerator>

namespace Database {

namespace {

QString enc(const QString &value)
{
    return UrlEncodeParam(value);
}

// A port that does not parse gives way to the default of the label: for MySQL, " 3307 " gives
// "3307", while an empty box or "abc" gives "3306". A label other than these two gives an empty
// text even when a port was typed.
QString portText(const QString &label, const QString &port)
{
    int fallback = 0;
    if (label == QLatin1String("MySQL"))
        fallback = 3306;
    else if (label == QLatin1String("PostgreSQL"))
        fallback = 5432;
    else
        return {};
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    return QString::number(ok ? number : fallback);
}

// Leaves the whole parameter out when the database box is blank, whereas the actions that run SQL
// send "&db=" even with an empty value.
QString optionalDb(const TScriptValues &values)
{
    const QString db = values.database.trimmed();
    return db.isEmpty() ? QString() : QStringLiteral("&db=") + enc(db);
}

// Words the message for a reply that could not be read as the expected XML. The choice rests on
// the XML declaration: a reply that does not start with "<?xml" is taken for a web page and
// flagged as HTML, so the caller must show it as such. Expects the reply already trimmed, or
// leading blanks would hide the declaration.
TScriptResult failedReply(const QString &reply)
{
    TScriptResult result;
    if (reply.isEmpty()) {
        result.message = QStringLiteral("Empty response from server.");
    } else if (!reply.startsWith(QLatin1String("<?xml"))) {
        result.html = true;
        result.message = QStringLiteral("<font color=\"#FF0000\"><b>Failed to load response from "
                                        "server:</b></font><br>") +
                         reply;
    } else {
        result.message = QStringLiteral("Failed to load response from server:\r\n") + reply;
    }
    return result;
}

// On failure toLongLong leaves 0 in number, so a caller that needs another failure value has to
// set it again.
bool isWholeNumber(const QString &text, qint64 &number)
{
    bool ok = false;
    number = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

QString scriptIncompatibleText()
{
    return QStringLiteral(
        "The connection script at the specified URL is not compatible with this version of "
        "Varnisto.\r\nPlease use the varnisto.php script shipped with this version.");
}

QByteArray scriptRequestText(int action, const QString &param, const TScriptValues &values,
                             quint32 random)
{
    QString q = QStringLiteral("dbtype=") + enc(values.label.toLower()) + QStringLiteral("&host=") +
                enc(values.server.trimmed()) + QStringLiteral("&user=") +
                enc(values.user.trimmed()) + QStringLiteral("&password=") +
                enc(values.password.trimmed());
    const QString sqlPart = QStringLiteral("&db=") + enc(values.database.trimmed()) +
                            QStringLiteral("&sql=") + enc(param.trimmed());
    // An action outside 1 to 8 adds no "cmd" parameter, yet the text still gets its port and
    // random number.
    switch (action) {
    case 1:
    case 2:
    case 3:
        q += QStringLiteral("&cmd=db") + optionalDb(values);
        break;
    case 8:
        q += QStringLiteral("&cmd=test") + optionalDb(values);
        break;
    case 7:
        q += QStringLiteral("&cmd=schema") + optionalDb(values);
        break;
    case 4:
        q += QStringLiteral("&cmd=exec") + sqlPart;
        break;
    case 5:
        q += QStringLiteral("&cmd=vw") + sqlPart;
        break;
    case 6:
        q += QStringLiteral("&cmd=execs") + sqlPart;
        break;
    default:
        break;
    }
    // The schema goes along just with the actions that run SQL (4, 5 and 6), and for PostgreSQL
    // alone.
    if (values.label == QLatin1String("PostgreSQL") && !values.schema.trimmed().isEmpty() &&
        action >= 4 && action <= 6)
        q += QStringLiteral("&schema=") + enc(values.schema.trimmed());
    q += QStringLiteral("&port=") + portText(values.label, values.port);
    q += QStringLiteral("&rnd=") + QString::number(random % 2147483647u);
    return q.toUtf8();
}

TScriptResult readScriptReply(int action, const QByteArray &replyBytes, int programVersion,
                              bool silent)
{
    // Trimmed before parsing because XML allows no blanks ahead of its declaration, and
    // failedReply tests the first characters.
    const QString reply = QString::fromUtf8(replyBytes).trimmed();
    QDomDocument document;
    if (!document.setContent(reply))
        return failedReply(reply);
    const auto root = varnisto2::Getvarnisto(document);
    if (!root)
        return failedReply(reply);
    TScriptResult result;
    bool versionOk = false;
    const int version = root->Version().trimmed().toInt(&versionOk);
    // A missing, non-numeric or different version ends the reading here, before answered is set,
    // so a script of another version does not count as one that answers.
    if (!root->HasVersion() || !versionOk || version != programVersion) {
        result.versionMismatch = true;
        return result;
    }
    result.answered = true;
    // A script that could not reach the database says so; that is no success.
    const QString error = root->Error().trimmed();
    // The outcome stays Failed while answered stays true: the script works, but what it was asked
    // to do did not.
    if (!error.isEmpty()) {
        result.message = error;
        return result;
    }
    const QDomElement element = root->root();
    const bool hasChildren = !element.firstChildElement().isNull();
    const QDomElement resultElement = element.firstChildElement(QStringLiteral("result"));
    switch (action) {
    case 1:
    case 2:
    case 3:
    case 7: {
        const auto databases = root->Databases();
        for (int i = 0; i < databases.Count(); ++i)
            result.names.append(databases.Item(i));
        result.outcome = TScriptOutcome::Count;
        result.number = result.names.size();
        break;
    }
    case 4:
        // Leaving the switch here keeps the outcome Failed with an empty message, so the caller
        // has nothing to show.
        if (!hasChildren || resultElement.isNull())
            break;
        if (isWholeNumber(resultElement.text(), result.number)) {
            result.outcome = TScriptOutcome::Integer;
        } else {
            // The failed conversion has overwritten number with 0, which would read as a real
            // count, so the failure value -1 is put back.
            result.number = -1;
            if (!silent)
                result.message = resultElement.text();
        }
        break;
    case 5:
    case 6:
        if (!hasChildren)
            break;
        if (resultElement.isNull()) {
            result.outcome = TScriptOutcome::NoResult;
        } else {
            result.outcome = TScriptOutcome::Text;
            result.text = resultElement.text();
        }
        break;
    case 8: {
        // Each name is followed by a line break, the last one too: tables a and b give "a\nb\n",
        // and no tables give an empty text with the outcome Text.
        const auto tables = root->Tables();
        for (int i = 0; i < tables.Count(); ++i)
            result.text += tables.Item(i).Name() + QLatin1Char('\n');
        result.outcome = TScriptOutcome::Text;
        break;
    }
    default:
        break;
    }
    return result;
}

TScriptResult runScript(int action, const QString &param, const TScriptValues &values,
                        int programVersion, bool silent)
{
    THttpRequest request;
    request.url = values.url.trimmed();
    request.post = true;
    request.contentType = "application/x-www-form-urlencoded";
    // bounded gives 0 to 2147483646, so the remainder taken in scriptRequestText leaves the number
    // unchanged.
    request.body =
        scriptRequestText(action, param, values, QRandomGenerator::global()->bounded(2147483647u));
    addScriptKey(request);
    try {
        const THttpReply reply = httpRequest(request);
        // Tested before the body is read, so that a refusal gets its own message and is not
        // reported as an unreadable reply.
        if (reply.status == kScriptKeyRefusedStatus) {
            TScriptResult refused;
            refused.message = scriptKeyRefusedText(request.url);
            return refused;
        }
        return readScriptReply(action, reply.body, programVersion, silent);
    } catch (const TDatabaseError &failure) {
        // The defaults already describe a failure: outcome Failed, number -1 and answered false.
        // Exceptions of other types pass through to the caller.
        TScriptResult result;
        result.message = failure.message();
        return result;
    }
}

} // namespace Database
