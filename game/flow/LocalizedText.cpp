/*
 * Fills a label from a per-language table of texts. Awake picks the language, Lookup finds or
 * reads that language's table, and Find takes the text out of it. Tables are kept for the whole
 * run, so labels in one language share a single read of the file.
 */
#include "game/flow/LocalizedText.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/TextRenderer.h"
#include "game/app/Language.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LocalizedText);

void LocalizedText::Read(engine::Fields& f) {
    f.Read("key", key);
    f.Read("language", language);
}

std::string LocalizedText::DeviceLanguage() { return LanguageCode(CurrentLanguageVariant()); }

std::shared_ptr<const LocalizedText::Table> LocalizedText::ReadTable(const std::string& text, const std::string& origin) {
    auto doc = engine::ContentLoader::Parse(text, origin);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        engine::Log::Error(origin + ": expected {\"key\": \"text\", ...}, found " + engine::DescribeJson(*doc));
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    for (auto& [k, v] : doc->items()) {
        // One bad entry costs only itself; the rest of the table is still used. The key is cut to
        // 80 characters to keep the log line short.
        if (v.is_string()) table->emplace(k, v.get<std::string>());
        else engine::Log::Error(origin + ": " + k.substr(0, 80) + ": expected a text, found " + engine::DescribeJson(v));
    }
    return table;
}

std::optional<std::string> LocalizedText::Find(const std::shared_ptr<const Table>& table, const std::string& key) {
    if (!table) return std::nullopt;
    auto it = table->find(key);
    if (it == table->end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> LocalizedText::Lookup(const std::string& lang, const std::string& key) {
    static std::map<std::string, std::shared_ptr<const Table>> files;  // read once per run
    const std::string path = "Texts/" + lang;
    // The resource root is part of the key, so the same language under another root gets its own
    // entry and never sees the old root's texts.
    const std::string cacheKey = engine::Resources::root().string() + "|" + lang;  // a remount reads again
    auto it = files.find(cacheKey);
    if (it == files.end()) {
        std::shared_ptr<const Table> table;
        if (auto text = engine::Resources::LoadText(path)) table = ReadTable(*text, path + ".json");
        // A null table is stored too: a missing or malformed file is not read again under this
        // root, though each later lookup still warns.
        it = files.emplace(cacheKey, table).first;
    }
    if (!it->second) {
        engine::Log::Warning("The texts " + path + ".json are missing");
        return std::nullopt;
    }
    auto found = Find(it->second, key);
    if (!found) engine::Log::Warning(path + ".json: " + key + ": no such text");
    return found;
}

void LocalizedText::SetKey(const std::string& newKey) {
    key = newKey;
    // Awake does nothing but refresh the label, so it can be run again at any time; if the engine
    // calls it later, it shows the new key.
    Awake();
}

void LocalizedText::Awake() {
    auto* label = gameObject().GetComponent<engine::TextRenderer>();
    if (!label) {
        engine::Log::Warning(gameObject().Path() + ": LocalizedText needs a TextRenderer on the same object");
        return;
    }
    // When no text is found the label keeps what it already shows, so text set in the scene serves
    // as the fallback.
    if (auto text = Lookup(language.empty() ? DeviceLanguage() : language, key)) label->SetText(*text);
}

}  // namespace game
