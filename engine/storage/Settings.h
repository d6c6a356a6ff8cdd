#pragma once
// The key-value settings store: text keys with 32-bit integer or text values, kept on the
// device across runs.
//
// Reads come from an in-memory copy; every change is written through to the backend before
// the setter returns. The game's store (Settings::Get) lives in settings.db in the data folder
// and is durable: once SetInt/SetString/DeleteKey has returned, the change survives the
// process being killed or the power going off (SQLite, WAL journal, synchronous=FULL).
//
// Changes that belong together go in one SettingsBatch and are committed at once: after a
// kill at any moment the device holds all of them or none (see SettingsBatch below).
//
// Opening never fails: a settings file that is not a database, or fails its integrity check,
// is moved aside as settings.db.corrupt-<UTC time> and a fresh store starts; a data folder
// that cannot be written gives a store that lives in memory for this run, and so does a file
// a newer version of the game wrote (its values are read, it is left as it is). Each case
// logs one error line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<std::int32_t, std::string>;

// Several changes kept together: all of them reach the device, or none does.
//
//     engine::SettingsBatch batch;
//     batch.SetInt("EnterGameNum", 1);
//     batch.SetString("FreedomPlayerMachineName", "machinecar_15");
//     store.Commit(batch);
//
// A batch is a plain value that knows no store: nothing changes until Commit, so a batch
// dropped without Commit is its own rollback. A later change of a key replaces an earlier
// one in the same batch. Commit the batch in the same step that filled it; a batch kept while
// other code writes the store would later overwrite what that code wrote.
class SettingsBatch {
public:
    // For each key, the value to store, or nothing to delete the key.
    using Changes = std::map<std::string, std::optional<SettingValue>, std::less<>>;

    void SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
    void SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
    void DeleteKey(std::string_view key) { Put(key, std::nullopt); }

    // The change the batch holds for `key`: null when it does not touch the key; an empty
    // optional when it deletes it.
    const std::optional<SettingValue>* Find(std::string_view key) const {
        auto it = changes_.find(key);
        return it == changes_.end() ? nullptr : &it->second;
    }
    // Takes over every change of `later`, which wins where both touch a key.
    void Merge(const SettingsBatch& later) {
        for (const auto& [key, change] : later.changes_) changes_.insert_or_assign(key, change);
    }
    const Changes& changes() const { return changes_; }
    bool empty() const { return changes_.empty(); }
    void Clear() { changes_.clear(); }

private:
    void Put(std::string_view key, std::optional<SettingValue> change) {
        auto it = changes_.find(key);
        if (it == changes_.end()) changes_.emplace(std::string(key), std::move(change));
        else it->second = std::move(change);
    }
    Changes changes_;
};

// Where a store keeps its values beyond the run. Load fills the copy once; Put and Erase are
// called for every change and return only when the change is durable (false: it is not).
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual bool Put(const std::string& key, const SettingValue& value) = 0;
    virtual bool Erase(const std::string& key) = 0;
    // Every change of the batch in one durable step: true once all are kept; false when none
    // is (a backend that cannot promise that must not claim to be a store).
    virtual bool Apply(const SettingsBatch::Changes& changes) = 0;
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
    // Writes every change of `batch` at once: true when all are kept; false, with an error
    // line, when the device refused them, and then none is kept there, though all hold for
    // the rest of this run (as a refused SetInt does). An empty batch writes nothing.
    bool Commit(const SettingsBatch& batch);

    // Called after every write the store has kept (a single setting or a whole batch), on the
    // game's thread: a platform whose files live in memory until it copies them out (the
    // browser's) copies them there. Empty to remove.
    static void SetWrittenHook(std::function<void()> hook);

    // False for a store that lives in memory only.
    bool durable() const { return backend_ != nullptr; }
    std::string Describe() const;
    size_t size() const { return values_.size(); }

private:
    bool WriteThrough(const std::string& key, const SettingValue* value);
    bool Refused(const std::string& what);
    static void Written();

    std::unique_ptr<SettingsBackend> backend_;
    std::map<std::string, SettingValue, std::less<>> values_;
    bool failing_ = false;  // the last write was refused: report the next failure only after a success
};

}  // namespace engine
