#pragma once

#include <QString>
#include <QVariant>

// One database's connection settings as a connection form holds them, passed by value. The
// variant fields hold texts, except dbPort for MySQL and PostgreSQL (an integer); a field
// that is not filled stays empty and passes on as an empty text (or false).
struct TConnectionInfo
{
    QString dbID;
    QVariant dbName;
    QVariant dbType;
    QVariant dbUID;
    QVariant dbPWD;
    QVariant dbSchema;
    QVariant dbConnStr;
    QVariant dbPhyPath;
    QVariant dbPath;
    QVariant dbUseServerMappath;
    QVariant dbHost;
    QVariant dbPort;
    QVariant URL;
    QVariant Encoding;
    QVariant dbConnectMethod;
    QVariant dbSID;
    QString dbSslCaCert;
    QString dbSslCert;
    QString dbSslCipherList;
    QString dbSslKey;
    QString dbSslMode;
    QString dbClientLibrary;
    QString dbEncryptionAlgorithm;
    QString dbEncryptionKey;
};
