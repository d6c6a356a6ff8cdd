/*
 * Reduces a language code to one of five variants and maps a variant back to a name or a short
 * code. CurrentLanguageVariant picks the code from the command line, the stored choice or the
 * system, in that order, and passes it through LanguageVariantOf. The Among functions then narrow
 * the result to what a view offers. No state is kept here, so a changed choice shows at the next
 * call.
 */
#include "game/app/Language.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"
#include "engine/platform/Device.h"
#include "game/app/GameData.h"

namespace game {

const char* LanguageVariantName(LanguageVariant v) {
    switch (v) {
        case LanguageVariant::Chinese: return "Chinese";
        case LanguageVariant::ChineseTr: return "ChineseTr";
        case LanguageVariant::Japanese: return "Japanese";
        case LanguageVariant::Korean: return "Korean";
        case LanguageVariant::English: return "English";
    }
    return "English";
}

LanguageVariant LanguageVariantOf(std::string_view code) {
    // POSIX locales carry an encoding and a modifier ("zh_TW.UTF-8@stroke"); BCP 47 tags use
    // '-'. Both come down to lower-case subtags: language, then script and/or region.
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    // Starting with one empty tag keeps tags[0] valid for an empty code, which ends up as English.
    std::vector<std::string> tags(1);
    for (char c : code) {
        if (c == '-' || c == '_') {
            tags.emplace_back();
        } else {
            tags.back() += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    const std::string& lang = tags[0];
    if (lang == "ja") return LanguageVariant::Japanese;
    if (lang == "ko") return LanguageVariant::Korean;
    if (lang != "zh") return LanguageVariant::English;
    // A script, when named, decides; otherwise the regions that write Traditional characters.
    for (size_t i = 1; i < tags.size(); ++i) {
        // Scripts are searched through all subtags before regions, so "zh-Hans-HK" gives Chinese
        // although "hk" alone would give ChineseTr.
        if (tags[i] == "hant") return LanguageVariant::ChineseTr;
        if (tags[i] == "hans") return LanguageVariant::Chinese;
    }
    for (size_t i = 1; i < tags.size(); ++i)
        if (tags[i] == "tw" || tags[i] == "hk" || tags[i] == "mo") return LanguageVariant::ChineseTr;
    return LanguageVariant::Chinese;
}

LanguageVariant CurrentLanguageVariant() {
    if (auto lang = engine::CommandLine::Get("lang"); lang && !lang->empty()) return LanguageVariantOf(*lang);
    // The grown-up's choice in the settings panel, when there is one.
    if (const std::string chosen = GameData::GetLanguageChoice(); !chosen.empty()) return LanguageVariantOf(chosen);
    return LanguageVariantOf(engine::SystemLanguageCode());
}

LanguageVariant LanguageVariantAmong(LanguageVariant v, std::initializer_list<LanguageVariant> offered) {
    // English is returned even when the offered list lacks it.
    return std::find(offered.begin(), offered.end(), v) != offered.end() ? v : LanguageVariant::English;
}

LanguageVariant CurrentLanguageVariantAmong(std::initializer_list<LanguageVariant> offered) {
    return LanguageVariantAmong(CurrentLanguageVariant(), offered);
}

}  // namespace game

namespace game {

const char* LanguageCode(LanguageVariant v) {
    switch (v) {
        case LanguageVariant::Chinese: return "zh-Hans";
        case LanguageVariant::ChineseTr: return "zh-Hant";
        case LanguageVariant::Japanese: return "ja";
        case LanguageVariant::Korean: return "ko";
        default: return "en";
    }
}

}  // namespace game
