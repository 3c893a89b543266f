// Decode any bytes, encode the picture, and go round once more.
// - encoding the 120x64 picture gives a whole WM.BIN; encoding its left 96
//   columns, as OK does with the mark picture, gives the same groups there
//   and zero bytes in the rest of each row;
// - a round trip moves a group's bytes only within the codec's truncation,
//   wherever the decoded pixels needed no clamping (every channel 1 to
//   254): each luma byte stays or drops by at most 2, each chroma byte
//   stays or moves by 1 towards the neutral 128.
//   Why: decoding truncates each channel by less than 1, which lowers the
//   luma computed back from them by less than 1 (the BT.601 weights add up
//   to 1; the rounded constants add under 0.001), so its truncation loses
//   at most 2. Chroma computed back differs from the stored one by less
//   than 0.49 (U) and 0.88 (V), and truncation towards zero makes that at
//   most one step towards zero.
#include "FuzzCheck.h"

#include "device/MarkCodec.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace kivora;

namespace
{

constexpr int width = kMarkFileWidth;
constexpr int height = kMarkFileHeight;

// The left `columns` of a 120-wide RGB picture.
std::vector<uint8_t> LeftColumns(const std::vector<uint8_t>& rgb, int columns)
{
    std::vector<uint8_t> left;
    for (int y = 0; y < height; ++y)
    {
        const auto row = rgb.begin() + size_t{3} * width * y;
        left.insert(left.end(), row, row + 3 * columns);
    }
    return left;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> file = EncodeMark(rgb.data(), width, height);
    FUZZ_CHECK(file.size() == kMarkFileSize);

    const std::vector<uint8_t> mark = EncodeMark(LeftColumns(rgb, kMarkPictureWidth).data(), kMarkPictureWidth, height);
    FUZZ_CHECK(mark.size() == kMarkFileSize);
    const size_t markRowBytes = 2 * kMarkPictureWidth;
    for (size_t row = 0; row < kMarkFileSize; row += kMarkRowBytes)
    {
        FUZZ_CHECK(std::equal(mark.begin() + row, mark.begin() + row + markRowBytes, file.begin() + row));
        FUZZ_CHECK(std::all_of(mark.begin() + row + markRowBytes, mark.begin() + row + kMarkRowBytes,
                               [](uint8_t v) { return v == 0; }));
    }
    return file;
}

bool Unclamped(const uint8_t* pixel)
{
    return std::all_of(pixel, pixel + 3, [](uint8_t v) { return v >= 1 && v <= 254; });
}

// `before` decoded to `rgb`, which encoded to `after`; `groups` of them count.
void CheckRoundTrip(const uint8_t* before, const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& after,
                    size_t groups)
{
    for (size_t g = 0; g < groups; ++g)
    {
        if (!Unclamped(&rgb[6 * g]) || !Unclamped(&rgb[6 * g + 3]))
            continue;
        const uint8_t* was = before + 4 * g;
        const uint8_t* now = &after[4 * g];
        for (int luma : {1, 3})
            FUZZ_CHECK(now[luma] <= was[luma] && now[luma] + 2 >= was[luma]);
        for (int chroma : {0, 2})
            FUZZ_CHECK(std::abs(now[chroma] - was[chroma]) <= 1 &&
                       std::abs(now[chroma] - 128) <= std::abs(was[chroma] - 128));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> first = DecodeMark(data, size);
    const std::vector<uint8_t> encoded = Encode(first);
    CheckRoundTrip(data, first, encoded, std::min(size, kMarkFileSize) / 4);

    const std::vector<uint8_t> second = DecodeMark(encoded.data(), encoded.size());
    const std::vector<uint8_t> reencoded = Encode(second);
    CheckRoundTrip(encoded.data(), second, reencoded, kMarkFileSize / 4);
    return 0;
}
