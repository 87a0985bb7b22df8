#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace kalmora::test {

// The child of that type and object name; a missing one ends the test program, so the test names
// the control it looked for instead of failing on a null pointer later.
template <typename T>
T* namedChild(const QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (!found) qFatal("no control %s", qPrintable(name));
  return found;
}

}  // namespace kalmora::test
