// The hand cursor's picture, the cursor built from it, and the cursor the send window's
// links show.
#include "hand_cursor.h"
#include "send_window.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lux {
namespace {

// Every row must be kHandCursorSize characters drawn only from ".#o", and every white 'o' must sit
// off the border with no ground '.' among its four neighbours, so black always parts white from
// the ground.
TEST(HandCursor, IsAWhiteHandClosedInBlackWithTheFingertipInColumnsFiveAndSix) {
    for (int y = 0; y < kHandCursorSize; ++y) {
        const std::string_view row = kHandCursorPicture[y];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(kHandCursorSize)) << "row " << y;
        for (int x = 0; x < kHandCursorSize; ++x) {
            // find returns npos for any character outside ".#o", so a stray character fails here.
            ASSERT_NE(std::string_view(".#o").find(row[x]), std::string_view::npos) << x << "," << y;
            if (row[x] != 'o') continue;
            // Every white pixel lies inside the outline: none touches the ground or the edge.
            ASSERT_TRUE(x > 0 && y > 0 && x < kHandCursorSize - 1 && y < kHandCursorSize - 1) << x << "," << y;
            // The border check above keeps y + dy and x + dx inside the picture for these four
            // neighbours.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                EXPECT_NE(kHandCursorPicture[y + dy][x + dx], '.') << "white at " << x << "," << y << " meets the ground";
            }
        }
    }
    // The top row's non-ground pixels start at column 5 and, with the next check, end at column 6.
    EXPECT_EQ(kHandCursorPicture[0].find_first_not_of('.'), 5u);
    EXPECT_EQ(kHandCursorPicture[0].find_last_not_of('.'), 6u);
}

TEST(HandCursor, PlanesAndCursorFollowThePictureWithTheHotSpotAtTheCorner) {
    const CursorPlanes planes = HandCursorPlanes();
    for (int y = 0; y < kHandCursorSize; ++y) {
        for (int x = 0; x < kHandCursorSize; ++x) {
            // The planes are packed row by row, one bit per pixel, most significant bit first;
            // with 32 columns, pixel (9, 1) is index 41, so byte 5, bit 6.
            const std::size_t byte = static_cast<std::size_t>(y * kHandCursorSize + x) / 8;
            const int bit = 7 - x % 8;
            const bool andBit = (planes.andPlane[byte] >> bit) & 1;
            const bool xorBit = (planes.xorPlane[byte] >> bit) & 1;
            // AND 1 XOR 0 leaves the screen ('.'), AND 0 XOR 0 paints black ('#'), AND 0 XOR 1
            // paints white ('o'); AND 1 XOR 1 becomes '?', which matches no picture character and
            // fails.
            const char pixel = andBit ? (xorBit ? '?' : '.') : (xorBit ? 'o' : '#');
            ASSERT_EQ(pixel, kHandCursorPicture[y][x]) << x << "," << y;
        }
    }

    HCURSOR cursor = CreateHandCursor(GetModuleHandleW(nullptr));
    ASSERT_TRUE(cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, kHandCursorSize);
    // GetIconInfo hands back new bitmaps that the caller must delete.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
}

TEST(HandCursor, IsWhatTheLinksShowNotTheSystemsHand) {
    // The send window in this process, so the cursor its link sets can be looked into.
    StationContext context;
    context.AppDirectory = AppDirectoryOf(std::filesystem::temp_directory_path());
    test::RecordingMessages messages;
    NoRunEvents events;
    HWND form = OpenSendWindow(GetModuleHandleW(nullptr), context, messages, events);
    ASSERT_TRUE(form);
    HWND link = GetDlgItem(form, 102);  // lblDATA, the first link
    ASSERT_TRUE(link);
    // With the cursor cleared, a non-null GetCursor afterwards can only come from the window's
    // WM_SETCURSOR handling.
    SetCursor(nullptr);
    SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HCURSOR shown = GetCursor();
    ASSERT_TRUE(shown);
    // LoadCursorW returns the shared system hand, so a different handle shows the link set a
    // cursor of its own.
    EXPECT_NE(shown, LoadCursorW(nullptr, IDC_HAND));

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(shown, &info));
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    // Two colours: the AND and XOR planes stacked in one 32 x 64 mask, as built from the picture.
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, kHandCursorSize);
    EXPECT_EQ(mask.bmHeight, 2 * kHandCursorSize);
    EXPECT_EQ(info.hbmColor, nullptr);
    // 32 × 32 × 2 / 8 = 256 bytes: the AND plane followed by the XOR plane, the order the next two
    // comparisons expect.
    std::array<std::uint8_t, kHandCursorSize * kHandCursorSize * 2 / 8> bits{};
    GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data());
    const CursorPlanes planes = HandCursorPlanes();
    EXPECT_TRUE(std::equal(planes.andPlane.begin(), planes.andPlane.end(), bits.begin()));
    EXPECT_TRUE(std::equal(planes.xorPlane.begin(), planes.xorPlane.end(), bits.begin() + planes.andPlane.size()));
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);

    DestroyWindow(form);
    MSG message;
    // Draining the queue keeps that WM_QUIT from reaching any later message loop on this thread.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}  // the close's WM_QUIT
}

}  // namespace
}  // namespace lux
