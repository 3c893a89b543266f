#include "device/MarkCodec.h"

#include <algorithm>

namespace kivora
{

namespace
{

// BT.601 in its analogue scaling. Each product and sum is rounded to double
// on its own, in this order: truncation makes the bytes depend on the last
// bit (a fused multiply-add turns the luma 63.0 of (0, 78, 151) into
// 62.99...), so device/CMakeLists.txt turns contraction off for this file.
constexpr double kUDivisor = 1 - 0.114;
constexpr double kVDivisor = 1 - 0.299;

constexpr uint8_t kNearBlackLuma = 16;

double Luma(const uint8_t* px)
{
    return (0.299 * px[0] + 0.587 * px[1]) + 0.114 * px[2];
}

uint8_t LumaByte(double luma)
{
    return static_cast<uint8_t>(static_cast<int>(luma));
}

// Truncate first, then offset: -0.5 stores 128, not 127.
uint8_t ChromaByte(double chroma)
{
    return static_cast<uint8_t>(static_cast<int>(chroma) + 128);
}

uint8_t ClampedChannel(long double value)
{
    const int truncated = static_cast<int>(value);
    return static_cast<uint8_t>(std::clamp(truncated, 0, 255));
}

// The constants are double values, widened; the arithmetic runs in long
// double.
void StoreDecodedPixel(int y, int u, int v, uint8_t* out)
{
    const long double luma = y;
    out[0] = ClampedChannel(luma + static_cast<long double>(1.13983) * v);
    out[1] = ClampedChannel((luma - static_cast<long double>(0.39465) * u) - static_cast<long double>(0.5806) * v);
    out[2] = ClampedChannel(luma + static_cast<long double>(2.03211) * u);
}

}  // namespace

std::vector<uint8_t> EncodeMark(const uint8_t* rgb, int width, int height)
{
    if (width < 0 || width > kMarkFileWidth || width % 2 != 0 || height < 0)
        return {};

    std::vector<uint8_t> out;
    out.reserve(kMarkRowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; x += 2)
        {
            const uint8_t* left = row + x * 3;
            const uint8_t* right = left + 3;
            const double lumaLeft = Luma(left);
            const double lumaRight = Luma(right);
            const double u = (left[2] - lumaLeft) * 0.436 / kUDivisor;
            const double v = (right[0] - lumaRight) * 0.615 / kVDivisor;
            out.push_back(ChromaByte(u));
            out.push_back(LumaByte(lumaLeft));
            out.push_back(ChromaByte(v));
            out.push_back(LumaByte(lumaRight));
        }
        out.insert(out.end(), 2 * static_cast<size_t>(kMarkFileWidth - width), 0);
    }
    return out;
}

std::vector<uint8_t> DecodeMark(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kMarkFileWidth) * kMarkFileHeight * 3, 0);
    const size_t groups = std::min(size, kMarkFileSize) / 4;
    for (size_t g = 0; g < groups; ++g)
    {
        const uint8_t* group = data + 4 * g;
        const int u = group[0] - 128;
        const int v = group[2] - 128;
        // Each group covers two pixels, and the picture has no gaps between
        // rows, so group g starts at pixel 2g.
        uint8_t* px = rgb.data() + 2 * g * 3;
        StoreDecodedPixel(group[1], u, v, px);
        StoreDecodedPixel(group[3], u, v, px + 3);
    }
    return rgb;
}

bool MarkFileShowsMark(const uint8_t* data, size_t size)
{
    for (int y = kMarkTextTop; y < kMarkTextTop + kMarkTextRows; ++y)
    {
        for (int x = 0; x < kMarkPictureWidth; x += 2)
        {
            const size_t at = static_cast<size_t>(y) * kMarkRowBytes + 2 * static_cast<size_t>(x);
            // Later groups lie further on: none of them is in the data either.
            if (at + 4 > size)
                return false;
            if (data[at + 1] > kNearBlackLuma || data[at + 3] > kNearBlackLuma)
                return true;
        }
    }
    return false;
}

}  // namespace kivora
