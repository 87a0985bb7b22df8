#pragma once

// The commands of the recipient list that work on the open group as a whole: select all, select
// none, invert the selection, and empty the group. The window adds the wait cursor and keeps the
// grid from following the table meanwhile (the table's controls are disabled here).

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

namespace kalmora::recipients {

class RecipientHooks;

enum class SelectionChange { All, None, Invert };

// Sets `Selektiert` in every record of the view: true, false, or its negation (an empty value
// counts as false). The before-post hook is paused, so that records with an address the hook
// would refuse change too; all posts go into one transaction. Afterwards, also after an error,
// the hook is attached again and the cursor stands on the record number it stood on (or the last
// one). The view is read anew: records that the change takes out of the filter's view (under
// "Selektiert = 'true'") are changed too, and then leave it.
void changeSelection(tablestore::Table& table, RecipientHooks& hooks, SelectionChange change);

// "Datenbank leeren": three questions, each answered Yes, then every record of the group is
// deleted by one statement, whatever view is shown, and the table is read anew. Returns false
// when a question was answered otherwise; nothing is deleted then.
bool emptyGroup(tablestore::Table& table, Prompter& prompter);

}  // namespace kalmora::recipients
