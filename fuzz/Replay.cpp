// The driver the fuzz targets get when they are not built with libFuzzer: it runs every seed
// given (files, or folders read recursively) and a fixed set of mutations of each, the same
// on every run, so that a short run of every content fuzz target belongs to the tests.
//
//   fuzz_scene [--mutations N] SEED_FILE_OR_FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Pieces that reach the loaders' limits and type checks.
const char* const kTokens[] = {"1e999", "-1e999", "1e39", "18446744073709551615", "-9223372036854775809", "null", "true",
                               "\"name\": 5", "[[[[[[[[[[[[[[[[[[[[", "{\"a\":{\"a\":{\"a\":", "\"template\": \"Prefabs/f0\"",
                               "\"template\": \"Prefabs/f1\"", "\n===\n", "\"children\": [", "\"components\": [{\"type\": ",
                               "\"#", "\"\\u0000\"", "\xff\xfe", "\"extends\": \"base\"", ",", "}", "]", "\""};

std::string Mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(rng() % n); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 6) {
            case 0:  // flip a byte
                if (!s.empty()) s[pick(s.size())] ^= char(1 << (rng() % 8));
                break;
            case 1:  // cut the end
                s.resize(pick(s.size() + 1));
                break;
            case 2: {  // drop a range
                std::size_t at = pick(s.size() + 1), n = std::min(s.size() - at, pick(64) + 1);
                s.erase(at, n);
                break;
            }
            case 3: {  // repeat a range
                std::size_t at = pick(s.size() + 1), n = std::min(s.size() - at, pick(256) + 1);
                const std::string piece = s.substr(at, n);
                if (s.size() + piece.size() * 4 < (1u << 20))
                    for (int k = 0; k < 4; ++k) s.insert(at, piece);
                break;
            }
            default: {  // put in a token
                const char* t = kTokens[pick(sizeof kTokens / sizeof kTokens[0])];
                s.insert(pick(s.size() + 1), t);
                break;
            }
        }
    }
    return s;
}

void Run(const std::string& input) { LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()); }

}  // namespace

int main(int argc, char** argv) {
    int mutations = 100;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
            continue;
        }
        std::error_code ec;
        if (std::filesystem::is_directory(a, ec)) {
            for (auto& e : std::filesystem::recursive_directory_iterator(a, ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(a, ec)) {
            files.emplace_back(a);
        } else {
            std::fprintf(stderr, "%s: no such seed file or folder\n", a.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());  // the same order, and so the same mutations, every run
    if (files.empty()) {
        std::fprintf(stderr, "no seeds given\n");
        return 2;
    }
    std::mt19937 rng(12);
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string seed = ss.str();
        Run(seed);
        for (int m = 0; m < mutations; ++m) Run(Mutate(seed, rng));
    }
    std::printf("%zu seeds, %d mutations each: no crash\n", files.size(), mutations);
    return 0;
}
