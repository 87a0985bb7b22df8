#pragma once

#include <QString>
#include <QVariant>

#include "core/tablestore/TableDefs.h"

namespace kalmora::importing {

// A source cell as the value of a group field, read with the program's own import settings
// (German: "." groups thousands, "," starts the fraction, "€" the currency), whatever the
// system's regional settings are. Blanks around the text are trimmed; an empty text is null.
//   Boolean: "Wahr", "Falsch", "true", "false", "ja", "nein", "1", "0", "x" (any case).
//   Integer: "1234", "-5", "1.234" (groups of three digits), "1.234,00" (a fraction of zeros),
//            with "€" before or after the number.
//   String:  the text as it stands (dates stay text), at most the field's size.
//   Memo:    the text, any length.
// A text that does not fit throws FormatError naming the value and the field, e.g.
// 'Der Wert "abc" passt nicht in das Zahlenfeld "Kundennummer".'
QVariant importValue(const QString& text, const tablestore::FieldInfo& field);

}  // namespace kalmora::importing
