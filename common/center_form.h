// Where a window goes to stand in the middle of the screen.
#pragma once

namespace lux {

// Left and top edge of a window, in twips.
struct WindowEdges {
    float left;
    float top;
};

// The edges that centre a window of the given outer size on a screen of the given size
// (all in twips). Not limited to the screen: a window larger than the screen gets a
// negative edge. The window's size does not change.
WindowEdges CenterForm(float screenWidth, float screenHeight, float windowWidth, float windowHeight);

}  // namespace lux
