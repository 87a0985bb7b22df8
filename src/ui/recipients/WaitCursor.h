#pragma once

#include <QGuiApplication>

namespace kalmora {

// The wait cursor for the duration of a scope: while the table engine reads a view (opening,
// sorting, filtering a large group), also when it fails.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace kalmora
