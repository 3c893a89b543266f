// What --show prints and --set-clock writes for a camera's VER.BIN: the
// settings as the dialog would show them, after its fallbacks and the QVGA
// rule.
#include "device/CameraFiles.h"
#include "device/SettingsReport.h"

#include "DriveFolderTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

// The first five bytes of VER.BIN, then the firmware text, zero-padded to
// `size` bytes.
std::string VersionFile(std::initializer_list<unsigned char> head, const std::string& firmware,
                        size_t size = kVersionRecordSize)
{
    // The head goes in at its full length, so a caller must give exactly five bytes for the text
    // to start at byte 5. A size below the total cuts the end off, which is how the file of 31
    // bytes is made.
    std::string bytes(head.begin(), head.end());
    bytes += firmware;
    bytes.resize(size, '\0');
    return bytes;
}

// The whole text --show would print, with its keys in their fixed order. The last line is always
// "mark-picture: no", so it matches a SettingsReport whose last argument is false.
std::string Report(const char* resolution, const char* frameRate, const char* recordTime, const char* timestamp,
                   const char* mark, const char* light, const char* firmware)
{
    return std::string("resolution: ") + resolution + "\nframe-rate: " + frameRate + "\nrecord-time: " + recordTime +
           "\ntimestamp: " + timestamp + "\ndescription-mark: " + mark + "\nindicator-light: " + light +
           "\nfirmware: " + firmware + "\nmark-picture: no\n";
}

using ScriptReportFileTest = DriveFolder;

// Takes each file through the full path: bytes on disk, the record read from them, the settings
// after fallbacks and the QVGA rule, and from those same settings both the printed report and the
// record to write. What is shown and what is written thus cannot drift apart unnoticed.
TEST_F(ScriptReportFileTest, VersionFileToShownSettingsAndConfigRecord)
{
    // The stamp of this clock is 2024-03-05 14:07:09: 18 03 05 0E 07 09.
    const wxDateTime now(5, wxDateTime::Mar, 2024, 14, 7, 29);
    // The first row's settings bytes 0, 2, 2, 3 and 1 add 8 to the clock's 62, and 256 - 70 gives
    // the checksum 0xBA. In the row with line breaks, the newline and U+0085 each become a
    // question mark, so a firmware text cannot start a line of its own and pass for another key.
    const struct
    {
        const char* what;
        // Without a value, no VER.BIN is written at all.
        std::optional<std::string> file;
        bool qvgaCheck;
        // Without a value, the file must be refused, and the config in that row is not compared.
        std::optional<std::string> report;
        ConfigRecord config;
    } cases[] = {
        {"VGA, everything on",
         VersionFile({0x00, 0x02, 0x02, 0x03, 0x01}, "V1.0"),
         true,
         Report("VGA(640*480)", "30 fps", "180s", "on", "on", "on", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0, 2, 2, 3, 1, 0xBA}},
        // Resolution 2 falls back to VGA, so the QVGA rule does not apply.
        {"indices beyond the items fall back",
         VersionFile({0x02, 0x03, 0x03, 0x01, 0x80}, "V1.0"),
         true,
         Report("VGA(640*480)", "15 fps", "30s", "on", "off", "on", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0, 1, 0, 1, 1, 0xBF}},
        {"index 255, high flag bits",
         VersionFile({0x00, 0xFF, 0x07, 0xFC, 0x00}, "V1.0"),
         true,
         Report("VGA(640*480)", "15 fps", "30s", "off", "off", "off", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0, 1, 0, 0, 0, 0xC1}},
        {"QVGA turns timestamp and mark off",
         VersionFile({0x01, 0x00, 0x01, 0x03, 0x00}, "V1.0"),
         true,
         Report("QVGA(320*240)", "10 fps", "60s", "off", "off", "off", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 1, 0, 1, 0, 0, 0xC0}},
        {"-n keeps them with QVGA",
         VersionFile({0x01, 0x00, 0x01, 0x03, 0x00}, "V1.0"),
         false,
         Report("QVGA(320*240)", "10 fps", "60s", "on", "on", "off", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 1, 0, 1, 3, 0, 0xBD}},
        {"firmware text not UTF-8",
         VersionFile({0x00, 0x01, 0x00, 0x00, 0x01}, "V1\xC3\x28"),
         true,
         Report("VGA(640*480)", "15 fps", "30s", "off", "off", "on", ""),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0, 1, 0, 0, 1, 0xC0}},
        {"line breaks in the firmware text",
         VersionFile({0x01, 0x02, 0x00, 0x01, 0x00}, "V1\n\xC2\x85mark: x"),
         true,
         Report("QVGA(320*240)", "30 fps", "30s", "off", "off", "off", "V1??mark: x"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 1, 2, 0, 0, 0, 0xBF}},
        {"40 bytes: the first 32 count",
         VersionFile({0x00, 0x01, 0x01, 0x00, 0x01}, "V1.0", 40),
         true,
         Report("VGA(640*480)", "15 fps", "60s", "off", "off", "on", "V1.0"),
         {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0, 1, 1, 0, 1, 0xBF}},
        {"31 bytes", VersionFile({0x00, 0x01, 0x01, 0x00, 0x01}, "V1.0", 31), true, std::nullopt, {}},
        {"no VER.BIN", std::nullopt, true, std::nullopt, {}},
    };

    const fs::path drive = dir_;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the file of the previous case, or the row without VER.BIN would read an old one.
        // Removing a file that does not exist is no error.
        fs::remove(CameraFile(drive, kVersionFileName));
        if (c.file)
            std::ofstream(CameraFile(drive, kVersionFileName), std::ios::binary) << *c.file;

        // The stream above is a temporary, closed at the end of its statement, so the bytes are on
        // disk before this reads them.
        const std::optional<VersionRecord> record = ReadVersionFile(drive);
        ASSERT_EQ(record.has_value(), c.report.has_value());
        if (!record)
            continue;
        // The fallbacks and the QVGA rule are applied here, not by the reader. The fallback has to
        // come first: resolution 2 becomes VGA, and the flags then stay.
        const CameraSettings settings = SettingsFromVersion(*record, c.qvgaCheck);
        EXPECT_EQ(SettingsReport(settings, record->firmware, false).utf8_string(), *c.report);
        EXPECT_EQ(BuildConfigRecord(now, settings), c.config);
    }
}

// CONFIG.BIN's settings wait for the camera while it is valid and its
// clock at least 2 s past the camera's stamp on VER.BIN, which a folder on
// the computer's disk keeps as a moment of the local time, or that stamp
// well past its clock but before CONFIG.BIN was written, 20 s after it.
TEST_F(ScriptReportFileTest, WaitingSettingsAreAValidConfigPastTheCameraStamp)
{
    // The clock is 14:07:09 and the settings are VGA, 15 fps, 60s, with timestamp and light on.
    const ConfigRecord valid = {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE};
    const std::string record(valid.begin(), valid.end());
    // Changes the resolution to QVGA, a valid value, and leaves the checksum as it was, so the sum
    // is off by one.
    std::string damaged = record;
    damaged[6] = 1;
    // 2024-02-31 12:00:00 with its checksum.
    const std::string february31 = {24, 2, 31, 12, 0, 0, 0, 1, 1, 1, 1, static_cast<char>(0xB7)};
    // The record's clock, 14:07:09 local time, as a file time.
    const auto clock = fs::file_time_type::clock::now() +
                       (std::chrono::system_clock::from_time_t(
                            wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9).GetTicks()) -
                        std::chrono::system_clock::now());
    // CONFIG.BIN is stamped 20 s after the record's clock in all rows that have it, and
    // stampBefore places VER.BIN around that clock. A negative value means after it: -5 puts the
    // stamp 15 s before CONFIG.BIN was written, so the settings wait, whereas -30 puts it 10 s
    // after, so they do not.
    const struct
    {
        const char* name;
        bool version;
        std::optional<std::string> config;
        std::chrono::seconds stampBefore;  // VER.BIN's stamp before the record's clock
        bool waiting;
    } cases[] = {
        {"written after the camera's start", true, record, std::chrono::seconds(2), true},
        {"written an hour after it", true, record, std::chrono::hours(1), true},
        {"taken over, the odd second dropped", true, record, std::chrono::seconds(1), false},
        {"taken over at the record's time", true, record, std::chrono::seconds(0), false},
        {"taken over, the camera started later", true, record, std::chrono::seconds(-30), false},
        {"written 15 s after the camera's start", true, record, std::chrono::seconds(-5), true},
        {"damaged", true, damaged, std::chrono::hours(1), false},
        {"31 February", true, february31, std::chrono::hours(1), false},
        {"too long", true, record + '\0', std::chrono::hours(1), false},
        {"no CONFIG.BIN", true, std::nullopt, std::chrono::hours(1), false},
        {"no VER.BIN", false, record, std::chrono::hours(1), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both files go, since a row may leave out either one and must not find that of the row
        // before.
        for (const char* name : {kVersionFileName, kConfigFileName})
            fs::remove(CameraFile(dir_, name));
        if (c.version)
        {
            // These settings, QVGA at 30 fps for 180s with the mark on, differ from CONFIG.BIN's,
            // so the report below shows which file its values were taken from.
            std::ofstream(CameraFile(dir_, kVersionFileName), std::ios::binary) << VersionFile({1, 2, 2, 3, 1}, "FW");
            // Set once the temporary stream has closed, because writing would stamp the file with
            // the present time again. The clock was carried over through the distance from now, as
            // file times and system times need not count from the same start.
            fs::last_write_time(CameraFile(dir_, kVersionFileName), clock - c.stampBefore);
        }
        if (c.config)
        {
            std::ofstream(CameraFile(dir_, kConfigFileName), std::ios::binary) << *c.config;
            // The same 20 s that BuildConfigRecord takes off the time it is given.
            fs::last_write_time(CameraFile(dir_, kConfigFileName), clock + std::chrono::seconds(20));
        }

        // As the dialog and the script commands read them: VER.BIN first.
        std::chrono::system_clock::time_point versionWritten;
        // The condition runs first and fills in versionWritten, which the second read needs.
        // Without a VER.BIN that time is never set, so the second read is skipped and nothing
        // waits, even with a valid CONFIG.BIN.
        const std::optional<WaitingSettings> waiting = ReadVersionFile(dir_, &versionWritten)
                                                           ? ReadWaitingSettings(dir_, versionWritten)
                                                           : std::nullopt;
        ASSERT_EQ(waiting.has_value(), c.waiting);
        if (waiting)
        {
            // The values come from the waiting record, each key with the prefix waiting-, so they
            // cannot be mistaken for the camera's present settings.
            EXPECT_EQ(WaitingReport(waiting->contents),
                      "settings-waiting: yes\nwaiting-clock: 2024-03-05 14:07:09\nwaiting-resolution: VGA(640*480)\n"
                      "waiting-frame-rate: 15 fps\nwaiting-record-time: 60s\nwaiting-timestamp: on\n"
                      "waiting-description-mark: off\nwaiting-indicator-light: on\n");
        }
    }
    // When nothing waits there is still one line, so a script finds the key either way.
    EXPECT_EQ(WaitingReport(std::nullopt), "settings-waiting: no\n");
}

// The report keeps characters outside ASCII as they are; escaping them is left to the JSON form.
// Passing true as the last argument turns the mark-picture line to yes.
TEST(ScriptReportTest, MarkPictureLineAndNonAsciiFirmware)
{
    const wxString report = SettingsReport(CameraSettings{}, wxString::FromUTF8("固件 2.1"), true);
    EXPECT_TRUE(report.EndsWith(wxString::FromUTF8("\nfirmware: 固件 2.1\nmark-picture: yes\n"))) << report;
}

TEST(ScriptReportTest, ConfigRecordSummary)
{
    // The array is a temporary that lives to the end of this statement, so its data pointer holds
    // for the length of the call.
    const std::optional<ConfigContents> written = ParseConfigRecord(
        ConfigRecord{0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE}.data(), kConfigRecordSize);
    // Ends the test before the dereference below if the record was refused.
    ASSERT_TRUE(written);
    EXPECT_EQ(ConfigRecordSummary(*written),
              "clock 2024-03-05 14:07:09, VGA(640*480), 15 fps, 60s, timestamp on, description mark off, "
              "indicator light on");
    // Indices no dialog item has are shown as numbers, not as another item.
    ConfigContents beyond{2099, 12, 31, 23, 59, 59, {1, 7, 2, false, true, false}};
    // Frame rate 7 is printed as 7, although the dialog's fallback would make it 15 fps. The QVGA
    // rule is not applied either: the mark stays on beside QVGA, so the summary shows what the
    // record holds.
    EXPECT_EQ(ConfigRecordSummary(beyond),
              "clock 2099-12-31 23:59:59, QVGA(320*240), 7, 180s, timestamp off, description mark on, "
              "indicator light off");
}

}  // namespace
}  // namespace kivora
