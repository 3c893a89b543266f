// CameraSettings for EXPECT_EQ: equal when every field is, and printed as
// its six values in CONFIG.BIN's order.
#pragma once

#include "device/SettingsRecords.h"

#include <ostream>
#include <tuple>

namespace kivora
{

inline bool operator==(const CameraSettings& a, const CameraSettings& b)
{
    return std::tie(a.resolution, a.frameRate, a.recordTime, a.timestamp, a.mark, a.indicatorLight) ==
           std::tie(b.resolution, b.frameRate, b.recordTime, b.timestamp, b.mark, b.indicatorLight);
}

inline void PrintTo(const CameraSettings& settings, std::ostream* os)
{
    *os << "{" << settings.resolution << ", " << settings.frameRate << ", " << settings.recordTime << ", "
        << settings.timestamp << ", " << settings.mark << ", " << settings.indicatorLight << "}";
}

}  // namespace kivora
