// levelcheck: checks box level files and prints how each question can be answered.
//
//     levelcheck [--moves] [--no-solve] [--columns N] FILE...
//     levelcheck [--moves] [--no-solve] [--columns N] --lines NAME
//
// Every fault is one line "FILE: Question_n: member: what is wrong". With --moves, each
// question of a file without faults is followed by the shortest answer the solver found,
// one move a line. Exits with 1 when any file has a fault, 2 on a usage error.
//
// With --lines, every line read from the standard input is one level document, checked as
// the file NAME would be; its report ends with a line "= ok" or "= faults", written out at
// once, so a generator can ask about thousands of candidates of one run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {

int Usage() {
    std::cerr << "usage: levelcheck [--moves] [--no-solve] [--columns N] FILE...\n"
                 "       levelcheck [--moves] [--no-solve] [--columns N] --lines NAME\n";
    return 2;
}

// Prints the faults of one level document (and with `moves` its answers); true when it has none.
bool Check(const std::string& text, const std::string& file, const game::LevelCheckOptions& options, bool moves) {
    game::LevelCheckResult r = game::LoadBoxLevel(text, file, options);
    for (const auto& f : r.faults) std::cout << f.Text() << "\n";
    if (!r.ok()) return false;
    if (moves) {
        for (int n = 1; n <= game::kBoxLevelQuestions; ++n) {
            const auto& q = r.level.Question(n);
            game::BoxSolution s = game::SolveBoxQuestion(q, options.field, options.maxSearchStates);
            std::cout << file << ": Question_" << n << ": RightNumber " << q.RightNumber << ", NeedBoxNumber "
                      << q.NeedBoxNumber() << ": " << s.moves.size() << " moves (" << s.states << " states)\n";
            int k = 1;
            for (const auto& m : s.moves) std::cout << "  " << k++ << ". " << m.Text() << "\n";
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    game::LevelCheckOptions options;
    bool moves = false;
    bool lines = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--moves") {
            moves = true;
        } else if (a == "--lines") {
            lines = true;
        } else if (a == "--no-solve") {
            options.solve = false;
        } else if (a == "--columns" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end || n < 2 || n > 40 || n % 2) {
                std::cerr << "levelcheck: --columns takes an even number from 2 to 40\n";
                return 2;
            }
            options.field.columns = static_cast<int>(n);
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return Usage();

    if (lines) {
        if (files.size() != 1) return Usage();
        std::string text;
        while (std::getline(std::cin, text)) {
            const bool ok = Check(text, files[0], options, moves);
            std::cout << (ok ? "= ok" : "= faults") << std::endl;
        }
        return 0;
    }

    int faulty = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cout << file << ": cannot be read\n";
            ++faulty;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!Check(text.str(), file, options, moves)) ++faulty;
    }
    if (faulty == 0) std::cout << files.size() << (files.size() == 1 ? " file" : " files") << " checked, no faults\n";
    return faulty ? 1 : 0;
}
