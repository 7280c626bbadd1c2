#pragma once

#include <QString>

namespace Fields {

// The name of the setting an expression hint is about ("Default value" for 10); empty for an
// id without a hint. The id is also the hint's show-again message number.
QString expressionHintName(int id);

// The reminder shown after a setting that the generator inserts as an expression was typed:
// JavaScript for 39 (client-side validation arguments), PHP for every other id. Whether to
// show it at all (only for a non-empty value, and while its show-again flag is on) is the
// caller's part.
QString expressionHintText(int id);

// The hint is shown only for a value that was actually typed.
bool expressionHintApplies(const QString &value);

} // namespace Fields
