#pragma once

#include <QString>

#include "core/platform/ports.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

class QWidget;

namespace kalmora {

// The command "Fremddaten importieren": the import wizard over the open group, with the grid's
// updates and the record hooks paused while it runs, the group read anew afterwards. It starts
// with the file and the settings of the session's last import. An error of the engine is thrown
// on to the caller's command boundary; the records imported before it stay.
void runImportWizard(QWidget* parent, Prompter& prompter, tablestore::Table& group, recipients::RecipientHooks& hooks,
                     const QString& programDir, const QString& startFolder);

}  // namespace kalmora
