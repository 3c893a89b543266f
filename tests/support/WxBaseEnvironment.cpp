// The core tests use wx base (locales, conversions): initialise it once.
#include <gtest/gtest.h>
#include <wx/init.h>

namespace
{

struct WxBaseEnvironment : ::testing::Environment
{
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

}  // namespace
