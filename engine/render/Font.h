#pragma once
// The game's font (assets/fonts/wqy-microhei.ttc, copied there by the art build) at any pixel
// size, text measuring, and text pictures shared between labels.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
public:
    // The font at `px` pixels per em; nullptr (with one error line per run) when the font file
    // is missing or unreadable.
    static TTF_Font* Get(int px);
    // Width of the widest line and height of all lines of `text` at `px`, in pixels.
    static bool Measure(const std::string& text, int px, int& width, int& height);
    // A white picture of `text` (straight alpha), shared while anyone holds it.
    static std::shared_ptr<Texture> Picture(const std::string& text, int px, TextAlignment alignment);
    // Whether the font has a glyph for every character of `text` (tests of the five languages).
    static bool Covers(const std::string& text, std::string* missing = nullptr);
    // Closes every open size (the assets folder changed, or shutdown).
    static void Close();
};

}  // namespace engine
