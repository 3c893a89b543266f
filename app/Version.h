#pragma once

// This utility's own version, not the camera's firmware version.
inline constexpr const char* programVersion = "1.2.5";
