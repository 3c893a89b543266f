/*
 * Checks how settings are turned into the 12-byte record for CONFIG.BIN and read back from it, and
 * how VER.BIN's longer record is read. Building and parsing a configuration must be exact
 * inverses, so the parser refuses a wrong length, checksum, date or range. The version parser is
 * looser: it keeps an index no dialog item has, and a later step picks the fallback. The last link
 * is time: the record's clock is put on a scale of plain seconds and compared with the two files'
 * stamps to decide whether written settings still wait for the camera.
 */
#include "device/SettingsRecords.h"

#include "SettingsEquality.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

// The bytes in order are year less 2000, month, day, hour, minute, second, resolution, frame rate,
// record time, flags, light and checksum. The record's clock is set 20 s behind the given time, so
// 14:07:29 is stored as 14:07:09.
TEST(ConfigRecordTest, WorkedExample)
{
    CameraSettings settings;
    settings.resolution = 0;
    settings.frameRate = 1;
    settings.recordTime = 1;
    settings.timestamp = true;
    settings.mark = false;
    settings.indicatorLight = true;
    // The clock 20 s after the stamped time.
    const wxDateTime now(5, wxDateTime::Mar, 2024, 14, 7, 29);

    // The last byte brings the sum to a multiple of 256: the clock's bytes add up to 62 and the
    // settings' to 4, and 256 - 66 is 190, or 0xBE.
    EXPECT_EQ(BuildConfigRecord(now, settings),
              (ConfigRecord{0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE}));
}

// The 20 s must come off the whole date, not the seconds field: ten seconds into 2025 becomes
// 23:59:50 on 31 December 2024, which changes all six clock bytes.
TEST(ConfigRecordTest, StepsBackAcrossYearEnd)
{
    const ConfigRecord record = BuildConfigRecord(wxDateTime(1, wxDateTime::Jan, 2025, 0, 0, 10), CameraSettings{});

    const std::vector<uint8_t> stamp(record.begin(), record.begin() + 6);
    EXPECT_EQ(stamp, (std::vector<uint8_t>{24, 12, 31, 23, 59, 50}));
}

// One byte holds the year less 2000 and wraps: 2256 gives 256, stored as 0, and 1999 gives -1,
// stored as 255. The byte 255 thus stands for 1999 as well as 2255, and a reader cannot tell them
// apart.
TEST(ConfigRecordTest, YearIsStoredModulo256)
{
    const struct
    {
        int year;
        uint8_t stored;
    } cases[] = {{2024, 24}, {2099, 99}, {2255, 255}, {2256, 0}, {1999, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.year);
        // Noon in mid-June keeps the 20 s step back from touching the year.
        const wxDateTime now(15, wxDateTime::Jun, c.year, 12, 0, 0);
        EXPECT_EQ(BuildConfigRecord(now, CameraSettings{})[0], c.stored);
    }
}

// Walks the 2 x 3 x 3 x 8 = 144 combinations, so a setting that spills into another's byte or is
// left out of the checksum shows up.
TEST(ConfigRecordTest, EverySettingsCombinationIsCarriedAndSumsToZero)
{
    const wxDateTime now(31, wxDateTime::Dec, 2030, 23, 59, 59);
    for (unsigned resolution = 0; resolution < kResolutionItems; ++resolution)
        for (unsigned frameRate = 0; frameRate < kFrameRateItems; ++frameRate)
            for (unsigned recordTime = 0; recordTime < kRecordTimeItems; ++recordTime)
                for (unsigned flags = 0; flags < 8; ++flags)
                {
                    CameraSettings s;
                    s.resolution = resolution;
                    s.frameRate = frameRate;
                    s.recordTime = recordTime;
                    // Bit 0 is the timestamp, bit 1 the mark and bit 2 the light. The last two
                    // give 2 or 4, which turn into true on assignment to a bool.
                    s.timestamp = flags & 1;
                    s.mark = flags & 2;
                    s.indicatorLight = flags & 4;
                    SCOPED_TRACE(::testing::Message() << resolution << frameRate << recordTime << " flags " << flags);

                    const ConfigRecord r = BuildConfigRecord(now, s);
                    unsigned sum = 0;
                    for (uint8_t b : r)
                        sum += b;
                    // The checksum byte is part of this sum. Twelve bytes add up to 3060 at most,
                    // so the sum itself cannot overflow.
                    EXPECT_EQ(sum % 256, 0u);
                    EXPECT_EQ(r[6], resolution);
                    EXPECT_EQ(r[7], frameRate);
                    EXPECT_EQ(r[8], recordTime);
                    // Timestamp and mark share this byte, while the light has the next one to
                    // itself. With flags 5, timestamp and light, byte 9 is 1 and byte 10 is 1.
                    EXPECT_EQ(r[9], flags & 3);
                    EXPECT_EQ(r[10], (flags & 4) ? 1 : 0);
                }
}

// Lays out a VER.BIN record: five bytes of settings, the firmware text from byte 5 on, then zeros
// up to the size. A short head is padded to five bytes so that the text starts in its place, and a
// text too long for the size is cut by the last resize.
std::vector<uint8_t> VerBytes(std::vector<uint8_t> head, const std::string& firmware, size_t size = kVersionRecordSize)
{
    head.resize(5);
    head.insert(head.end(), firmware.begin(), firmware.end());
    head.resize(size, 0);
    return head;
}

// One row of the version table. The settings and the firmware are compared only where the record
// is expected to parse.
struct ParseCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool parsed;
    CameraSettings settings;
    wxString firmware;
};

// Only a record OK could have written counts as settings that wait for the
// camera; one that is cut short, damaged or out of range does not.
TEST(ConfigRecordTest, ParsesOnlyWhatOkWrites)
{
    // The bytes of the worked example above, valid as they stand, so each invalid row differs from
    // a good record in one respect.
    const ConfigRecord example = {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE};
    // Copies the example with one field changed, for any byte but the checksum itself. For month
    // 13, byte 1 goes from 3 to 13 and byte 11 from 190 to 180, so the sum still comes to a
    // multiple of 256 and the range check alone can refuse the record.
    const auto with = [&](size_t at, uint8_t value) {
        ConfigRecord record = example;
        // The checksum follows, so that only the field is wrong.
        record[11] = static_cast<uint8_t>(record[11] + record[at] - value);
        // Written after the checksum, which needs the field's old value.
        record[at] = value;
        return std::vector<uint8_t>(record.begin(), record.end());
    };
    // The extra zero leaves the sum unchanged, so nothing but the length is wrong with this one.
    std::vector<uint8_t> longer(example.begin(), example.end());
    longer.push_back(0);
    std::vector<uint8_t> badSum(example.begin(), example.end());
    // Flipping the lowest bit turns 0xBE into 0xBF, one off, with every field still in range.
    badSum[11] ^= 1;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } invalid[] = {
        {"short", std::vector<uint8_t>(example.begin(), example.end() - 1)},
        {"long", longer},
        {"checksum", badSum},
        {"month 0", with(1, 0)},
        {"month 13", with(1, 13)},
        {"day 0", with(2, 0)},
        {"day 32", with(2, 32)},
        {"hour 24", with(3, 24)},
        {"minute 60", with(4, 60)},
        {"second 60", with(5, 60)},
        {"resolution 2", with(6, 2)},
        {"frame rate 3", with(7, 3)},
        {"record time 3", with(8, 3)},
        {"unknown flag", with(9, 4)},
        {"light 2", with(10, 2)},
    };
    for (const auto& c : invalid)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseConfigRecord(c.bytes.data(), c.bytes.size()).has_value());
    }

    // Proves that the example itself is accepted; without it the refusals above could pass for the
    // wrong reason. The year comes back as 2024, with the 2000 added again.
    const auto parsed = ParseConfigRecord(example.data(), example.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(
        (std::vector<unsigned>{parsed->year, parsed->month, parsed->day, parsed->hour, parsed->minute, parsed->second}),
        (std::vector<unsigned>{2024, 3, 5, 14, 7, 9}));
    // Every record BuildConfigRecord makes reads back as its settings.
    const wxDateTime now(31, wxDateTime::Dec, 2099, 23, 59, 59);
    // Counts through the combinations as a number with mixed digits: 2 resolutions, 3 frame rates,
    // 3 record times, then three flag bits. For example, 143 gives resolution 1, frame rate 71 % 3
    // = 2, record time 23 % 3 = 2 and all three flags on. The divisions bind before the &.
    for (unsigned combination = 0; combination < 2 * 3 * 3 * 8; ++combination)
    {
        CameraSettings settings;
        settings.resolution = combination % 2;
        settings.frameRate = combination / 2 % 3;
        settings.recordTime = combination / 6 % 3;
        settings.timestamp = combination / 18 & 1;
        settings.mark = combination / 36 & 1;
        settings.indicatorLight = combination / 72 & 1;
        const ConfigRecord record = BuildConfigRecord(now, settings);
        const auto back = ParseConfigRecord(record.data(), record.size());
        // Ends the test before the empty optional would be read below.
        ASSERT_TRUE(back.has_value()) << combination;
        EXPECT_EQ(std::tie(back->settings.resolution, back->settings.frameRate, back->settings.recordTime,
                           back->settings.timestamp, back->settings.mark, back->settings.indicatorLight),
                  std::tie(settings.resolution, settings.frameRate, settings.recordTime, settings.timestamp,
                           settings.mark, settings.indicatorLight))
            << combination;
    }
}

// A record's clock must be one a clock can show: the checksum alone lets
// 31 February through.
TEST(ConfigRecordTest, OnlyARealDateAndTimeIsARecord)
{
    // Covers the month lengths, the leap-year rule and the end of each clock field. A byte reaches
    // 2255, so the century years 2100 and 2200 matter: a test for division by four alone would
    // accept their 29 February.
    const struct
    {
        std::vector<uint8_t> clock;  // year - 2000, month, day, hour, minute, second
        bool real;
    } cases[] = {
        {{24, 2, 29, 12, 0, 0}, true},  // 2024 is a leap year
        {{24, 2, 30, 12, 0, 0}, false},  {{24, 2, 31, 12, 0, 0}, false},  {{23, 2, 28, 12, 0, 0}, true},
        {{23, 2, 29, 12, 0, 0}, false},  {{0, 2, 29, 12, 0, 0}, true},     // 2000: divisible by 400
        {{100, 2, 29, 12, 0, 0}, false},                                   // 2100: by 100, not by 400
        {{100, 2, 28, 12, 0, 0}, true},  {{200, 2, 29, 12, 0, 0}, false},  // 2200
        {{204, 2, 29, 12, 0, 0}, true},                                    // 2204
        {{24, 4, 30, 12, 0, 0}, true},   {{24, 4, 31, 12, 0, 0}, false},  {{24, 6, 31, 12, 0, 0}, false},
        {{24, 9, 31, 12, 0, 0}, false},  {{24, 11, 31, 12, 0, 0}, false}, {{24, 1, 31, 12, 0, 0}, true},
        {{24, 7, 31, 12, 0, 0}, true},   {{24, 8, 31, 12, 0, 0}, true},   {{255, 12, 31, 23, 59, 59}, true},
        {{0, 1, 1, 0, 0, 0}, true},      {{24, 3, 5, 24, 0, 0}, false},   {{24, 3, 5, 23, 60, 0}, false},
        {{24, 3, 5, 23, 59, 60}, false},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> record = c.clock;
        // The settings of the worked example, all in range, so that the date or time alone
        // decides.
        record.insert(record.end(), {0x00, 0x01, 0x01, 0x01, 0x01});
        // Starting at zero and taking each byte away, wrapped to eight bits, gives the value that
        // brings the sum back to zero. The first row's bytes add up to 71, so its checksum is 185.
        uint8_t checksum = 0;
        for (const uint8_t byte : record)
            checksum = static_cast<uint8_t>(checksum - byte);
        record.push_back(checksum);
        // The unary plus turns a uint8_t into an int; without it the stream would print the byte
        // as a character.
        SCOPED_TRACE(::testing::Message() << 2000 + c.clock[0] << "-" << +c.clock[1] << "-" << +c.clock[2] << " "
                                          << +c.clock[3] << ":" << +c.clock[4] << ":" << +c.clock[5]);
        EXPECT_EQ(ParseConfigRecord(record.data(), record.size()).has_value(), c.real);
    }
}

// Readings of a clock without a zone, as seconds: what the comparison of
// the record's clock with the camera's stamp rests on.
TEST(WallClockTest, SecondsOfTheCalendar)
{
    // Seconds count from the start of 1970 and go negative before it. The two rows of 2000 lie
    // 86400 apart, as 1 March follows 29 February directly, and the row of 2100 would be a day too
    // high if that year were taken for a leap year. The last row, the end of the last year a
    // record can hold, does not fit in 32 bits, hence the 64-bit type.
    const struct
    {
        std::vector<unsigned> clock;
        std::int64_t seconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{2000, 2, 29, 0, 0, 0}, 951782400},
        {{2000, 3, 1, 0, 0, 0}, 951868800},
        {{2024, 3, 5, 14, 7, 9}, 1709647629},
        {{2100, 3, 1, 0, 0, 0}, 4107542400},
        {{2255, 12, 31, 23, 59, 59}, 9025257599},
    };
    for (const auto& c : cases)
    {
        const auto& t = c.clock;
        EXPECT_EQ(WallClockSeconds(t[0], t[1], t[2], t[3], t[4], t[5]), c.seconds) << t[0] << "-" << t[1];
    }
}

// The camera's stamp against the record's clock, both on the camera's
// clock: a camera that took the record over wrote VER.BIN within moments of
// the record's time, one second less when FAT dropped the odd second. One
// that started before OK stamped it before CONFIG.BIN was written, on the
// local clock, which OK's 20 s lead puts past the record's clock.
TEST(SettingsWaitTest, TheCameraStampAgainstTheRecordsClockAndItsWriting)
{
    // The worked example's clock. The settings stay at their defaults, and the rows vary just the
    // two times.
    ConfigContents config;
    config.year = 2024;
    config.month = 3;
    config.day = 5;
    config.hour = 14;
    config.minute = 7;
    config.second = 9;
    // Stamps, writing time and record clock must share one scale without a zone, or their
    // differences would mean nothing.
    const std::int64_t clock = WallClockSeconds(2024, 3, 5, 14, 7, 9);
    // OK at 14:07:29, the record 20 s behind it.
    const std::int64_t ok = clock + 20;
    // The rows mark out three spans. A stamp 2 s or more before the record's clock waits. One from
    // 1 s before it to 4 s after it counts as a take-over. One 5 s or more after it waits only if
    // it lies before CONFIG.BIN's writing: with that at clock + 20, the stamp at clock + 5 waits
    // and the one at clock + 4 does not. At the writing time or later, nothing waits.
    const struct
    {
        const char* what;
        // The time on VER.BIN, which the camera wrote.
        std::int64_t stamp;
        // The time on CONFIG.BIN. Two rows move it by three hours, which changes the answer only
        // for stamps well past the record's clock.
        std::int64_t written;
        bool waits;
    } cases[] = {
        {"the camera started an hour after the record", clock + 3600, ok, false},
        {"started a second after the record", clock + 1, ok, false},
        {"stamped at the record's time", clock, ok, false},
        {"stamped at the record's odd second, dropped", clock - 1, ok, false},
        {"took it over, stamping 4 s after setting its clock", clock + 4, ok, false},
        {"started 2 s before the record's clock", clock - 2, ok, true},
        {"started 3 s before", clock - 3, ok, true},
        {"started an hour before", clock - 3600, ok, true},
        {"a camera's clock that never was set", WallClockSeconds(2000, 1, 1, 0, 0, 0), ok, true},
        {"started the day before, 23:59:58", WallClockSeconds(2024, 3, 4, 23, 59, 58), ok, true},
        // The camera had started shortly before OK, on a clock that is right.
        {"started 15 s before OK", ok - 15, ok, true},
        {"started a second before OK", ok - 1, ok, true},
        {"started 16 s before OK: taken for a take-over", ok - 16, ok, false},
        {"started as OK wrote", ok, ok, false},
        {"taken over, then started again 10 s later", clock + 10, ok, true},
        // CONFIG.BIN's time read on another system, hours off.
        {"its time read hours earlier", ok - 15, ok - 3 * 3600, false},
        {"its time read hours later, the camera started since", clock + 3600, ok + 3 * 3600, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SettingsWaitForCamera(config, c.stamp, c.written), c.waits);
    }
}

// The first five bytes are resolution, frame rate, record time, flags and light. Only the flags'
// two lowest bits count, so 0xFC leaves timestamp and mark off, whereas any light byte but zero is
// on, as 0x80 shows. Text that is not valid UTF-8 becomes empty as a whole, yet the settings
// beside it are still read.
TEST(VersionRecordTest, ParsesTable)
{
    // Fills the record's 32 bytes exactly after the five of settings, leaving no room for a
    // closing zero. The row that uses it adds eight more characters, which must not be read.
    const std::string printable27 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!";
    // The malformed texts each break one UTF-8 rule: E0 9C AC is U+072C, which fits in two bytes,
    // ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point.
    // F4 8F BF BF is that last one and must be kept.
    const ParseCase cases[] = {
        {"31 bytes", VerBytes({0, 1, 1, 1, 1}, "V1", 31), false, {0, 0, 0, false, false, false}, ""},
        {"all flags on", VerBytes({0x00, 0x02, 0x02, 0x03, 0x01}, "V1.0"), true, {0, 2, 2, true, true, true}, "V1.0"},
        {"indices out of range kept raw", VerBytes({2, 3, 3, 0x01, 0}, ""), true, {2, 3, 3, true, false, false}, ""},
        {"index 255", VerBytes({0, 255, 0, 0x02, 0}, ""), true, {0, 255, 0, false, true, false}, ""},
        {"high flag bits ignored", VerBytes({1, 0, 1, 0xFC, 0x80}, "x"), true, {1, 0, 1, false, false, true}, "x"},
        {"27 chars, no zero, 40 bytes",
         VerBytes({0, 1, 0, 0, 0}, printable27 + "12345678", 40),
         true,
         {0, 1, 0, false, false, false},
         printable27},
        {"text ends at first zero",
         VerBytes({0, 1, 0, 0, 0}, std::string("V2\0junk", 7)),
         true,
         {0, 1, 0, false, false, false},
         "V2"},
        {"UTF-8 text",
         VerBytes({0, 1, 0, 0, 0}, "\xE7\x89\x88\xE6\x9C\xAC 1.2"),
         true,
         {0, 1, 0, false, false, false},
         wxString::FromUTF8("\xE7\x89\x88\xE6\x9C\xAC 1.2")},
        {"invalid UTF-8", VerBytes({0, 1, 0, 0, 1}, "V1\xC3\x28"), true, {0, 1, 0, false, false, true}, ""},
        {"truncated UTF-8 sequence", VerBytes({0, 1, 0, 0, 1}, "V1\xE7\x89"), true, {0, 1, 0, false, false, true}, ""},
        // Forms the toolkit's converter lets through; found by fuzzing.
        {"overlong three-byte form",
         VerBytes({0, 1, 0, 0, 1}, "V1\xE0\x9C\xAC"),
         true,
         {0, 1, 0, false, false, true},
         ""},
        {"UTF-16 surrogate", VerBytes({0, 1, 0, 0, 1}, "V1\xED\xA0\x80"), true, {0, 1, 0, false, false, true}, ""},
        {"beyond U+10FFFF", VerBytes({0, 1, 0, 0, 1}, "V1\xF4\x90\x80\x80"), true, {0, 1, 0, false, false, true}, ""},
        {"highest code point",
         VerBytes({0, 1, 0, 0, 1}, "V1\xF4\x8F\xBF\xBF"),
         true,
         {0, 1, 0, false, false, true},
         wxString::FromUTF8("V1\xF4\x8F\xBF\xBF")},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto record = ParseVersionRecord(c.bytes.data(), c.bytes.size());
        // A row expected to fail has nothing more to compare, and the continue below leaves it
        // before the empty optional is read.
        ASSERT_EQ(record.has_value(), c.parsed);
        if (!record)
            continue;
        EXPECT_EQ(record->settings, c.settings);
        EXPECT_EQ(record->firmware, c.firmware);
    }
}

// An index counts as an item only when it is below the number of items. Thus 2 is kept for the
// three frame rates but falls back to 0 for the two resolutions. The frame rate falls back to item
// 1, the others to item 0.
TEST(VersionRecordTest, RadioItemFallsBackWhenIndexHasNoItem)
{
    const struct
    {
        uint8_t raw;
        unsigned items, fallback, expected;
    } cases[] = {
        {1, kResolutionItems, kResolutionFallback, 1}, {2, kResolutionItems, kResolutionFallback, 0},
        {2, kFrameRateItems, kFrameRateFallback, 2},   {3, kFrameRateItems, kFrameRateFallback, 1},
        {255, kFrameRateItems, kFrameRateFallback, 1}, {3, kRecordTimeItems, kRecordTimeFallback, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(c.raw) << " of " << c.items);
        EXPECT_EQ(RadioItemFromIndex(c.raw, c.items, c.fallback), c.expected);
    }
}

}  // namespace
}  // namespace kivora
