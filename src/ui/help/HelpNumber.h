#pragma once

#include <QVariant>
#include <QWidget>

namespace kalmora {

// The help topic of a control, as help mode finds it: a click walks up from the clicked widget
// to the first one carrying a non-zero number.
inline void setHelpNumber(QWidget* widget, int number) { widget->setProperty("helpNumber", number); }

inline int helpNumber(const QWidget* widget) { return widget->property("helpNumber").toInt(); }

}  // namespace kalmora
