#pragma once
// The settings file: one SQLite database with a table of (key, value) rows, the value an
// INTEGER or a TEXT. Used by Settings; nothing else needs to know it is SQLite.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/Settings.h"

namespace engine {

// The layout of the settings file this version writes, kept in the file's user_version. A file
// of a higher number came from a newer game: it is read but never written.
inline constexpr int kSettingsFormat = 1;

struct SqliteOpen {
    enum class Outcome {
        Open,      // ready; `backend` and `values` are set
        Damaged,   // the file is not a settings database or fails its integrity check
        Unusable,  // the file cannot be created, opened or written (or a newer game wrote it)
    };
    Outcome outcome = Outcome::Unusable;
    std::string why;  // for Damaged and Unusable
    std::unique_ptr<SettingsBackend> backend;
    std::map<std::string, SettingValue, std::less<>> values;
};

// Opens (creating when absent) the settings file, checks it, and reads every value.
// Rows whose value is neither a 32-bit integer nor a text are skipped with one error line each.
SqliteOpen OpenSqliteSettings(const std::filesystem::path& file);

// The values of a settings file that cannot be opened for writing, read without changing
// anything (no journal is created). Nothing, with `why`, when they cannot be read either.
std::optional<std::map<std::string, SettingValue, std::less<>>> ReadSqliteSettings(const std::filesystem::path& file,
                                                                                  std::string* why);

}  // namespace engine
