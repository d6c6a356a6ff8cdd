#pragma once
// Sets its object's text label from the game's texts (content/texts/<language>.json), so
// that scenes name a text by key and every language lives in one file.
//
// Content fields: "key" ("title.name"), "language" ("en", "zh-Hans", "zh-Hant", "ja", "ko";
// empty: the device's language).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace game {

class LocalizedText : public engine::Component {
    ENGINE_COMPONENT(LocalizedText)

public:
    std::string key;
    std::string language;

    void Read(engine::Fields& f) override;
    void Awake() override;
    // Shows the text of another key (a dialog that says where it leads).
    void SetKey(const std::string& newKey);

    // The text of `key` in `language`; nothing (with a warning naming the file and key) when
    // the file or the key is missing.
    static std::optional<std::string> Lookup(const std::string& language, const std::string& key);
    // One language's texts, key to text.
    using Table = std::map<std::string, std::string>;
    // Reads a texts file: an object of texts. Null (with an error naming `origin`) when the file
    // is not that; an entry that is not a text is left out with an error naming its key.
    static std::shared_ptr<const Table> ReadTable(const std::string& text, const std::string& origin);
    static std::optional<std::string> Find(const std::shared_ptr<const Table>& table, const std::string& key);
    // The language code of the device's variant ("zh-Hans" for Chinese, ...).
    static std::string DeviceLanguage();
};

}  // namespace game
