#pragma once

#include <QString>

#include <optional>

namespace Fields {

// The display name of a MySQL column type (the protocol's type number) for the Data Type
// column. The ADO type tells unsigned integers (17, 18, 19, 21) and text from binary
// (200, 201). No name (nullopt) for type 252 with a length other than 255, 65535 or
// 16777215: the caller keeps the text it had.
std::optional<QString> GetMySqlTypeName(int mysqlType, int adoType, int length);

} // namespace Fields
