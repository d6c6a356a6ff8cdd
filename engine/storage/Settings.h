#pragma once
// The key-value settings store: text keys with 32-bit integer or text values, kept on the
// device across runs.
//
// Reads come from an in-memory copy; every change is written through to the backend before
// the setter returns. The game's store (Settings::Get) lives in settings.db in the data folder
// and is durable: once SetInt/SetString/DeleteKey has returned, the change survives the
// process being killed or the power going off (SQLite, WAL journal, synchronous=FULL).
//
// Opening never fails: a settings file that is not a database, or fails its integrity check,
// is moved aside as settings.db.corrupt-<UTC time> and a fresh store starts; a data folder
// that cannot be written gives a store that lives in memory for this run. Each case logs
// one error line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<std::int32_t, std::string>;

// Where a store keeps its values beyond the run. Load fills the copy once; Put and Erase are
// called for every change and return only when the change is durable (false: it is not).
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual bool Put(const std::string& key, const SettingValue& value) = 0;
    virtual bool Erase(const std::string& key) = 0;
    // For messages: the file, or what else keeps the values, and why the last change failed.
    virtual std::string Describe() const = 0;
    virtual std::string LastError() const { return {}; }
};

class Settings {
public:
    static constexpr const char* kFileName = "settings.db";

    // The game's store, opened on first use from settings.db in Paths::DataDir().
    static Settings& Get();
    // Replaces the game's store (tests: a temporary folder or the in-memory twin).
    static void Install(std::unique_ptr<Settings> store);
    // Closes the game's store; the next Get opens it again from the data folder.
    static void Close();

    // The store kept in `folder`/settings.db (see above for what happens when it cannot be).
    static std::unique_ptr<Settings> OpenFolder(const std::filesystem::path& folder);
    // The quiet twin for tests: the same behaviour, nothing leaves the process.
    static std::unique_ptr<Settings> InMemory();

    explicit Settings(std::unique_ptr<SettingsBackend> backend, std::map<std::string, SettingValue, std::less<>> values = {});
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool HasKey(std::string_view key) const;
    // The stored integer, or `fallback` when the key is absent or holds a text.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    // The stored text, or `fallback` when the key is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Each returns once the change is kept (true), or false with an error line when the device
    // refused it; the value is then still set for the rest of this run.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);

    // False for a store that lives in memory only.
    bool durable() const { return backend_ != nullptr; }
    std::string Describe() const;
    size_t size() const { return values_.size(); }

private:
    bool WriteThrough(const std::string& key, const SettingValue* value);

    std::unique_ptr<SettingsBackend> backend_;
    std::map<std::string, SettingValue, std::less<>> values_;
    bool failing_ = false;  // the last write was refused: report the next failure only after a success
};

}  // namespace engine
