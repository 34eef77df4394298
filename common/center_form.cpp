/*
 * Computes the left and top edges that centre a window on the screen.
 */
#include "center_form.h"

namespace lux {

WindowEdges CenterForm(float screenWidth, float screenHeight, float windowWidth, float windowHeight) {
    return {screenWidth / 2 - windowWidth / 2, screenHeight / 2 - windowHeight / 2};
}

}  // namespace lux
