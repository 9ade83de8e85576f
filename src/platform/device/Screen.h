// The screen as the game asks about it: size in pixels and dots per inch (a World service; on
// the desktop 96 dpi unless told otherwise, on a phone what the system reports).
#pragma once

namespace ak {

struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
};

}  // namespace ak
