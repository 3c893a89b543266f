// The WM.BIN picture: packed YUV 4:2:2 to RGB and back; no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivora
{

// WM.BIN: 64 rows of 120 pixels in packed YUV 4:2:2, UYVY byte order,
// no header.
inline constexpr int kMarkFileWidth = 120;
inline constexpr int kMarkFileHeight = 64;
inline constexpr size_t kMarkRowBytes = 2 * kMarkFileWidth;
inline constexpr size_t kMarkFileSize = kMarkRowBytes * kMarkFileHeight;  // 15,360

// The mark picture the program draws; it fills the left 96
// pixels of each file row.
inline constexpr int kMarkPictureWidth = 96;
inline constexpr int kMarkPictureHeight = 64;
// The rows of that picture the program draws the outlined text in.
inline constexpr int kMarkTextTop = 28;
inline constexpr int kMarkTextRows = 16;

// Encodes an RGB picture (3 bytes per pixel, row-major) into `height` file
// rows of 240 bytes; the pixels right of `width` are written as zero bytes.
// U comes from the left pixel of each pair and V from the right one.
// The width must be even and at most 120 and the height not negative;
// otherwise the result is empty.
std::vector<uint8_t> EncodeMark(const uint8_t* rgb, int width, int height);

// Decodes WM.BIN bytes into a 120x64 RGB picture. Pixels the data does not
// cover with a whole 4-byte group stay black; bytes past 15,360 are ignored.
std::vector<uint8_t> DecodeMark(const uint8_t* data, size_t size);

// Whether WM.BIN bytes show a mark: a pixel of the text rows, within the
// mark picture's 96 columns, brighter than near-black (luma above 16, well
// below the outline's 43), so that noise in a black picture is no mark.
// What the data does not reach with a whole 4-byte group is black.
bool MarkFileShowsMark(const uint8_t* data, size_t size);

}  // namespace kivora
