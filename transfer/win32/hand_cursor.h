// The hand pointer of the send window's links: our own 32 x 32 two-colour cursor, a white
// hand with the index finger raised, outlined in black, on a transparent ground. Its hot
// spot is the image's top-left corner (0, 0); the fingertip lies in columns 5 and 6 of
// the top row. The picture is kept as readable rows of text and turned into the AND and
// XOR planes of CreateCursor when the window is created.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace lux {

inline constexpr int kHandCursorSize = 32;

// One text row per pixel row: '.' transparent, '#' black, 'o' white.
extern const std::array<std::string_view, kHandCursorSize> kHandCursorPicture;

// The cursor's two planes, 4 bytes a row, leftmost pixel in the highest bit. A pixel is
// transparent where AND is 1 and XOR 0, black where both are 0, white where AND is 0 and
// XOR 1.
struct CursorPlanes {
    std::array<std::uint8_t, kHandCursorSize * kHandCursorSize / 8> andPlane{};
    std::array<std::uint8_t, kHandCursorSize * kHandCursorSize / 8> xorPlane{};
};

CursorPlanes HandCursorPlanes();

// The hand cursor; destroy it with DestroyCursor. nullptr when Windows refuses it.
HCURSOR CreateHandCursor(HINSTANCE instance);

}  // namespace lux
