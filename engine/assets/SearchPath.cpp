#include "engine/assets/SearchPath.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string_view>
#include <mutex>

#include <physfs.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Fetching the code also clears it in PhysFS, so call this once per failure, on the thread that
// failed and before further PhysFS calls.
std::string PhysfsError() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

// Shuts the archive reader down at exit, after every bundle that static objects held.
struct PhysfsLife {
    ~PhysfsLife() {
        if (PHYSFS_isInit()) PHYSFS_deinit();
    }
};

// The archive bytes as PhysFS input. Each duplicate (one per file PhysFS opens) has its own
// position over the same shared bytes; PhysFS destroys each one when it is done with it.
struct MemoryInput {
    // Shared ownership keeps the archive alive while any input over it exists, even after the
    // caller of MountArchive lets go.
    std::shared_ptr<const std::string> bytes;
    PHYSFS_uint64 pos = 0;

    static PHYSFS_Io* Make(std::shared_ptr<const std::string> bytes) {
        auto* io = new PHYSFS_Io{};
        io->version = 0;
        io->opaque = new MemoryInput{std::move(bytes), 0};
        io->read = [](PHYSFS_Io* io, void* buf, PHYSFS_uint64 len) -> PHYSFS_sint64 {
            auto* m = Self(io);
            // Cannot wrap below zero: seek refuses offsets beyond the size and a read advances by
            // at most `left`. At the end this is 0 and the read returns 0.
            PHYSFS_uint64 left = m->bytes->size() - m->pos;
            PHYSFS_uint64 n = len < left ? len : left;
            std::memcpy(buf, m->bytes->data() + m->pos, size_t(n));
            m->pos += n;
            return PHYSFS_sint64(n);
        };
        io->write = [](PHYSFS_Io*, const void*, PHYSFS_uint64) -> PHYSFS_sint64 { return -1; };
        io->seek = [](PHYSFS_Io* io, PHYSFS_uint64 offset) -> int {
            auto* m = Self(io);
            // An offset equal to the size is accepted, as it is the end position.
            if (offset > m->bytes->size()) return 0;
            m->pos = offset;
            return 1;
        };
        io->tell = [](PHYSFS_Io* io) -> PHYSFS_sint64 { return PHYSFS_sint64(Self(io)->pos); };
        io->length = [](PHYSFS_Io* io) -> PHYSFS_sint64 { return PHYSFS_sint64(Self(io)->bytes->size()); };
        io->duplicate = [](PHYSFS_Io* io) -> PHYSFS_Io* { return Make(Self(io)->bytes); };
        io->flush = [](PHYSFS_Io*) -> int { return 1; };
        io->destroy = [](PHYSFS_Io* io) {
            delete Self(io);
            delete io;
        };
        return io;
    }
    static MemoryInput* Self(PHYSFS_Io* io) { return static_cast<MemoryInput*>(io->opaque); }
};

struct Mounted {
    std::string origin, mountPoint;
};

struct State {
    std::mutex mutex;  // the table below; PhysFS locks its own state
    // The key must be the name given to PHYSFS_mountIo, because PHYSFS_getRealDir returns that
    // name and Origin looks it up here.
    std::map<std::string, Mounted> archives;  // archive name → where it came from
    std::string folder;
};
State& S() {
    static State* s = new State;  // read by bundle workers, which may outlive static destruction
    return *s;
}
// Atomic because generation() reads it without the mutex. Starting at 1 makes a cache that
// remembers 0 count as stale.
std::atomic<std::uint64_t> g_generation{1};

// Built by appending: GCC 12 at -O3 warns falsely on "/" + path (-Wrestrict).
// A file, or a link to one in the assets folder (PhysFS reports a link as a link; opening it
// follows it, and a link to anything but a file then fails to open).
bool FileLike(const PHYSFS_Stat& st) {
    return st.filetype == PHYSFS_FILETYPE_REGULAR || st.filetype == PHYSFS_FILETYPE_SYMLINK;
}

std::string Virtual(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string v(1, '/');
    v.append(path);
    return v;
}

std::string Join(const std::string& dir, const char* name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}
}  // namespace

bool SearchPath::Ensure() {
    static PhysfsLife life;
    if (PHYSFS_isInit()) return true;
#if defined(__EMSCRIPTEN__)
    // A page has no /proc to find the program in; the reader only needs some folder as its base.
    const char* const argv0 = "/twentyisles";
#else
    const char* const argv0 = nullptr;
#endif
    if (PHYSFS_init(argv0)) {
        // The assets folder may be laid out with links (tests link the built resources);
        // paths that climb out are refused before they reach the search path.
        PHYSFS_permitSymbolicLinks(1);
        return true;
    }
    Log::Error("The archive reader cannot start: " + PhysfsError());
    return false;
}

std::uint64_t SearchPath::generation() { return g_generation.load(); }

bool SearchPath::MountFolder(const std::filesystem::path& folder) {
    if (!Ensure()) return false;
    State& s = S();
    std::string dir = folder.string();
    {
        std::lock_guard lock(s.mutex);
        // PhysFS knows the folder by the exact string it was mounted with, which is why that
        // string is kept.
        if (!s.folder.empty()) PHYSFS_unmount(s.folder.c_str());
        s.folder.clear();
    }
    // Raised before the new mount is tried: even if that fails, the old folder is gone and paths
    // cached from it are stale.
    ++g_generation;
    // The final 1 appends the folder to the end of the search order, so archives mounted earlier
    // still come first.
    if (!PHYSFS_mount(dir.c_str(), "/", 1)) {
        Log::Error("The assets folder " + dir + " cannot be read: " + PhysfsError());
        return false;
    }
    std::lock_guard lock(s.mutex);
    s.folder = dir;
    return true;
}

bool SearchPath::MountArchive(std::shared_ptr<const std::string> bytes, const std::string& archiveName,
                              const std::string& mountPoint, bool front, const std::string& origin, std::string* error) {
    if (!Ensure()) {
        if (error) *error = "the archive reader cannot start";
        return false;
    }
    PHYSFS_Io* io = MemoryInput::Make(std::move(bytes));
    // PhysFS takes ownership of `io` only on success and then destroys it when the archive is
    // unmounted. The last argument is "append", hence 0 for the front.
    if (!PHYSFS_mountIo(io, archiveName.c_str(), mountPoint.c_str(), front ? 0 : 1)) {
        if (error) *error = PhysfsError();
        io->destroy(io);  // still ours when the mount failed
        return false;
    }
    {
        std::lock_guard lock(S().mutex);
        S().archives[archiveName] = {origin, mountPoint};
    }
    ++g_generation;
    return true;
}

bool SearchPath::Unmount(const std::string& archiveName, std::string* error) {
    if (!PHYSFS_isInit()) return true;
    // PhysFS refuses while a file of the archive is still open, for example through a live Reader.
    // The table and the generation then stay as they were, so the call can be repeated once the
    // readers are gone.
    if (!PHYSFS_unmount(archiveName.c_str())) {
        if (error) *error = PhysfsError();
        return false;
    }
    {
        std::lock_guard lock(S().mutex);
        S().archives.erase(archiveName);
    }
    ++g_generation;
    return true;
}

std::optional<std::string> SearchPath::Read(const std::string& path, std::string* error, std::uint64_t maxBytes) {
    if (!PHYSFS_isInit()) return std::nullopt;
    const std::string v = Virtual(path);
    PHYSFS_Stat st;
    // A missing path returns nothing and leaves `error` untouched, which lets callers tell absence
    // from a refusal.
    if (!PHYSFS_stat(v.c_str(), &st) || !FileLike(st)) return std::nullopt;
    PHYSFS_File* f = PHYSFS_openRead(v.c_str());
    if (!f) return std::nullopt;
    const PHYSFS_sint64 len = PHYSFS_fileLength(f);
    // The length comes from the archive's directory, which may claim anything: check it
    // before allocating.
    if (len < 0 || std::uint64_t(len) > maxBytes) {
        PHYSFS_close(f);
        if (error)
            *error = Origin(path) + ": the entry claims " + std::to_string(len) + " bytes, more than the limit of " +
                     std::to_string(maxBytes);
        return std::nullopt;
    }
    std::string data(size_t(len), '\0');
    const PHYSFS_sint64 got = len > 0 ? PHYSFS_readBytes(f, data.data(), PHYSFS_uint64(len)) : 0;
    PHYSFS_close(f);
    // A short read counts as failure, so callers get the whole file or nothing.
    if (got != len) {
        if (error) *error = Origin(path) + ": cannot be read (" + PhysfsError() + ")";
        return std::nullopt;
    }
    return data;
}

// Makes the same checks as Read but leaves the file open. The Reader owns the handle and closes it
// when destroyed, so it should go before its archive is unmounted.
std::unique_ptr<SearchPath::Reader> SearchPath::Open(const std::string& path, std::string* error, std::uint64_t maxBytes) {
    if (!PHYSFS_isInit()) return nullptr;
    const std::string v = Virtual(path);
    PHYSFS_Stat st;
    if (!PHYSFS_stat(v.c_str(), &st) || !FileLike(st)) return nullptr;
    PHYSFS_File* f = PHYSFS_openRead(v.c_str());
    if (!f) return nullptr;
    const PHYSFS_sint64 len = PHYSFS_fileLength(f);
    if (len < 0 || std::uint64_t(len) > maxBytes) {
        PHYSFS_close(f);
        if (error)
            *error = Origin(path) + ": the entry claims " + std::to_string(len) + " bytes, more than the limit of " +
                     std::to_string(maxBytes);
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(f, std::uint64_t(len)));
}

SearchPath::Reader::~Reader() { PHYSFS_close(static_cast<PHYSFS_File*>(file_)); }

std::size_t SearchPath::Reader::Read(void* out, std::size_t n) {
    // Clamped to what is left: at position 8 of 10, a request for 5 bytes becomes 2. The position
    // never passes the length, so the subtraction cannot wrap.
    n = std::size_t(std::min<std::uint64_t>(n, length_ - position_));
    if (n == 0) return 0;
    const PHYSFS_sint64 got = PHYSFS_readBytes(static_cast<PHYSFS_File*>(file_), out, PHYSFS_uint64(n));
    // An error looks the same as the end to the caller, and the position stays put.
    if (got <= 0) return 0;
    position_ += std::uint64_t(got);
    return std::size_t(got);
}

bool SearchPath::Reader::Skip(std::uint64_t n) {
    // Compared with the remainder because position_ + n could overflow for a huge `n`. A refused
    // skip leaves the position unchanged.
    if (n > length_ - position_) return false;
    if (n == 0) return true;
    if (!PHYSFS_seek(static_cast<PHYSFS_File*>(file_), position_ + n)) return false;
    position_ += n;
    return true;
}

bool SearchPath::IsFile(const std::string& path) {
    if (!PHYSFS_isInit()) return false;
    PHYSFS_Stat st;
    return PHYSFS_stat(Virtual(path).c_str(), &st) && FileLike(st);
}

std::string SearchPath::Origin(const std::string& path) {
    const std::string v = Virtual(path);
    const char* real = PHYSFS_isInit() ? PHYSFS_getRealDir(v.c_str()) : nullptr;
    if (!real) return path;
    std::lock_guard lock(S().mutex);
    State& s = S();
    // For a folder file PhysFS reports the string it was mounted with, so this comparison
    // separates the folder from archives.
    if (real == s.folder) return (std::filesystem::path(s.folder) / path).string();
    auto it = s.archives.find(real);
    if (it == s.archives.end()) return path;
    std::string entry = v;
    const std::string& mp = it->second.mountPoint;
    // Drops the mount point to get the name inside the archive. With origin "b",
    // "scenes/title.json" becomes "b:title.json" when mounted at "/scenes" and
    // "b:scenes/title.json" when mounted at "/".
    if (mp != "/" && entry.rfind(mp + "/", 0) == 0) entry = entry.substr(mp.size() + 1);
    else if (!entry.empty() && entry[0] == '/') entry = entry.substr(1);
    return it->second.origin + ":" + entry;
}

std::optional<std::vector<std::string>> SearchPath::List(const std::string& dir, size_t limit, std::string* error,
                                                         std::vector<std::string>* damaged) {
    std::vector<std::string> out;
    std::vector<std::pair<std::string, std::string>> todo{{Virtual(dir), ""}};
    size_t folders = 0;
    while (!todo.empty()) {
        auto [d, prefix] = todo.back();
        todo.pop_back();
        // Every folder of an archive is named by one of its entries, so an archive within the
        // entry limit has no more folders than that either.
        if (++folders > limit) {
            if (error) *error = "it holds more than " + std::to_string(limit) + " folders";
            return std::nullopt;
        }
        char** list = PHYSFS_enumerateFiles(d.c_str());
        if (!list) continue;
        for (char** i = list; *i; ++i) {
            // An archive's entry named "a//b" lists an empty name inside "a", which is "a" again:
            // followed, it would be listed for ever.
            const std::string_view name(*i);
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
                if (damaged) damaged->push_back((prefix.empty() ? std::string(name) : Join(prefix, *i)) + " (not a valid name)");
                continue;
            }
            std::string full = Join(d, *i);
            std::string rel = prefix.empty() ? std::string(*i) : Join(prefix, *i);
            PHYSFS_Stat st;
            if (!PHYSFS_stat(full.c_str(), &st)) {
                if (damaged) damaged->push_back(rel + " (" + PhysfsError() + ")");
                continue;
            }
            if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
                todo.push_back({full, rel});
            } else if (st.filetype == PHYSFS_FILETYPE_REGULAR) {
                if (out.size() >= limit) {
                    PHYSFS_freeList(list);
                    if (error) *error = "it holds more than " + std::to_string(limit) + " entries";
                    return std::nullopt;
                }
                out.push_back(rel);
            }
        }
        PHYSFS_freeList(list);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
