#pragma once
// The one search path every asset is read through (PhysFS).
//
// The assets folder is mounted at the root, last. An open bundle mounts its archive ahead of
// it: its "resources/..." entries then shadow the folder's files of the same path, and its
// top-level scene files shadow "scenes/NAME.json". A scene, template, text, clip, skeleton or
// picture is therefore read by the same call whether it comes from a bundle or the folder.
//
// Paths are virtual, relative and use "/" ("resources/Prefabs/Box.json", "scenes/title.json").
// Every mount change bumps generation(), so caches keyed by path can tell when to look again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SearchPath {
public:
    // Largest single file read through the search path (an entry or a file of the folder).
    static constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

    // Starts PhysFS if needed; false (with an error line) when it cannot start.
    static bool Ensure();

    // The assets folder, at the root, behind every archive. Replaces an earlier folder.
    static bool MountFolder(const std::filesystem::path& folder);

    // Archive bytes under `mountPoint` ("/" or "/scenes" or a private point), ahead of
    // everything mounted before when `front`. `archiveName` must be unique; `origin` names the
    // archive in messages. False with `error` set when the bytes are not a readable archive.
    static bool MountArchive(std::shared_ptr<const std::string> bytes, const std::string& archiveName,
                             const std::string& mountPoint, bool front, const std::string& origin, std::string* error);
    static bool Unmount(const std::string& archiveName, std::string* error = nullptr);

    // The bytes of a file; nothing when there is none. A file larger than `maxBytes` is refused
    // with `error` naming it (nothing is allocated for it).
    static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr,
                                           std::uint64_t maxBytes = kMaxFileBytes);
    // A file opened for reading a piece at a time (a long sound read straight into its samples):
    // nothing when there is none; a file larger than `maxBytes` is refused with `error` naming it.
    class Reader;
    static std::unique_ptr<Reader> Open(const std::string& path, std::string* error = nullptr,
                                        std::uint64_t maxBytes = kMaxFileBytes);
    static bool IsFile(const std::string& path);
    // Where a path is found, for messages: the file of the folder, or "<bundle>:<entry>".
    static std::string Origin(const std::string& path);
    // The regular files under a directory of the search path, relative to it, sorted; at most
    // `limit` (more is an error: nothing, `error` set). Entries the archive reader finds
    // damaged (a size beyond the archive, say) are left out and named in `damaged`.
    static std::optional<std::vector<std::string>> List(const std::string& dir, size_t limit, std::string* error,
                                                        std::vector<std::string>* damaged = nullptr);

    static std::uint64_t generation();
};

class SearchPath::Reader {
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // Up to `n` bytes; fewer only at the end or when the file cannot be read further.
    std::size_t Read(void* out, std::size_t n);
    bool Skip(std::uint64_t n);
    std::uint64_t length() const { return length_; }
    std::uint64_t position() const { return position_; }

private:
    friend class SearchPath;
    Reader(void* file, std::uint64_t length) : file_(file), length_(length) {}
    void* file_;  // PHYSFS_File
    std::uint64_t length_, position_ = 0;
};

}  // namespace engine
