// How long the camera still takes over the settings just written: it reads
// CONFIG.BIN when it starts, and takes it only within 20 seconds of the
// write.
#pragma once

#include <chrono>

namespace kivora
{

inline constexpr std::chrono::seconds kRestartWindow{20};

// Whole seconds left of kRestartWindow, `sinceWrite` after the write ended:
// 20 as it ends, 1 in its last second, 0 once it has passed. A clock that
// went back since the write counts as the moment of the write.
int RestartSecondsLeft(std::chrono::milliseconds sinceWrite);

}  // namespace kivora
