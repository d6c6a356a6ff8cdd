#include "game/flow/LocalizedText.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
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

std::string LocalizedText::DeviceLanguage() {
    switch (CurrentLanguageVariant()) {
        case LanguageVariant::Chinese: return "zh-Hans";
        case LanguageVariant::ChineseTr: return "zh-Hant";
        case LanguageVariant::Japanese: return "ja";
        case LanguageVariant::Korean: return "ko";
        default: return "en";
    }
}

std::optional<std::string> LocalizedText::Lookup(const std::string& lang, const std::string& key) {
    static std::map<std::string, std::shared_ptr<nlohmann::json>> files;  // parsed once per run
    const std::string path = "Texts/" + lang;
    const std::string cacheKey = engine::Resources::root().string() + "|" + lang;  // a remount reads again
    auto it = files.find(cacheKey);
    if (it == files.end()) {
        std::shared_ptr<nlohmann::json> doc;
        if (auto text = engine::Resources::LoadText(path)) doc = engine::ContentLoader::Parse(*text, path + ".json");
        it = files.emplace(cacheKey, doc).first;
    }
    if (!it->second || !it->second->is_object()) {
        engine::Log::Warning("The texts " + path + ".json are missing");
        return std::nullopt;
    }
    auto found = it->second->find(key);
    if (found == it->second->end() || !found->is_string()) {
        engine::Log::Warning(path + ".json: " + key + ": no such text");
        return std::nullopt;
    }
    return found->get<std::string>();
}

void LocalizedText::Awake() {
    auto* label = gameObject().GetComponent<engine::TextRenderer>();
    if (!label) {
        engine::Log::Warning(gameObject().Path() + ": LocalizedText needs a TextRenderer on the same object");
        return;
    }
    if (auto text = Lookup(language.empty() ? DeviceLanguage() : language, key)) label->SetText(*text);
}

}  // namespace game
