/*
 * Opens FilterDialog over the held filter, carries the last condition file from one run to the
 * next, and reports whether the condition is then active.
 */
#include "ui/filterbuilder/FilterBuilder.h"

#include "ui/filterbuilder/FilterDialog.h"

namespace kalmora {

bool FilterBuilder::run(QWidget* parent) {
  FilterDialog dialog(filter_, prompter_, parent);
  if (help_) dialog.setHelpHandler(help_);
  dialog.setConditionFile(conditionFile_);
  dialog.exec();
  conditionFile_ = dialog.conditionFile();
  return filter_.conditionActive();
}

}  // namespace kalmora
