#pragma once

#include <QString>

#include <stdexcept>

// A failure of the connection code; the message is meant for the user.
class TDatabaseError : public std::runtime_error
{
public:
    explicit TDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
