#pragma once

#include <functional>

namespace korv::ui {

// Runs `work` on the program's background worker, one thread started at its first use and kept
// until the program ends, while this thread keeps processing its events (windows repaint, the
// Cancel button takes clicks); `tick`, when given, runs here every `tickMs` milliseconds and
// once more at the end. Returns as soon as the work is over; an exception of the work is thrown
// here, and so is one a handler run meanwhile lets out (once the work is over). Works wait for
// each other in the order they were given. The work must not wait for this thread, nor touch
// widgets.
void runOnBackgroundWorker(const std::function<void()>& work, const std::function<void()>& tick = {},
                           int tickMs = 50);

}  // namespace korv::ui
