#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_set>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/assets/Resources.h"
#include "engine/assets/SharedCache.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Every factory adds its texture here and the destructor takes it out, so ForEachAlive meets no
// dangling pointer. A new factory must do the same.
std::unordered_set<const Texture*>& AliveTextures() {
    static std::unordered_set<const Texture*> alive;
    return alive;
}
std::map<std::string, TexturePtr>& Cache() {
    static std::map<std::string, TexturePtr> cache;
    return cache;
}

// SDL_image must be initialised for PNG once per process; IMG_Init is cheap when repeated.
void EnsureImage() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
}
}  // namespace

std::uint64_t Texture::NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

bool PngSize(const unsigned char* h, int& width, int& height);

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    return PngSize(h, width, height);
}

// Reads h[0] to h[23], so the caller must have at least 24 bytes. The sizes are written only on
// success. Nothing past the header is checked: a picture can pass here and still fail to decode in
// LoadPixels.
bool PngSize(const unsigned char* h, int& width, int& height) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    // PNG stores numbers highest byte first, whatever the machine: the bytes 0, 0, 1, 44 give 1 *
    // 256 + 44 = 300.
    auto be = [&](int o) { return (std::uint32_t(h[o]) << 24) | (std::uint32_t(h[o + 1]) << 16) | (std::uint32_t(h[o + 2]) << 8) | h[o + 3]; };
    std::uint32_t w = be(16), hh = be(20);
    if (w == 0 || hh == 0 || w > 0x7fffffff || hh > 0x7fffffff) return false;
    width = int(w);
    height = int(hh);
    return true;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name, std::function<SDL_Surface*()> remake) {
    if (!surface) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->surface_ = surface;
    t->remake_ = std::move(remake);
    t->width_ = surface->w;
    t->height_ = surface->h;
    AliveTextures().insert(t.get());
    if (t->remake_) {
        // Into the form it is drawn from, at once; the surface goes then.
        if (RenderDevice::software())
            t->Pixels(0);
        else if (RenderDevice::active())
            t->Native();
        t->DropMadeSurface();
    }
    return t;
}

void Texture::DropMadeSurface() const {
    if (!remake_ || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

std::size_t Texture::pixelBytes() const {
    std::size_t n = surface_ ? std::size_t(surface_->pitch) * std::size_t(surface_->h) : 0;
    for (const auto& l : levels_)
        if (l) n += l->argb.size() * sizeof(std::uint32_t);
    return n;
}

bool PictureSize(std::string_view bytes, int& width, int& height) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 24 && PngSize(b, width, height)) return true;
    // JPEG: the size stands in the first start-of-frame segment; walk the segments to it.
    if (bytes.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (b[at] != 0xFF) return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const size_t length = (size_t(b[at + 2]) << 8) | b[at + 3];
        if (length < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size() || length < 7) return false;
            height = int((unsigned(b[at + 5]) << 8) | b[at + 6]);
            width = int((unsigned(b[at + 7]) << 8) | b[at + 8]);
            return width > 0 && height > 0;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
        at += 2 + length;
    }
    return false;
}

std::shared_ptr<Texture> Texture::FromBytes(std::shared_ptr<const std::string> png, std::string origin, std::string name, int maxSide) {
    int w = 0, h = 0;
    if (!png || !PictureSize(*png, w, h)) return nullptr;
    // Refused before decoding, as for a file of the folder.
    if (w > maxSide || h > maxSide) {
        Log::Error("The texture " + origin + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; pictures may be at most " +
                   std::to_string(maxSide) + "x" + std::to_string(maxSide));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->file_ = std::move(origin);
    t->png_ = std::move(png);
    t->width_ = w;
    t->height_ = h;
    AliveTextures().insert(t.get());
    return t;
}

// Halves until fewer than 1.5 texels fall on a pixel or the last level is reached. 3 texels per
// pixel become 1.5, then 0.75, which is level 2; 1.4 stays at level 0.
int Texture::LevelFor(float texelsPerPixel) {
    int level = 0;
    while (level + 1 < kPixelLevels && texelsPerPixel >= 1.5f) {
        texelsPerPixel *= 0.5f;
        ++level;
    }
    return level;
}

void Texture::Prepare(float pixelsPerUnit) const {
    if (RenderDevice::software()) {
        // The main camera shows 15 units from top to bottom.
        const float screenPixelsPerUnit = float(std::max(1, Screen::height())) / 15.0f;
        // On a screen 720 high a unit covers 48 pixels, so a sprite of 100 pixels a unit has about
        // 2.08 texels per pixel and gets level 1. At 1080 it is 72 pixels and 1.39 texels, so
        // level 0.
        Pixels(LevelFor(std::max(1.0f, pixelsPerUnit) / screenPixelsPerUnit));
    } else if (RenderDevice::active()) {
        Native();
    }
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file, std::string name) {
    int w = 0, h = 0;
    if (!ReadPngSize(file, w, h)) return nullptr;
    // Refused before decoding: a small file may claim a size whose pixels would not fit in memory.
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        Log::Error("The texture " + file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
                   " pixels; pictures may be at most " + std::to_string(kMaxTextureSide) + "x" + std::to_string(kMaxTextureSide));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->file_ = file;
    t->width_ = w;
    t->height_ = h;
    AliveTextures().insert(t.get());
    // With a renderer, decode and upload now: loading happens while a scene is built, not on
    // the first frame that shows the picture.
    if (RenderDevice::software())
        t->Pixels(Screen::height() <= 1000 ? 1 : 0);  // authored at 100 px a unit: see Pixels
    else if (RenderDevice::active())
        t->Native();
    return t;
}

Texture::~Texture() {
    ReleaseNative();
    if (surface_) SDL_FreeSurface(surface_);
    AliveTextures().erase(this);
}

SDL_Surface* Texture::LoadPixels() const {
    if (remake_) {
        SDL_Surface* s = remake_();
        if (!s) Log::Error("The picture " + name_ + " cannot be made again");
        return s;
    }
    EnsureImage();
    if (png_) {
        // Bytes read through the search path: checked when the texture was made, unchanged since.
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png_->data(), int(png_->size())), 1);
        if (!s) Log::Error("The texture " + file_.string() + " cannot be read: " + IMG_GetError());
        return s;
    }
    // The header was checked when the texture was made; the file may have changed since.
    int w = 0, h = 0;
    if (!ReadPngSize(file_, w, h) || w > kMaxTextureSide || h > kMaxTextureSide) {
        Log::Error("The texture " + file_.string() + " is no longer a picture of at most " + std::to_string(kMaxTextureSide) + "x" +
                   std::to_string(kMaxTextureSide) + " pixels");
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(file_.string().c_str());
    if (!s) {
        Log::Error("The texture " + file_.string() + " cannot be read: " + IMG_GetError());
        return nullptr;
    }
    return s;
}

SDL_Texture* Texture::Native() const {
    SDL_Renderer* r = RenderDevice::renderer();
    if (!r) return nullptr;
    if (native_ && generation_ == RenderDevice::generation()) return native_;
    if (native_) ReleaseNative();
    if (failed_ && generation_ == RenderDevice::generation()) return nullptr;
    generation_ = RenderDevice::generation();
    SDL_Surface* pixels = surface_ ? surface_ : LoadPixels();
    if (!pixels) {
        failed_ = true;
        return nullptr;
    }
    native_ = SDL_CreateTextureFromSurface(r, pixels);
    if (pixels != surface_) SDL_FreeSurface(pixels);
    DropMadeSurface();  // the texture holds the pixels now
    if (!native_) {
        Log::Error("The texture " + (name_.empty() ? std::string("(generated)") : name_) + " cannot be uploaded: " + SDL_GetError());
        failed_ = true;
        return nullptr;
    }
    failed_ = false;
    SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
    return native_;
}

// Leaves the file, bytes or surface alone, so the copies can be built again. Clearing
// pixelsFailed_ gives Pixels another try, while failed_ still holds Native back until the
// generation changes.
void Texture::ReleaseNative() const {
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    for (auto& l : levels_) l.reset();
    pixelsFailed_ = false;
}

namespace {
// Premultiplied 32-bit ARGB rows of a decoded picture. The usual formats of PNG files (RGBA,
// ARGB and RGB bytes) are read as they are; any other is converted once, whole. A large picture
// then never has a converted copy of itself alongside its decoded pixels and its own copy.
class PremultipliedRows {
public:
    explicit PremultipliedRows(SDL_Surface* src) {
        if (!src) return;
        const Uint32 f = src->format->format;
        const bool plain = !SDL_MUSTLOCK(src) && !SDL_HasColorKey(src);
        if (plain && (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_RGB24)) {
            from_ = src;
            kind_ = f == SDL_PIXELFORMAT_ARGB8888 ? Kind::Argb : f == SDL_PIXELFORMAT_ABGR8888 ? Kind::Abgr : Kind::Rgb;
        } else {
            converted_ = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
            from_ = converted_;
        }
    }
    ~PremultipliedRows() {
        if (converted_) SDL_FreeSurface(converted_);
    }
    PremultipliedRows(const PremultipliedRows&) = delete;
    PremultipliedRows& operator=(const PremultipliedRows&) = delete;

    bool ok() const { return from_ != nullptr; }
    int width() const { return from_->w; }
    int height() const { return from_->h; }
    void Row(int y, std::uint32_t* out) const {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(from_->pixels) + size_t(y) * size_t(from_->pitch);
        if (kind_ == Kind::Rgb) {  // opaque: nothing to premultiply
            for (int x = 0; x < from_->w; ++x, bytes += 3)
                out[x] = 0xff000000u | (std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[2];
            return;
        }
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes);
        for (int x = 0; x < from_->w; ++x) {
            std::uint32_t p = row[x];
            if (kind_ == Kind::Abgr) p = (p & 0xff00ff00u) | ((p >> 16) & 255) | ((p & 255) << 16);
            const std::uint32_t a = p >> 24;
            auto pm = [a](std::uint32_t c) { std::uint32_t t = c * a + 128; return (t + (t >> 8)) >> 8; };
            out[x] = (a << 24) | (pm((p >> 16) & 255) << 16) | (pm((p >> 8) & 255) << 8) | pm(p & 255);
        }
    }

private:
    enum class Kind { Argb, Abgr, Rgb };
    SDL_Surface* from_ = nullptr;
    SDL_Surface* converted_ = nullptr;
    Kind kind_ = Kind::Argb;
};

// Premultiplied 32-bit ARGB of a decoded picture; nullptr when it cannot be converted.
std::unique_ptr<TexturePixels> Premultiplied(SDL_Surface* src) {
    PremultipliedRows rows(src);
    if (!rows.ok()) return nullptr;
    auto img = std::make_unique<TexturePixels>();
    img->width = rows.width();
    img->height = rows.height();
    img->argb.resize(size_t(img->width) * size_t(img->height));
    for (int y = 0; y < img->height; ++y) rows.Row(y, img->argb.data() + size_t(y) * size_t(img->width));
    img->FindOpaque();
    return img;
}

// Half the size of a picture of full.width x full.height: each texel the average of the 2x2
// premultiplied texels under it (the last row and column repeated at odd sizes); `row(y)` gives
// row y of the full-size picture.
template <class RowOf>
std::unique_ptr<TexturePixels> HalfOf(int width, int height, RowOf&& row) {
    auto half = std::make_unique<TexturePixels>();
    half->width = std::max(1, width / 2);
    half->height = std::max(1, height / 2);
    half->argb.resize(size_t(half->width) * size_t(half->height));
    for (int y = 0; y < half->height; ++y) {
        const std::uint32_t* rows[2] = {row(std::min(height - 1, y * 2)), row(std::min(height - 1, y * 2 + 1))};
        for (int x = 0; x < half->width; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t p = rows[k >> 1][std::min(width - 1, x * 2 + (k & 1))];
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 255;
            }
            // Premultiplied, so a plain average is right at transparent edges too.
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) out |= ((sum[c] + 2) / 4) << (8 * c);
            half->argb[size_t(y) * size_t(half->width) + size_t(x)] = out;
        }
    }
    half->FindOpaque();
    return half;
}

// The half-size copy straight from the decoded picture, two rows at a time: the full-size
// premultiplied pixels are never all held at once.
std::unique_ptr<TexturePixels> HalfPremultiplied(SDL_Surface* src) {
    PremultipliedRows rows(src);
    if (!rows.ok()) return nullptr;
    const int w = rows.width();
    std::vector<std::uint32_t> buffer(size_t(w) * 2);
    int held[2] = {-1, -1};
    return HalfOf(w, rows.height(), [&](int y) -> const std::uint32_t* {
        std::uint32_t* slot = buffer.data() + size_t(y & 1) * size_t(w);
        if (held[y & 1] != y) {
            rows.Row(y, slot);
            held[y & 1] = y;
        }
        return slot;
    });
}
}  // namespace

void TexturePixels::FindOpaque() {
    std::uint32_t all = 0xffffffffu;
    for (std::uint32_t p : argb) all &= p;
    opaque = !argb.empty() && (all >> 24) == 255;
}

const TexturePixels* Texture::Pixels(int level) const {
    level = level <= 0 ? 0 : std::min(level, kPixelLevels - 1);
    if (levels_[level]) return levels_[level].get();
    if (pixelsFailed_) return nullptr;
    // The full-size pixels are kept only when something draws from them: art shown at half size
    // or less (most of it, on screens up to 1000 px high) keeps its half-size copy alone.
    const TexturePixels* above = level > 0 ? levels_[level - 1].get() : nullptr;
    if (!above && level <= 1) {
        SDL_Surface* src = surface_ ? surface_ : LoadPixels();
        std::unique_ptr<TexturePixels> decoded = level == 0 ? Premultiplied(src) : HalfPremultiplied(src);
        if (src && src != surface_) SDL_FreeSurface(src);
        DropMadeSurface();  // the software copy holds the pixels now
        if (!decoded) {
            pixelsFailed_ = true;
            return nullptr;
        }
        levels_[level] = std::move(decoded);
        return levels_[level].get();
    }
    if (!above) {
        above = Pixels(level - 1);
        if (!above) return nullptr;
    }
    const TexturePixels& full = *above;
    levels_[level] = HalfOf(full.width, full.height,
                            [&](int y) { return full.argb.data() + size_t(y) * size_t(full.width); });
    return levels_[level].get();
}

// fn must not make or destroy a texture, since either changes the set while it is being walked.
void Texture::ForEachAlive(const std::function<void(const Texture&)>& fn) {
    for (const Texture* t : AliveTextures()) fn(*t);
}

// --- The cache ------------------------------------------------------------------------------

// The caches hold pictures of one assets folder; a new folder (tests mount their own) starts afresh.
void ForgetIfRemounted() {
    static std::filesystem::path mounted;
    if (mounted != Resources::root()) {
        mounted = Resources::root();
        Sprites::Clear();
    }
}

TexturePtr Textures::TryLoad(const std::string& name, float pixelsPerUnit) {
    ForgetIfRemounted();
    auto& cache = Cache();
    // A hit is returned as it is: pixelsPerUnit counts only for the call that first loads the
    // name.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Through the search path: an open bundle's picture first, then the folder's.
    auto file = Resources::Read("Textures/" + name, {".png"});
    // Failures are not cached, so a later call looks for the picture again.
    if (!file) return nullptr;
    auto t = Texture::FromBytes(std::make_shared<const std::string>(std::move(file->bytes)), file->origin, name);
    if (!t) return nullptr;
    cache[name] = t;
    if (pixelsPerUnit > 0) t->Prepare(pixelsPerUnit);
    return t;
}

TexturePtr Textures::Load(const std::string& name) {
    if (auto t = TryLoad(name)) return t;
    // TryLoad gives nullptr both for a missing picture and for a refused one, so Exists is asked
    // afterwards to choose the message.
    if (Resources::Exists("Textures/" + name, {".png"}))
        Log::Error("The texture Textures/" + name + ".png is not a PNG picture");
    else
        Log::Error("There is no texture 'Textures/" + name + ".png' in the resource folder");
    return nullptr;
}

namespace {
SDL_Surface* MakeWhite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    return s;
}

SDL_Surface* MakeSoftDot() {
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d));  // smooth falloff
            a = a > 1 ? 1 : a;
            std::uint8_t* p = px + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(a * 255 + 0.5f);
        }
    return s;
}
}  // namespace

const TexturePtr& Textures::White() {
    static TexturePtr white = Texture::FromSurface(MakeWhite(), "(white)", MakeWhite);
    return white;
}

const TexturePtr& Textures::SoftDot() {
    static TexturePtr dot = Texture::FromSurface(MakeSoftDot(), "(soft dot)", MakeSoftDot);
    return dot;
}

int Textures::ReleaseUnused() {
    return DropUnreferenced(Cache());
}

size_t Textures::cachedCount() { return Cache().size(); }

void Textures::Clear() { Cache().clear(); }

}  // namespace engine
