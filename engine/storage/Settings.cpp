/*
 * Reads are answered from a map in memory, and a change goes into that map first and then to the
 * backend, if there is one. Opening steps down as far as it must: the file itself, a fresh file
 * once a damaged one is moved aside, the old values held in memory, and at last an empty memory
 * store. Single changes go through WriteThrough and batches through the backend's Apply; both end
 * in Written or Refused, which share the failing_ flag.
 */
#include "engine/storage/Settings.h"

#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/SqliteSettings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Null until Get or Install fills it, and null again after Close. Install and Close destroy the
// store held here, so a reference obtained from Get must not be kept across them.
std::unique_ptr<Settings>& GameStore() {
    static std::unique_ptr<Settings> store;
    return store;
}

// The stamp is 16 characters (8 digits, T, 6 digits, Z), so it fits the buffer, and it has no
// colons, which some file systems refuse in names.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// settings.db.corrupt-<stamp>, with -2, -3, ... when a file of that name is already there
// (two damaged files within one second).
fs::path AsideName(const fs::path& file) {
    const std::string base = file.filename().string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    fs::path candidate = file.parent_path() / base;
    // A leftover journal also makes a name taken, since it would otherwise end up beside a
    // database it does not belong to. If the plain name is taken and -2 is free, the result ends
    // in -2.
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

// Moves the damaged file and its journal aside together: a journal left behind would be
// replayed into the fresh file. The shared-memory index is rebuilt by SQLite, so it just goes.
bool MoveAside(const fs::path& file, const fs::path& target, std::string& why) {
    std::error_code ec;
    fs::rename(file, target, ec);
    // The database moves first, so a failure here leaves it and its journal together and
    // untouched.
    if (ec) {
        why = ec.message();
        return false;
    }
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) {
        fs::rename(wal, target.string() + "-wal", ec);
        // A journal that cannot be moved is deleted: the copy set aside loses what it held, but
        // the fresh file stays apart from it.
        if (ec) fs::remove(wal, ec);
    }
    fs::remove(file.string() + "-shm", ec);
    // The fresh file is created next and syncs the folder, which makes the rename durable too.
    return true;
}

std::unique_ptr<Settings> InMemoryBecause(const std::string& line) {
    Log::Error(line + "; this run keeps its settings in memory only");
    return Settings::InMemory();
}

}  // namespace

Settings& Settings::Get() {
    auto& store = GameStore();
    if (!store) store = OpenFolder(Paths::DataDir());
    return *store;
}

void Settings::Install(std::unique_ptr<Settings> store) { GameStore() = std::move(store); }

void Settings::Close() { GameStore().reset(); }

// The null backend is what marks a memory store: setters and Commit then return true after
// changing the map.
std::unique_ptr<Settings> Settings::InMemory() { return std::make_unique<Settings>(nullptr); }

std::unique_ptr<Settings> Settings::OpenFolder(const fs::path& folder) {
    if (folder.empty()) return InMemoryBecause("Settings cannot be kept: there is no data folder to write to");
    const fs::path file = folder / kFileName;

    SqliteOpen opened = OpenSqliteSettings(file);
    if (opened.outcome == SqliteOpen::Outcome::Damaged) {
        const fs::path aside = AsideName(file);
        std::string why;
        if (!MoveAside(file, aside, why))
            return InMemoryBecause(file.string() + " is damaged (" + opened.why + ") and cannot be moved aside (" + why + ")");
        Log::Error(file.string() + " is damaged (" + opened.why + "); moved aside as " + aside.filename().string() +
                   ", starting with fresh settings");
        // Tried once more only; any outcome but Open, even a second Damaged, goes on to the
        // reading fallback below.
        opened = OpenSqliteSettings(file);
    }
    if (opened.outcome != SqliteOpen::Outcome::Open) {
        // The store cannot be written, but the child's progress may still be there to read:
        // show it, and keep this run's changes in memory.
        std::string why;
        if (auto values = ReadSqliteSettings(file, &why)) {
            Log::Error(file.string() + " cannot be written (" + opened.why +
                       "); the stored progress is shown, but what changes in this run will not be kept");
            return std::make_unique<Settings>(nullptr, std::move(*values));
        }
        return InMemoryBecause("Settings cannot be kept in " + file.string() + " (" + opened.why + ")");
    }
    return std::make_unique<Settings>(std::move(opened.backend), std::move(opened.values));
}

Settings::Settings(std::unique_ptr<SettingsBackend> backend, std::map<std::string, SettingValue, std::less<>> values)
    : backend_(std::move(backend)), values_(std::move(values)) {}

Settings::~Settings() = default;

std::string Settings::Describe() const { return backend_ ? backend_->Describe() : "memory (not kept after this run)"; }

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t Settings::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A value of the other type is not converted: the text "5" read as an integer gives the
    // fallback.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

bool Settings::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    // The map compares string views directly, so a new key string is built only on first
    // insertion. An existing value may change type here.
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    return WriteThrough(it->first, &it->second);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), std::string(value)).first;
    else it->second = std::string(value);
    return WriteThrough(it->first, &it->second);
}

bool Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    // Copied because erasing the entry destroys its key, which WriteThrough still needs.
    const std::string k = it->first;
    values_.erase(it);
    return WriteThrough(k, nullptr);
}

bool Settings::Commit(const SettingsBatch& batch) {
    if (batch.empty()) return true;
    // The map changes before the backend is asked, so a refused batch still holds for this run.
    for (const auto& [key, change] : batch.changes()) {
        if (change) values_.insert_or_assign(key, *change);
        else values_.erase(key);
    }
    if (!backend_) return true;
    if (backend_->Apply(batch.changes())) {
        failing_ = false;
        Written();
        return true;
    }
    std::string keys;
    // Keys a and b become 'a', 'b' in the message.
    for (const auto& entry : batch.changes()) keys += (keys.empty() ? "'" : ", '") + entry.first + "'";
    return Refused("the settings " + keys + " could not be written together");
}

// A null value means erase; otherwise it points at the entry already stored in the map.
bool Settings::WriteThrough(const std::string& key, const SettingValue* value) {
    if (!backend_) return true;
    const bool ok = value ? backend_->Put(key, *value) : backend_->Erase(key);
    if (ok) {
        failing_ = false;
        Written();
        return true;
    }
    return Refused("the setting '" + key + "' could not be written");
}

namespace {
// One hook serves all stores in the process; while it is empty, Written does nothing.
std::function<void()>& WrittenHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Settings::SetWrittenHook(std::function<void()> hook) { WrittenHook() = std::move(hook); }

void Settings::Written() {
    if (auto& hook = WrittenHook()) hook();
}

// Needs a backend, which both callers have checked. Two refusals, a success and another refusal
// log two lines, because success resets failing_.
bool Settings::Refused(const std::string& what) {
    // A device that refuses one write usually refuses the next hundred: one line per outage.
    if (!failing_) {
        Log::Error(backend_->Describe() + ": " + what + " (" + backend_->LastError() +
                   "); it holds for this run only, until writing works again");
    }
    failing_ = true;
    return false;
}

}  // namespace engine
