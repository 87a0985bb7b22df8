#pragma once

#include <QString>

namespace kalmora {

// The syntactic address check: no lookup, no server. On failure errorCode is set (1 to 10, -1 for
// an unexpected failure inside the check); errorPosition is set only for codes 5 and 10, as the
// 1-based position in the whole address of the character that broke a rule. On success neither
// output is written. The check never raises an error.
bool validateEmailAddress(const QString& address, int& errorCode, int& errorPosition);

// The German text of an error code; "Invalid error code!" outside 0 to 10.
QString emailErrorText(int errorCode);

}  // namespace kalmora
