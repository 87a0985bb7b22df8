#pragma once

#include "core/tablestore/Table.h"

namespace kalmora::tablestore {

// The views of a table do not follow it while a bulk operation lasts; they are told to reset
// when it ends, on every path.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(Table& table) : table_(table) { table_.disableControls(); }
  ~ControlsDisabled() { table_.enableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  Table& table_;
};

}  // namespace kalmora::tablestore
