// WM.BIN as a drive may hold it: any bytes, any length.
// - the picture is always 120x64 RGB, and pixels that no whole 4-byte group
//   reaches are black;
// - bytes past 15,360 and a trailing part of a group change nothing;
// - a group decides its own two pixels only, so a file cut short gives the
//   same pixels as far as it reaches.
#include "FuzzCheck.h"

#include "device/MarkCodec.h"

#include <algorithm>
#include <vector>

using namespace kivora;

namespace
{

constexpr size_t pictureBytes = size_t{kMarkFileWidth} * kMarkFileHeight * 3;

// Decodes a heap copy of exactly `size` bytes, so that ASan sees any read
// past them, and checks the picture's size and its black remainder.
std::vector<uint8_t> Decode(const uint8_t* data, size_t size, size_t& coveredBytes)
{
    const std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> rgb = DecodeMark(file.data(), file.size());
    FUZZ_CHECK(rgb.size() == pictureBytes);
    // Each whole group gives two pixels of three bytes.
    coveredBytes = std::min(size, kMarkFileSize) / 4 * 6;
    FUZZ_CHECK(std::all_of(rgb.begin() + coveredBytes, rgb.end(), [](uint8_t v) { return v == 0; }));
    return rgb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t covered = 0;
    const std::vector<uint8_t> rgb = Decode(data, size, covered);

    size_t wholeCovered = 0;
    const size_t wholeGroups = std::min(size, kMarkFileSize) / 4 * 4;
    FUZZ_CHECK(Decode(data, wholeGroups, wholeCovered) == rgb);

    size_t cutCovered = 0;
    const std::vector<uint8_t> cut = Decode(data, size / 2, cutCovered);
    FUZZ_CHECK(std::equal(cut.begin(), cut.begin() + cutCovered, rgb.begin()));
    return 0;
}
