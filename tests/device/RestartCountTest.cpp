// The seconds the success box counts down after a write.
#include "device/RestartCount.h"

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

using std::chrono::milliseconds;

// The time left is rounded up to whole seconds and held between 0 and 20: at 18999 ms, 1001 ms
// remain, which shows 2. A negative time, as after a clock set back, stays at 20.
TEST(RestartCountTest, SecondsLeft)
{
    const struct
    {
        milliseconds sinceWrite;
        int left;
    } cases[] = {
        {milliseconds(0), 20},    {milliseconds(1), 20},     {milliseconds(999), 20},   {milliseconds(1000), 19},
        {milliseconds(3200), 17}, {milliseconds(18999), 2},  {milliseconds(19000), 1},  {milliseconds(19999), 1},
        {milliseconds(20000), 0}, {milliseconds(600000), 0}, {milliseconds(-5000), 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestartSecondsLeft(c.sinceWrite), c.left) << c.sinceWrite.count() << " ms";
}

}  // namespace
}  // namespace kivora
