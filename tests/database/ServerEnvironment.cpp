#include "tests/database/ServerEnvironment.h"

namespace ServerEnvironment {

std::optional<Database::TOpenArgs> openArgs(const TServer &server)
{
    const auto value = [&](const char *name) {
        return qEnvironmentVariable(
            QStringLiteral("VARNISTO_%1_%2").arg(QLatin1String(server.prefix), QLatin1String(name))
                .toLatin1()
                .constData());
    };
    if (value("HOST").isEmpty() || value("PORT").isEmpty())
        return std::nullopt;
    Database::TOpenArgs args;
    args.ProviderName = QLatin1String(server.provider);
    args.Server = value("HOST");
    args.Port = value("PORT");
    args.Username = value("USER");
    args.Password = value("PASSWORD");
    args.Database = value("DATABASE");
    return args;
}

bool serversRequired()
{
    return !qEnvironmentVariableIsEmpty("VARNISTO_REQUIRE_SERVERS");
}

} // namespace ServerEnvironment
