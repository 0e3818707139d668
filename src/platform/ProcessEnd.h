#pragma once

#include <functional>

// Ends the process at once: no further event of any window runs and the
// connection goes with the process. Tests replace the ending with a recorder;
// then the call returns and the caller stops what it was doing.
void endProcess();
void setProcessEndHandler(std::function<void()> handler);
