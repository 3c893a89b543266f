// VER.BIN as a drive may hold it: any bytes, any length.
// - a record exists exactly when there are 32 bytes or more, and nothing
//   past the 32nd byte is read or matters;
// - each radio box gets an item it has, whatever the index byte says;
// - the firmware text is the record's bytes up to the first zero when they
//   are well-formed UTF-8 (judged by the C library's iconv, independently
//   of the toolkit's converter), and empty otherwise.
#include "FuzzCheck.h"

#include "device/SettingsRecords.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kivora;

namespace
{

// Well-formed UTF-8 as glibc's converter sees it: shortest forms only, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool WellFormedUtf8(const uint8_t* text, size_t size)
{
    const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    FUZZ_CHECK(converter != reinterpret_cast<iconv_t>(-1));
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
    size_t inLeft = size;
    char out[4 * kVersionRecordSize];
    char* outNext = out;
    size_t outLeft = sizeof out;
    const bool converted = iconv(converter, &in, &inLeft, &outNext, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    return converted && inLeft == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<VersionRecord> record = ParseVersionRecord(data, size);
    FUZZ_CHECK(record.has_value() == (size >= kVersionRecordSize));
    if (!record)
        return 0;

    // A heap copy of exactly one record: reading past it is an ASan report.
    const std::vector<uint8_t> head(data, data + kVersionRecordSize);
    const std::optional<VersionRecord> fromHead = ParseVersionRecord(head.data(), head.size());
    const CameraSettings& shown = record->settings;
    FUZZ_CHECK(fromHead && fromHead->firmware == record->firmware &&
               fromHead->settings.resolution == shown.resolution && fromHead->settings.frameRate == shown.frameRate &&
               fromHead->settings.recordTime == shown.recordTime);

    FUZZ_CHECK(RadioItemFromIndex(shown.resolution, kResolutionItems, kResolutionFallback) < kResolutionItems);
    FUZZ_CHECK(RadioItemFromIndex(shown.frameRate, kFrameRateItems, kFrameRateFallback) < kFrameRateItems);
    FUZZ_CHECK(RadioItemFromIndex(shown.recordTime, kRecordTimeItems, kRecordTimeFallback) < kRecordTimeItems);

    const uint8_t* text = head.data() + 5;
    const size_t textSize = std::find(text, head.data() + head.size(), uint8_t{0}) - text;
    FUZZ_CHECK(record->firmware.empty() == (textSize == 0 || !WellFormedUtf8(text, textSize)));
    if (!record->firmware.empty())
    {
        const wxScopedCharBuffer utf8 = record->firmware.utf8_str();
        FUZZ_CHECK(utf8.length() == textSize && std::memcmp(utf8.data(), text, textSize) == 0);
    }
    return 0;
}
