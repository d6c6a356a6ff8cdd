// Fuzz target of the box level file reader and checker (solver included).
//
// With libFuzzer (clang):
//     cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DTI_FUZZ_LEVELFILE=ON
//           -DTI_TESTS=OFF -DTI_BENCH=OFF   (one line)
//     cmake --build build-fuzz --target levelfile_fuzz
//     build-fuzz/levelfile_fuzz -max_len=8192 -timeout=10 content/resources/Jsons
//
// Without it (any compiler) the same file builds levelfile_replay: it feeds every file given
// (or every file of a folder given) and a fixed number of deterministic mutations of each to
// the target, so a short run is part of the tests.
//
// What must hold for any text: no crash, no hang, every fault names the file and a question
// 0-5, and a file the checker passes has five questions the solver answers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {
// Small enough that one input never takes long; big enough for every shipped question.
constexpr int kSearchStates = 20000;

void Require(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::LevelCheckOptions options;
    options.maxSearchStates = kSearchStates;
    game::LevelCheckResult r = game::LoadBoxLevel(text, "fuzz.json", options);
    for (const auto& f : r.faults) {
        Require(f.file == "fuzz.json" && f.question >= 0 && f.question <= game::kBoxLevelQuestions);
        Require(!f.message.empty() && f.Text().rfind("fuzz.json: ", 0) == 0);
    }
    if (r.ok()) {
        for (int n = 1; n <= game::kBoxLevelQuestions; ++n) {
            const auto& q = r.level.Question(n);
            Require(q.NeedBoxNumber() >= 1 && q.RightNumber <= game::BoxField::kMaxNumber);
            auto s = game::SolveBoxQuestion(q, options.field, kSearchStates);
            Require(s.outcome == game::BoxSolution::Outcome::Solved && !s.moves.empty() &&
                    s.moves.back().kind == game::BoxMove::Kind::Load &&
                    s.moves.back().numbers.at(0) == q.NeedBoxNumber());
        }
    }
    // The lenient vector parser takes any text.
    engine::Vec2 v = game::Vector2Parse(text);
    (void)v;
    return 0;
}

#ifdef TI_FUZZ_REPLAY
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

// Mutations that keep most of a level file's structure, so the checker's deeper paths run.
static std::string Mutate(const std::string& in, std::mt19937& rng) {
    std::string s = in;
    if (s.empty()) return "{";
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static const char* const kTokens[] = {"0", "-1", "21", "\"7\"", "\"x\"", "null", "[]", "{}", "1e400", "\"(0,0)\"",
                                          "\"(1.5,-6.5)\"", "\"(nan,1)\"", ",", "]", "}", "\"Question_1\"", "4.5"};
    switch (pick(6)) {
        case 0: s[pick(s.size())] = static_cast<char>(pick(256)); break;                      // a byte
        case 1: s.erase(pick(s.size())); break;                                                // cut short
        case 2: s.insert(pick(s.size()), kTokens[pick(std::size(kTokens))]); break;            // a token in
        case 3: {                                                                              // a number changed
            std::size_t at = s.find_first_of("0123456789", pick(s.size()));
            if (at != std::string::npos) s[at] = static_cast<char>('0' + pick(10));
            break;
        }
        case 4: {                                                                              // a span repeated
            std::size_t a = pick(s.size()), n = std::min<std::size_t>(pick(64) + 1, s.size() - a);
            s.insert(pick(s.size()), s.substr(a, n));
            break;
        }
        default: {                                                                             // a span dropped
            std::size_t a = pick(s.size()), n = std::min<std::size_t>(pick(64) + 1, s.size() - a);
            s.erase(a, n);
        }
    }
    return s;
}

int main(int argc, char** argv) {
    int mutations = 20;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--mutations=", 0) == 0) {
            mutations = std::atoi(a.c_str() + 12);
        } else if (std::filesystem::is_directory(a)) {
            for (auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(a);
        }
    }
    std::sort(files.begin(), files.end());
    std::mt19937 rng(20261224);
    std::size_t inputs = 0;
    auto feed = [&](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        ++inputs;
    };
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        feed(text);
        std::string m = text;
        for (int k = 0; k < mutations; ++k) {
            m = (k % 4 == 0) ? Mutate(text, rng) : Mutate(m, rng);  // chains of up to four changes
            feed(m);
        }
    }
    std::printf("levelfile_replay: %zu inputs from %zu files, no fault\n", inputs, files.size());
    return 0;
}
#endif
