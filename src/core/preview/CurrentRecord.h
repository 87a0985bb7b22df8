#pragma once

#include <memory>

#include "core/merge/RecordSource.h"

namespace kalmora {

namespace tablestore {
class Table;
}

// The record the table stands on, as the merge reads it; an empty view gives the group's fields
// with empty values, so that a preview of an empty group shows the text without them.
std::unique_ptr<RecordSource> currentRecord(tablestore::Table& table);

}  // namespace kalmora
