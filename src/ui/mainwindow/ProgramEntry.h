#pragma once

#include <functional>

#include "core/settings/WorkingFolders.h"

namespace kalmora {

class MainWindow;

// The program entry: the single-instance guard, the splash, the windows that live for the whole
// run, the message loop. `shown` runs once the main window is on the screen with its start-up
// sequence done (used by the start-up benchmark). Returns the program's exit status.
int runProgram(const WorkingFolders& folders, const std::function<void(MainWindow&)>& shown = {});

}  // namespace kalmora
