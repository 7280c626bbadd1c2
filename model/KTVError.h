#pragma once

#include <QString>

#include <stdexcept>

// A failed call into the project object model. message() is the model's text, which the
// caller shows as it stands.
class KTVError : public std::runtime_error
{
public:
    explicit KTVError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
