// Twips and the screen. Window designs are measured in twips (1/1440 inch); on the screen
// they become pixels at the screen's real DPI (twips * DPI / 1440, 15 twips a pixel at
// 96 DPI). The programs declare themselves DPI aware, so Windows reports the true DPI and
// the windows keep their designed size, crisp, on high-DPI screens. CenterForm here moves
// a real window to the middle of the screen with the twips arithmetic of center_form.h.
#pragma once

#include "twips_rect.h"

#include <windows.h>

namespace lux {

// Dots per inch of the screen (both directions are the same on every Windows display).
int ScreenDpi();

// Twips to whole pixels at `dpi`, rounded to the nearest pixel.
int TwipsToPixels(float twips, int dpi);
float PixelsToTwips(int pixels, int dpi);

struct TwipsSize {
    float width;
    float height;
};

// The design's rectangle in client pixels at `dpi`.
RECT PixelRect(const TwipsRect& design, int dpi);

// The font of a window design (face and size in points) at `dpi`; nullptr when Windows
// refuses it, and the control then keeps the system's font.
HFONT CreateDesignFont(const wchar_t* face, float points, bool bold, bool underlined, int dpi);

// The primary screen's size in twips.
TwipsSize ScreenSizeInTwips();

// Moves `window` so that it stands in the middle of the screen: its outer size counts,
// its size does not change, and a window larger than the screen gets negative edges.
void CenterForm(HWND window);

}  // namespace lux
