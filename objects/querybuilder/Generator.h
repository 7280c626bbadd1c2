#pragma once

#include "objects/querybuilder/Metadata.h"
#include "objects/querybuilder/QueryModel.h"

// Writes a QueryModel as SQL of the metadata's dialect: keywords in upper case, one clause a
// line, sub-queries kept on one line. An empty model gives an empty text.
namespace qb {

QString generate(const QueryModel &model, const Metadata &metadata);

QString joinKeyword(JoinKind kind);

} // namespace qb
