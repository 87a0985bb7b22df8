#pragma once

#include <QString>

namespace kalmora::tablestore {
class Table;
}

namespace kalmora::recipients {

class RecipientHooks;

// Opens the group file as the main window opens a group: the table is closed and pointed at the
// path, opened with no active index (its own after-open hook chooses the e-mail field), the
// first index becomes the active one, and a table of the sibling program gets the insert
// refusal. A damaged table (an error with a repair code) is repaired without asking and opened
// again. Every other error reaches the caller.
void openGroupTable(tablestore::Table& table, RecipientHooks& hooks, const QString& path);

}  // namespace kalmora::recipients
