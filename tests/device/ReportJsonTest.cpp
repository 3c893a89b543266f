// kivora --show --json: the report's lines as JSON members, and strings
// escaped so that any JSON parser reads back the same text.
#include "device/ReportJson.h"

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

TEST(ReportJsonTest, StringsAreEscapedIntoAscii)
{
    const struct
    {
        wxString text;
        std::string json;
    } cases[] = {
        {"FW 2.1", R"("FW 2.1")"},
        {"", R"("")"},
        {"say \"hi\" \\ back/slash", R"("say \"hi\" \\ back/slash")"},
        {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
        {wxString::FromUTF8("\x01\x1f\x7f"), R"("\u0001\u001f\u007f")"},
        {wxString::FromUTF8("Kämera 相机"), R"("K\u00e4mera \u76f8\u673a")"},
        // Past U+FFFF: the UTF-16 pair.
        {wxString::FromUTF8("\xF0\x9F\x93\xB7"), R"("\ud83d\udcf7")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

// The drive comes first, then the report's lines in their own order.
TEST(ReportJsonTest, EachLineAMemberAfterTheDrive)
{
    // The firmware value holds a colon of its own, so a line must be cut at its first one: the key
    // is firmware and the value FW: "2". The closing newline must not add an empty member.
    const wxString report = "resolution: VGA(640*480)\nfirmware: FW: \"2\"\nsettings-waiting: no\n";
    EXPECT_EQ(ReportJson("/media/CAM", report), "{\n"
                                                "  \"drive\": \"/media/CAM\",\n"
                                                "  \"resolution\": \"VGA(640*480)\",\n"
                                                "  \"firmware\": \"FW: \\\"2\\\"\",\n"
                                                "  \"settings-waiting\": \"no\"\n"
                                                "}\n");
    // Inside the array each object moves in by two spaces, and the comma stands between objects
    // but not after the last.
    EXPECT_EQ(ReportsJson({{"/A", "timestamp: on\n"}, {"/B", "timestamp: off\n"}}), "[\n"
                                                                                    "  {\n"
                                                                                    "    \"drive\": \"/A\",\n"
                                                                                    "    \"timestamp\": \"on\"\n"
                                                                                    "  },\n"
                                                                                    "  {\n"
                                                                                    "    \"drive\": \"/B\",\n"
                                                                                    "    \"timestamp\": \"off\"\n"
                                                                                    "  }\n"
                                                                                    "]\n");
    // No drives still give a valid JSON array, on one line.
    EXPECT_EQ(ReportsJson({}), "[]\n");
}

}  // namespace
}  // namespace kivora
