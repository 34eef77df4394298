// The hand cursor's picture and its conversion into cursor planes.
#include "hand_cursor.h"

namespace lux {

// clang-format off
const std::array<std::string_view, kHandCursorSize> kHandCursorPicture = {
    ".....##.........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo###......................",
    "....#oo#oo###...................",
    "....#oo#oo#oo###................",
    "....#oo#oo#oo#oo#...............",
    ".##.#oo#oo#oo#oo#...............",
    "#oo##oo#oo#oo#oo#...............",
    "#ooo#ooooooooooo#...............",
    ".#oooooooooooooo#...............",
    "..#ooooooooooooo#...............",
    "..#ooooooooooooo#...............",
    "...#ooooooooooo#................",
    "...#ooooooooooo#................",
    "....#ooooooooo#.................",
    "....#ooooooooo#.................",
    ".....#ooooooo#..................",
    ".....#ooooooo#..................",
    ".....#########..................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// clang-format on

CursorPlanes HandCursorPlanes() {
    // Both planes start all zero, so a pixel whose bits are left alone is black.
    CursorPlanes planes;
    for (int y = 0; y < kHandCursorSize; ++y) {
        for (int x = 0; x < kHandCursorSize; ++x) {
            // Past the end of a shorter row, pixels count as transparent.
            const char pixel = x < static_cast<int>(kHandCursorPicture[y].size()) ? kHandCursorPicture[y][x] : '.';
            // Pixels are packed row by row, eight to a byte. For x = 5, y = 1: byte (32 + 5) / 8 =
            // 4, bit 0x80 >> 5 = 0x04.
            const std::size_t byte = static_cast<std::size_t>(y * kHandCursorSize + x) / 8;
            const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            // '.' sets only the AND bit (transparent) and 'o' only the XOR bit (white). '#', like
            // any other character, sets neither and stays black.
            if (pixel == '.') planes.andPlane[byte] |= bit;
            if (pixel == 'o') planes.xorPlane[byte] |= bit;
        }
    }
    return planes;
}

HCURSOR CreateHandCursor(HINSTANCE instance) {
    const CursorPlanes planes = HandCursorPlanes();
    // CreateCursor takes the AND plane before the XOR plane. Its 0, 0 is the hot spot.
    return CreateCursor(instance, 0, 0, kHandCursorSize, kHandCursorSize, planes.andPlane.data(),
                        planes.xorPlane.data());
}

}  // namespace lux
