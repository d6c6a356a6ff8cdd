#pragma once
// Pictures the renderers draw from: PNG files of the resource folder "Textures/", and pictures
// made at run time (rendered text, the soft particle dot).
//
// Textures are shared and reference counted: everything that draws holds a TexturePtr, the
// cache holds one more, and Textures::ReleaseUnused drops those that only the cache still holds
// (Resources::ReleaseUnused calls it too).
//
// Without a renderer (headless runs that take no screenshots) a texture knows its size but
// decodes no pixels; with one, it is uploaded when loaded and again whenever the renderer
// is replaced.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// The largest picture side a texture file may have; larger files are refused before decoding.
constexpr int kMaxTextureSide = 4096;

// A texture's pixels as the software renderer reads them: 32-bit ARGB, premultiplied alpha.
struct TexturePixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    bool opaque = false;  // every texel has alpha 255
    void FindOpaque();
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // Takes ownership of `surface`. Without `remake` the surface is kept, so that the pixels can
    // be uploaded again to a new renderer. With it, the picture keeps its pixels once — the
    // software renderer's copy, or the uploaded texture — and calls `remake` (which must return
    // the same picture, or nullptr) whenever it needs them again.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name,
                                                std::function<SDL_Surface*()> remake = {});
    // A PNG file; its size is read from the file header, the pixels only when something renders.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file, std::string name);
    // A PNG (or JPEG) read through the asset search path or downloaded; the bytes are kept for
    // decoding when something renders. `origin` names it in messages. Null when the bytes are
    // not one of those pictures, or (logged) when the header gives a side above `maxSide`.
    static std::shared_ptr<Texture> FromBytes(std::shared_ptr<const std::string> png, std::string origin, std::string name,
                                              int maxSide = kMaxTextureSide);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Unique over the process: a picture made later never has the id of one that went.
    std::uint64_t id() const { return id_; }

    // The texture on the current renderer, uploaded on first use; nullptr when nothing renders
    // or the pixels cannot be read (logged once).
    SDL_Texture* Native() const;

    // The pixels for drawing in software: level 0 full size, each further level half the one
    // before (each texel the average of four), down to level kPixelLevels - 1. nullptr when they
    // cannot be read (logged once).
    static constexpr int kPixelLevels = 4;
    const TexturePixels* Pixels(int level) const;
    // The level a picture drawn with `texelsPerPixel` texels to a screen pixel reads: the copy
    // with about one texel per pixel (never fewer than 0.75).
    static int LevelFor(float texelsPerPixel);

    // Decodes (software) or uploads (accelerated) now what drawing the picture at its usual
    // size will read, for a sprite of `pixelsPerUnit` under a camera showing 15 units: loading
    // is done while a scene is built, not on the first frame that shows the picture.
    void Prepare(float pixelsPerUnit) const;
    // Bytes of pixels the picture holds in memory now: the software renderer's copies (every
    // level) and a kept surface (not what a renderer keeps of an upload).
    std::size_t pixelBytes() const;

    // Drops the uploaded copy and the software renderer's pixels (the renderer is going away).
    void ReleaseNative() const;
    // Every texture alive, for the renderer's shutdown.
    static void ForEachAlive(const std::function<void(const Texture&)>& fn);

private:
    Texture() = default;
    SDL_Surface* LoadPixels() const;

    std::string name_;
    std::filesystem::path file_;
    std::shared_ptr<const std::string> png_;  // from the search path
    mutable SDL_Surface* surface_ = nullptr;  // generated textures: kept without remake_, until first use with it
    std::function<SDL_Surface*()> remake_;
    void DropMadeSurface() const;
    int width_ = 0, height_ = 0;
    std::uint64_t id_ = NextId();
    static std::uint64_t NextId();
    mutable SDL_Texture* native_ = nullptr;
    mutable std::uint64_t generation_ = 0;
    mutable bool failed_ = false;
    mutable std::unique_ptr<TexturePixels> levels_[kPixelLevels];
    mutable bool pixelsFailed_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

class Textures {
public:
    // "title/sun" → <resources>/Textures/title/sun.png, cached. nullptr (with an error line naming
    // the file) when there is no such picture or it is not a PNG.
    static TexturePtr Load(const std::string& name);
    // nullptr without a line: for callers that try several names. A new texture is prepared
    // for drawing at `pixelsPerUnit` (0: not now; the sprite loader prepares it once it has read
    // the sprite's own pixels per unit).
    static TexturePtr TryLoad(const std::string& name, float pixelsPerUnit = 100);
    // A 1x1 white picture, for untextured shapes.
    static const TexturePtr& White();
    // A soft round dot (white, alpha falling off to the edge), the default particle.
    static const TexturePtr& SoftDot();

    // Drops cached textures that only the cache holds; returns how many went.
    static int ReleaseUnused();
    static size_t cachedCount();
    // Forgets every cached texture (the assets folder changed).
    static void Clear();
};

// Forgets cached sprites and textures when a different assets folder has been mounted.
void ForgetIfRemounted();

// Width and height from the header of a PNG or JPEG picture held in memory; false when the
// bytes are neither (or the header is cut short).
bool PictureSize(std::string_view bytes, int& width, int& height);
// Reads width and height from a PNG file's header; false when it is not a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace engine
