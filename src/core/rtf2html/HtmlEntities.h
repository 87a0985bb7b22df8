#pragma once

#include <QStringView>

namespace kalmora {

// The HTML name of a character of the upper half of ISO 8859-1 (codes 160 to 255), with "&"
// and ";": "&nbsp;" for 160 … "&yuml;" for 255. The converter writes "&die;" for the diaeresis
// (168), the name mail readers of the program's time understood.
QStringView latin1EntityName(int code);

}  // namespace kalmora
