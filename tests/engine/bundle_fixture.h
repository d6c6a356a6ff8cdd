/*
 * Builds zip archives byte by byte in memory, and gives tests short-lived folders for data that
 * must be on disk. Zip writes each entry's header and bytes to one string while it gathers the
 * matching directory records in a second, then joins them and adds an end record that says where
 * the directory starts. Both records of an entry carry the checksum from Crc32. A TempDir's folder
 * lasts as long as the object, and WriteFile creates the parent folders of what it writes.
 */
#pragma once
// Small zip archives made in memory for the bundle tests (stored entries, no compression).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace bundle_test {

// The table is built once, on the first call, and then turns each byte into one lookup. Empty data
// gives 0, since the start value is inverted straight back.
inline std::uint32_t Crc32(const std::string& data) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the constant
            // is mixed in only for a set bit, without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) crc = table[(crc ^ c) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

// entries: (path inside the archive, bytes)
inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Zip numbers are stored low byte first whatever the host's order: 0x04034b50 goes out as 50
    // 4b 03 04. Sizes and offsets must fit 32 bits, name lengths and the entry count 16.
    std::string out, central;
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(char(v & 0xff));
        s.push_back(char(v >> 8));
    };
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    for (auto& [name, data] : entries) {
        // The offset is taken before the header is appended, because the directory record has to
        // point at the header's first byte.
        std::uint32_t offset = std::uint32_t(out.size()), crc = Crc32(data), size = std::uint32_t(data.size());
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0);  // stored
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        // Written twice, as compressed and as plain size, which are equal for a stored entry.
        u32(out, size);
        u32(out, size);
        u16(out, std::uint16_t(name.size()));
        u16(out, 0);
        out += name;
        out += data;
        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, size);
        u32(central, size);
        u16(central, std::uint16_t(name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += name;
    }
    // Taken before the directory is appended, so that it marks the directory's start.
    std::uint32_t centralAt = std::uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, std::uint16_t(entries.size()));
    u16(out, std::uint16_t(entries.size()));
    u32(out, std::uint32_t(central.size()));
    u32(out, centralAt);
    u16(out, 0);
    return out;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& data) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(file, std::ios::binary) << data;
}

// A fresh folder under the system's temporary folder, removed by its destructor.
class TempDir {
public:
    // Process id and counter keep folders of parallel runs and of one run apart. The removal
    // clears what an earlier process with the same id left.
    explicit TempDir(const std::string& tag) {
        path_ = std::filesystem::temp_directory_path() /
                ("ti-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error-code form does not throw, as an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

}  // namespace bundle_test
