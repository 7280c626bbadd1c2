/*
 * Turns the project's linked databases into stored elements and builds them again from such
 * elements. One table pairs each attribute name with the connection value it holds, and the
 * writing and the reading loop both walk that table, so the two directions stay in step. DbID,
 * DbVar and DbProvider are handled separately because they belong to the database object and not
 * to its connection values.
 */
#include "model/LinkDatabasesFile.h"

#include "model/Project.h"

namespace Model {

namespace {

const QString kElement = QStringLiteral("LinkDatabase");

// The stored connection values by their attribute names; the password is left out.
struct TValueName
{
    const char *name;
    QString KTVConnectValues::*member;
};

// An entry added here is both written and read without further code. The names are part of the
// stored format: after a rename, values saved under the old name are no longer asked for.
const TValueName kValueNames[] = {
    {"DbName", &KTVConnectValues::dbName},
    {"DbType", &KTVConnectValues::dbType},
    {"DbPath", &KTVConnectValues::dbPath},
    {"DbPhyPath", &KTVConnectValues::dbPhyPath},
    {"DbConnStr", &KTVConnectValues::dbConnStr},
    {"DbSchema", &KTVConnectValues::dbSchema},
    {"DbHost", &KTVConnectValues::dbHost},
    {"DbPort", &KTVConnectValues::dbPort},
    {"DbUID", &KTVConnectValues::dbUID},
    {"DbConnectMethod", &KTVConnectValues::dbConnectMethod},
    {"URL", &KTVConnectValues::URL},
    {"DbSslCaCert", &KTVConnectValues::dbSslCaCert},
    {"DbSslCert", &KTVConnectValues::dbSslCert},
    {"DbSslCipherList", &KTVConnectValues::dbSslCipherList},
    {"DbSslKey", &KTVConnectValues::dbSslKey},
    {"DbSslMode", &KTVConnectValues::dbSslMode},
};

} // namespace

std::vector<StoredElement> linkDatabaseElements(const Project &project)
{
    std::vector<StoredElement> elements;
    for (const auto &database : project.linkDatabases()->items()) {
        StoredElement element{kElement, {}};
        element.attributes.append({QStringLiteral("DbID"), database->DbID()});
        element.attributes.append({QStringLiteral("DbVar"), database->DbVar()});
        if (!database->DbProvider().isEmpty())
            element.attributes.append({QStringLiteral("DbProvider"), database->DbProvider()});
        const KTVConnectValues &values = database->values();
        for (const TValueName &value : kValueNames) {
            // Only values with text are stored, so a cleared value leaves no attribute behind.
            if (!(values.*value.member).isEmpty())
                element.attributes.append({QLatin1String(value.name), values.*value.member});
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

bool isLinkDatabaseElement(QStringView name)
{
    return name == kElement;
}

void readLinkDatabaseElement(Project &project,
                             const std::function<QString(const QString &)> &attribute)
{
    const QString id = attribute(QStringLiteral("DbID"));
    const QString var = attribute(QStringLiteral("DbVar"));
    // An element whose DbID is already loaded is dropped whole; none of its values are merged into
    // the first one.
    if (id.isEmpty() || var.isEmpty() || project.linkDatabases()->byId(id))
        return;
    KTVConnectValues values;
    for (const TValueName &value : kValueNames)
        values.*value.member = attribute(QLatin1String(value.name));
    auto database = std::make_shared<LinkDatabase>(id, var);
    database->setValues(values);
    database->setProvider(attribute(QStringLiteral("DbProvider")));
    // The object is filled before this call, because the move leaves the local pointer empty.
    project.linkDatabases()->load(std::move(database));
}

} // namespace Model
