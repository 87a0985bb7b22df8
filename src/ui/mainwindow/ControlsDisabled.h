#pragma once

#include "core/tablestore/Table.h"

namespace kalmora {

// The grid and the other views do not follow the table while a command works on it in bulk;
// they are told to reset afterwards, on every path.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(tablestore::Table& table) : table_(table) { table_.disableControls(); }
  ~ControlsDisabled() { table_.enableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  tablestore::Table& table_;
};

}  // namespace kalmora
