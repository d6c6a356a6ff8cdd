#pragma once
// The size of the screen (the window, or the headless target) in pixels.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1024, height_ = 768;
};

}  // namespace engine
