#include "engine/render/Font.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct FontState {
    std::filesystem::path root;     // the assets folder the bytes came from
    std::string bytes;  // the font file, kept as read: the font library reads it from here
    bool missing = false;
    std::map<int, TTF_Font*> sizes;
    std::map<std::string, std::weak_ptr<Texture>> pictures;
    ~FontState() {
        for (auto& [px, f] : sizes) TTF_CloseFont(f);
    }
};
FontState& S() {
    static FontState s;
    return s;
}

std::filesystem::path FontFile() { return Resources::root() / "fonts" / "wqy-microhei.ttc"; }

bool EnsureBytes() {
    auto& s = S();
    if (s.root != Resources::root()) {
        Fonts::Close();
        s.root = Resources::root();
        s.bytes.clear();
        s.missing = false;
    }
    if (!s.bytes.empty()) return true;
    if (s.missing) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("The font library cannot start: ") + TTF_GetError());
        s.missing = true;
        return false;
    }
    auto text = Resources::ReadFile(FontFile());
    if (!text || text->empty()) {
        Log::Error("The font " + FontFile().string() + " is missing (the art build copies it; Debian package fonts-wqy-microhei)");
        s.missing = true;
        return false;
    }
    s.bytes = std::move(*text);
    return true;
}

// Splits at '\n'.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
}  // namespace

TTF_Font* Fonts::Get(int px) {
    if (px < 1) px = 1;
    if (!EnsureBytes()) return nullptr;
    auto& s = S();
    if (auto it = s.sizes.find(px); it != s.sizes.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), int(s.bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, px, 0) : nullptr;
    if (!f) {
        Log::Error("The font " + FontFile().string() + " cannot be opened: " + TTF_GetError());
        s.missing = true;
        s.bytes.clear();
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    s.sizes[px] = f;
    return f;
}

bool Fonts::Measure(const std::string& text, int px, int& width, int& height) {
    width = height = 0;
    TTF_Font* f = Get(px);
    if (!f) return false;
    auto lines = Lines(text);
    for (auto& l : lines) {
        int w = 0, h = 0;
        if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) width = std::max(width, w);
    }
    height = int(lines.size() - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f);
    return true;
}

namespace {
// `text` in white at `px`, straight alpha; nullptr (with an error line) when it cannot be drawn.
SDL_Surface* RenderText(const std::string& text, int px, TextAlignment alignment) {
    TTF_Font* f = Fonts::Get(px);
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = nullptr;
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, alignment == TextAlignment::Left ? TTF_WRAPPED_ALIGN_LEFT
                                   : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        surf = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
    } else {
        surf = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!surf) Log::Error("The text \"" + text + "\" cannot be drawn: " + TTF_GetError());
    return surf;
}
}  // namespace

std::shared_ptr<Texture> Fonts::Picture(const std::string& text, int px, TextAlignment alignment) {
    if (text.empty()) return nullptr;
    auto& s = S();
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px);
    key += char('0' + int(alignment));
    if (auto it = s.pictures.find(key); it != s.pictures.end())
        if (auto t = it->second.lock()) return t;
    SDL_Surface* surf = RenderText(text, px, alignment);
    if (!surf) return nullptr;
    // The picture keeps its pixels once (drawn from, or uploaded) and draws the text again
    // should it need them once more (a new renderer).
    auto t = Texture::FromSurface(surf, "(text)", [text, px, alignment] { return RenderText(text, px, alignment); });
    // Forget pictures nobody holds any more before adding, so the map stays small.
    for (auto it = s.pictures.begin(); it != s.pictures.end();)
        it = it->second.expired() ? s.pictures.erase(it) : std::next(it);
    s.pictures[key] = t;
    return t;
}

bool Fonts::Covers(const std::string& text, std::string* missing) {
    TTF_Font* f = Get(32);
    if (!f) return false;
    bool all = true;
    // Decode UTF-8 by hand: SDL_ttf asks for code points.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp;
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len && i + size_t(k) < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3f);
        i += size_t(len);
        if (cp == '\n' || cp == ' ') continue;
        if (!TTF_GlyphIsProvided32(f, cp)) {
            all = false;
            if (missing) *missing += "U+" + std::to_string(cp) + " ";
        }
    }
    return all;
}

// The open sizes go with the scene that used them (each holds tables of the whole CJK face);
// the next scene opens the ones it draws with.
[[maybe_unused]] static const bool kSizesRelease = Resources::AddCache("font sizes", [] {
    int n = int(S().sizes.size());
    Fonts::Close();
    return n;
});

void Fonts::Close() {
    auto& s = S();
    for (auto& [px, f] : s.sizes) TTF_CloseFont(f);
    s.sizes.clear();
}

}  // namespace engine
