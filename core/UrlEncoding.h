#pragma once

#include <QString>

// A value for a request's query text. Control characters, blanks, non-ASCII characters and
// * < > # % " { } | \ ^ [ ] ` + are written as "%XX" per UTF-8 byte, and "&" as "%26";
// everything else, "=", "?", "/" and ":" included, stays as it is.
QString UrlEncodeParam(const QString &value);
