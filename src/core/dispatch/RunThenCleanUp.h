#pragma once

namespace kalmora {

// Runs the work, then the clean-up, on every path. When the work fails, an error of the clean-up
// itself is dropped: the error that ended the work is the one that passes.
template <typename Work, typename CleanUp>
void runThenCleanUp(Work&& work, CleanUp&& cleanUp) {
  try {
    work();
  } catch (...) {
    try {
      cleanUp();
    } catch (...) {
    }
    throw;
  }
  cleanUp();
}

}  // namespace kalmora
