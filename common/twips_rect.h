// A control's place in a window design, in twips (1/1440 inch): left and top edge from the
// client area's corner, width and height.
#pragma once

namespace lux {

struct TwipsRect {
    float left, top, width, height;
};

}  // namespace lux
