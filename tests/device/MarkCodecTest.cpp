/*
 * Checks the conversion between RGB pixels and the four-byte groups of a mark file in both
 * directions, and the test for whether such a file shows a mark at all. A group holds two
 * neighbouring pixels as U, left luma, V, right luma, so the two share their colour and differ
 * only in brightness. Expected bytes are written out by hand rather than taken from a round trip,
 * since encoding and decoding lose a little. Black files built here serve as the background on
 * which single groups or luma bytes are changed.
 */
#include "device/MarkCodec.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

using Rgb = std::array<uint8_t, 3>;
using Group = std::array<uint8_t, 4>;

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kGrey128{128, 128, 128};
const Rgb kOutline{43, 43, 43};
const Rgb kMarkColour{200, 191, 48};

// Needs at least four bytes, so a caller must first rule out the empty result that EncodeMark
// gives for a refused size.
Group FirstGroup(const std::vector<uint8_t>& bytes)
{
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// A whole file of black groups (80 00 80 00).
std::vector<uint8_t> BlackFile()
{
    // Zero bytes would not do as black: a group's chroma is neutral at 0x80, and luma 0 with V at
    // 0 decodes to a green of 74.
    std::vector<uint8_t> file;
    for (size_t g = 0; g < kMarkFileSize / 4; ++g)
        file.insert(file.end(), {0x80, 0x00, 0x80, 0x00});
    return file;
}

Rgb PixelAt(const std::vector<uint8_t>& rgb, int x, int y)
{
    // The stride is the file's width, not the mark picture's, because DecodeMark gives whole file
    // rows. Pixel (1, 0) starts at byte 3.
    const size_t i = (static_cast<size_t>(y) * kMarkFileWidth + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TEST(MarkEncodeTest, PixelPairs)
{
    // Luma is 0.299 R + 0.587 G + 0.114 B with the fraction cut off. For the mark colour that is
    // 59.8 + 112.117 + 5.472 = 177.389, stored as 177, or 0xB1.
    const struct
    {
        const char* name;
        Rgb left, right;
        Group expected;
    } cases[] = {
        {"black", kBlack, kBlack, {0x80, 0x00, 0x80, 0x00}},
        {"outline", kOutline, kOutline, {0x80, 0x2B, 0x80, 0x2B}},
        {"mark colour", kMarkColour, kMarkColour, {0x41, 0xB1, 0x93, 0xB1}},
        {"white", kWhite, kWhite, {0x80, 0xFF, 0x80, 0xFF}},
        // Luma 127.99999999999999 truncates to 127.
        {"grey 128", kGrey128, kGrey128, {0x80, 0x7F, 0x80, 0x7F}},
        // U from the left pixel, V from the right one.
        {"colour then outline", kMarkColour, kOutline, {0x41, 0xB1, 0x80, 0x2B}},
        // Luma exactly 63.0 when rounded step by step; a fused multiply-add
        // gives 62.99... and stores 3E.
        {"unfused arithmetic", {0, 78, 151}, {0, 78, 151}, {0xAB, 0x3F, 0x49, 0x3F}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> pair{c.left[0], c.left[1], c.left[2], c.right[0], c.right[1], c.right[2]};
        const std::vector<uint8_t> row = EncodeMark(pair.data(), 2, 1);
        // Even a two-pixel row is padded to the full row length. The assertion also ends the test
        // before FirstGroup could read from an empty vector.
        ASSERT_EQ(row.size(), kMarkRowBytes);
        EXPECT_EQ(FirstGroup(row), c.expected);
    }
}

TEST(MarkEncodeTest, MarkPictureFillsFileWithZeroPadding)
{
    std::vector<uint8_t> picture;
    for (int i = 0; i < kMarkPictureWidth * kMarkPictureHeight; ++i)
        picture.insert(picture.end(), kMarkColour.begin(), kMarkColour.end());

    const std::vector<uint8_t> file = EncodeMark(picture.data(), kMarkPictureWidth, kMarkPictureHeight);

    ASSERT_EQ(file.size(), 15360u);
    for (size_t row = 0; row < kMarkFileHeight; ++row)
    {
        SCOPED_TRACE(row);
        const uint8_t* bytes = file.data() + row * kMarkRowBytes;
        // The picture's 96 pixels take two bytes each, which makes 192; the remaining 48 bytes of
        // the 240-byte row are padding. That padding is plain zeros, not black groups.
        for (size_t i = 0; i < 192; i += 4)
            EXPECT_EQ((Group{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}), (Group{0x41, 0xB1, 0x93, 0xB1}));
        for (size_t i = 192; i < 240; ++i)
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
    }
}

TEST(MarkEncodeTest, PairsAndRowsComeFromTheRightPixels)
{
    // Neighbouring pixels differ, so a swapped pair, a shifted column or a mixed-up row changes
    // the expected bytes.
    const std::vector<Rgb> pixels = {kBlack,      kWhite,   kGrey128, kOutline,  // row 0
                                     kMarkColour, kOutline, kWhite,   kBlack};   // row 1
    std::vector<uint8_t> picture;
    for (const Rgb& p : pixels)
        picture.insert(picture.end(), p.begin(), p.end());

    const std::vector<uint8_t> file = EncodeMark(picture.data(), 4, 2);

    ASSERT_EQ(file.size(), 2 * kMarkRowBytes);
    const std::vector<uint8_t> row0(file.begin(), file.begin() + 8);
    // The second row starts a full padded row after the first, not straight after its eight bytes
    // of pixels.
    const std::vector<uint8_t> row1(file.begin() + kMarkRowBytes, file.begin() + kMarkRowBytes + 8);
    EXPECT_EQ(row0, (std::vector<uint8_t>{0x80, 0x00, 0x80, 0xFF, 0x80, 0x7F, 0x80, 0x2B}));
    EXPECT_EQ(row1, (std::vector<uint8_t>{0x41, 0xB1, 0x80, 0x2B, 0x80, 0xFF, 0x80, 0x00}));
}

TEST(MarkEncodeTest, RejectsSizesTheFileCannotHold)
{
    // Large enough for the widest size tried below, 122 pixels by one row. The refused sizes each
    // break a different rule: 122 is even but too wide, 95 would fit but is odd and leaves a pixel
    // without a partner, and the last two are negative.
    const std::vector<uint8_t> picture(122 * 3, 0);
    EXPECT_EQ(EncodeMark(picture.data(), 120, 1).size(), kMarkRowBytes);
    EXPECT_TRUE(EncodeMark(picture.data(), 122, 1).empty());
    EXPECT_TRUE(EncodeMark(picture.data(), 95, 1).empty());
    EXPECT_TRUE(EncodeMark(picture.data(), -2, 1).empty());
    EXPECT_TRUE(EncodeMark(picture.data(), 2, -1).empty());
}

TEST(MarkDecodeTest, Groups)
{
    // The mark colour comes back as 198, 190, 48 from an original 200, 191, 48. In "blue below 0"
    // both pixels share a U that takes 129 off blue: the left gives 177 - 129 = 48, the right 43 -
    // 129 = -86, which clamps to 0.
    const struct
    {
        const char* name;
        Group group;
        Rgb left, right;
    } cases[] = {
        {"mark colour", {0x41, 0xB1, 0x93, 0xB1}, {198, 190, 48}, {198, 190, 48}},
        {"outline", {0x80, 0x2B, 0x80, 0x2B}, kOutline, kOutline},
        {"black", {0x80, 0x00, 0x80, 0x00}, kBlack, kBlack},
        // Out-of-range channels clamp instead of wrapping.
        {"blue below 0", {0x41, 0xB1, 0x80, 0x2B}, {177, 201, 48}, {43, 67, 0}},
        {"red above 255", {0x80, 0xFF, 0xFF, 0xFF}, {255, 181, 255}, {255, 181, 255}},
        {"red below 0", {0x80, 0x00, 0x00, 0x00}, {0, 74, 0}, {0, 74, 0}},
        {"blue above 255, green below 0", {0xFF, 0xFF, 0x80, 0x10}, {255, 204, 255}, {16, 0, 255}},
        {"green above 255", {0x00, 0xFF, 0x00, 0xFF}, {109, 255, 0}, {109, 255, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Four bytes are enough input, as the result has the size of a whole picture whatever the
        // length given.
        const std::vector<uint8_t> rgb = DecodeMark(c.group.data(), c.group.size());
        EXPECT_EQ(PixelAt(rgb, 0, 0), c.left);
        EXPECT_EQ(PixelAt(rgb, 1, 0), c.right);
    }
}

TEST(MarkDecodeTest, GroupLandsOnItsRowAndColumn)
{
    std::vector<uint8_t> file = BlackFile();
    // Group 10 of row 5: pixels (20, 5) and (21, 5).
    const size_t at = 5 * kMarkRowBytes + 10 * 4;
    // Only the two luma bytes change; the chroma stays neutral, so the pair turns white without a
    // tint.
    file[at + 1] = 0xFF;
    file[at + 3] = 0xFF;

    const std::vector<uint8_t> rgb = DecodeMark(file.data(), file.size());

    for (int y = 0; y < kMarkFileHeight; ++y)
        for (int x = 0; x < kMarkFileWidth; ++x)
        {
            const bool lit = y == 5 && (x == 20 || x == 21);
            ASSERT_EQ(PixelAt(rgb, x, y), lit ? kWhite : kBlack) << x << "," << y;
        }
}

TEST(MarkDecodeTest, MissingBytesDecodeAsBlack)
{
    const std::vector<uint8_t> expectedBlack(kMarkFileWidth * kMarkFileHeight * 3, 0);
    EXPECT_EQ(DecodeMark(nullptr, 0), expectedBlack);

    // One white group and half of the next: the half group is not decoded
    // and the white group is not repeated.
    const std::vector<uint8_t> shortFile{0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF};
    const std::vector<uint8_t> rgb = DecodeMark(shortFile.data(), shortFile.size());
    // The size must hold before the comparison below, which walks the expected bytes for as long
    // as the decoded ones last.
    ASSERT_EQ(rgb.size(), expectedBlack.size());
    EXPECT_EQ(PixelAt(rgb, 0, 0), kWhite);
    EXPECT_EQ(PixelAt(rgb, 1, 0), kWhite);
    EXPECT_TRUE(std::equal(rgb.begin() + 6, rgb.end(), expectedBlack.begin() + 6));
}

TEST(MarkDecodeTest, BytesPastTheFileSizeAreIgnored)
{
    std::vector<uint8_t> file = BlackFile();
    // The surplus group is white so that it would show if it were decoded, whether as extra pixels
    // or over the first ones.
    file.insert(file.end(), {0x80, 0xFF, 0x80, 0xFF});

    const std::vector<uint8_t> rgb = DecodeMark(file.data(), file.size());

    EXPECT_EQ(rgb, std::vector<uint8_t>(kMarkFileWidth * kMarkFileHeight * 3, 0));
}

// Whether --show reports a mark: a pixel brighter than near-black in the
// text rows of the mark picture.
TEST(MarkFileShowsMarkTest, LitPixelsCountOnlyInTheMarkRows)
{
    // The luma byte of pixel (x, y) in a whole file.
    const auto lumaAt = [](int x, int y) { return static_cast<size_t>(y) * kMarkRowBytes + 2 * x + 1; };
    // Luma 16 still counts as black and 17 as lit. The last two cases use column 11, the right
    // pixel of its pair, because its luma is the group's final byte: one byte less leaves the
    // group incomplete, and it no longer counts.
    const struct
    {
        const char* what;
        int x, y;
        uint8_t luma;
        size_t size;
        bool mark;
    } cases[] = {
        {"all black", 0, 0, 0x00, kMarkFileSize, false},
        {"first text row, first column", 0, kMarkTextTop, 0x2B, kMarkFileSize, true},
        {"last text row, last column of the picture", kMarkPictureWidth - 1, kMarkTextTop + kMarkTextRows - 1, 0x2B,
         kMarkFileSize, true},
        {"near-black noise", 10, kMarkTextTop + 5, 16, kMarkFileSize, false},
        {"just above it", 10, kMarkTextTop + 5, 17, kMarkFileSize, true},
        {"the row above the text", 10, kMarkTextTop - 1, 0xFF, kMarkFileSize, false},
        {"the row below the text", 10, kMarkTextTop + kMarkTextRows, 0xFF, kMarkFileSize, false},
        {"right of the picture", kMarkPictureWidth, kMarkTextTop + 5, 0xFF, kMarkFileSize, false},
        {"file ends with the lit group", 11, kMarkTextTop + 5, 0xFF, lumaAt(11, kMarkTextTop + 5) + 1, true},
        {"file ends inside the lit group", 11, kMarkTextTop + 5, 0xFF, lumaAt(11, kMarkTextTop + 5), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = BlackFile();
        // Set before the file is cut: in the last case this index equals the new size and would
        // lie past the end afterwards.
        file[lumaAt(c.x, c.y)] = c.luma;
        file.resize(c.size);
        EXPECT_EQ(MarkFileShowsMark(file.data(), file.size()), c.mark);
    }
}

TEST(MarkFileShowsMarkTest, EncodedMarkPicture)
{
    std::vector<uint8_t> picture(static_cast<size_t>(kMarkPictureWidth) * kMarkPictureHeight * 3, 0);
    // One pixel inside the text rows is enough. Its luma of 177 is far above the limit of 16,
    // while the rest of the picture stays black.
    const size_t textPixel = (static_cast<size_t>(kMarkTextTop + 8) * kMarkPictureWidth + 40) * 3;
    std::copy(kMarkColour.begin(), kMarkColour.end(), picture.begin() + textPixel);
    const std::vector<uint8_t> file = EncodeMark(picture.data(), kMarkPictureWidth, kMarkPictureHeight);

    EXPECT_TRUE(MarkFileShowsMark(file.data(), file.size()));
    EXPECT_FALSE(MarkFileShowsMark(nullptr, 0));
}

}  // namespace
}  // namespace kivora
