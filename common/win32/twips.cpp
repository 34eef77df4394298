// Twips, pixels and the screen's DPI through GetDeviceCaps and GetSystemMetrics.
#include "twips.h"

#include "center_form.h"

#include <cmath>

namespace lux {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // With no screen DC, or no positive DPI, 96 is used, so callers never divide by zero.
    return dpi > 0 ? dpi : 96;
}

int TwipsToPixels(float twips, int dpi) {
    // For example, 1215 twips is 81 px at 96 DPI. At 144 DPI it is 121.5, which lround takes to
    // 122.
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

// The inverse is not rounded; `dpi` must not be zero.
float PixelsToTwips(int pixels, int dpi) { return static_cast<float>(pixels * 1440.0 / dpi); }

RECT PixelRect(const TwipsRect& design, int dpi) {
    const int left = TwipsToPixels(design.left, dpi);
    const int top = TwipsToPixels(design.top, dpi);
    // Right and bottom come from the rounded size, so a given width maps to the same pixel width
    // wherever the control starts.
    return {left, top, left + TwipsToPixels(design.width, dpi), top + TwipsToPixels(design.height, dpi)};
}

HFONT CreateDesignFont(const wchar_t* face, float points, bool bold, bool underlined, int dpi) {
    LOGFONTW font{};
    // A negative height asks for the character height, not the cell height. For example, 8.25 pt
    // is 165 twips, which is 11 px at 96 DPI.
    font.lfHeight = -TwipsToPixels(points * 20, dpi);  // 20 twips to a point
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underlined;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    // A face longer than LF_FACESIZE - 1 characters is cut and still null-terminated.
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

TwipsSize ScreenSizeInTwips() {
    const int dpi = ScreenDpi();
    return {PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), dpi), PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

void CenterForm(HWND window) {
    RECT outer{};
    if (!GetWindowRect(window, &outer)) return;
    const int dpi = ScreenDpi();
    const TwipsSize screen = ScreenSizeInTwips();
    const WindowEdges edges = CenterForm(screen.width, screen.height, PixelsToTwips(outer.right - outer.left, dpi),
                                         PixelsToTwips(outer.bottom - outer.top, dpi));
    // SWP_NOSIZE makes Windows ignore the zero width and height.
    SetWindowPos(window, nullptr, TwipsToPixels(edges.left, dpi), TwipsToPixels(edges.top, dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lux
