#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own connection script on a web server: the request text of each action and
// what its XML reply (database/VarnistoXml.h) gives. The text is POSTed to the address as
// given, so that no password travels in a URL.
namespace Database {

// The Database tab's values a request takes.
struct TScriptValues
{
    QString url;
    QString label; // the selected type label ("MySQL", "PostgreSQL", ...)
    QString server;
    QString user;
    QString password;
    QString database;
    QString schema;
    QString port;
};

// What the program says of an address whose script is of another version.
QString scriptIncompatibleText();

// Action 1 to 8 as the main window's GetXMLSchema numbers them; `random` ends the text.
QByteArray scriptRequestText(int action, const QString &param, const TScriptValues &values,
                             quint32 random);

enum class TScriptOutcome {
    Failed,   // nothing usable: the message says why (a version mismatch has its own flag)
    Count,    // number of "database" elements (actions 1, 2, 3, 7), names in `names`
    Integer,  // action 4's whole-number result
    Text,     // action 5 and 6's result, action 8's table names each followed by a line break
    NoResult, // action 5 or 6: a reply with children but no "result"
};

struct TScriptResult
{
    TScriptOutcome outcome = TScriptOutcome::Failed;
    qint64 number = -1;
    QString text;
    QStringList names;
    QString message;              // to show on failure; empty: nothing to show
    bool html = false;            // the message is an HTML page (a failed reply that is no XML)
    bool versionMismatch = false; // show message 46
    // The root's "version" checked and the reply read: the address is a script that answers.
    bool answered = false;
};

// What the reply body gives for the action. `programVersion` is the leading number of the
// program's version (2021). A non-empty "error" element is a failure with its text; `silent`
// keeps action 4's non-numeric result from becoming a message.
TScriptResult readScriptReply(int action, const QByteArray &reply, int programVersion, bool silent);

// One request and its reply, with the project's access key (database/HttpTunnel.h). A
// transport failure (no answer within the time limit, a network error) is a failure with the
// error's text; a refused key (403) is a failure that says so.
TScriptResult runScript(int action, const QString &param, const TScriptValues &values,
                        int programVersion, bool silent);

} // namespace Database
