// The language rule and the language switcher.
#include <cstdlib>
#include <optional>

#include "app_support.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/app/Language.h"
#include "game/app/LanguageManage.h"

namespace {

using game::LanguageVariant;
using V = game::LanguageVariant;

// Follows a language code on its way to what the player sees: the code becomes a variant, the
// variant is narrowed to those a view has, and the switcher activates the matching objects in a
// scene. The current language comes from the --lang option first and from the locale variables
// otherwise. Both belong to the whole process, so the device tests save, clear and restore them.
TEST(LanguageRule, CodesMapToVariants) {
    // A script part outranks the region: zh-Hans-HK is Chinese and zh-Hant-CN is ChineseTr. Letter
    // case, the separator and an encoding suffix make no difference. The language part has to
    // match as a whole, so zhx and jav end up as English.
    const std::pair<const char*, V> cases[] = {
        {"zh", V::Chinese},         {"zh-Hans", V::Chinese},     {"zh-CN", V::Chinese},     {"zh_CN.UTF-8", V::Chinese},
        {"zh-SG", V::Chinese},      {"zh-Hans-HK", V::Chinese},  {"ZH_cn", V::Chinese},     {"zh-Hant", V::ChineseTr},
        {"zh-TW", V::ChineseTr},    {"zh-HK", V::ChineseTr},     {"zh_MO", V::ChineseTr},   {"zh_TW.UTF-8", V::ChineseTr},
        {"zh-Hant-CN", V::ChineseTr}, {"ja", V::Japanese},       {"ja_JP.eucJP", V::Japanese}, {"ko", V::Korean},
        {"ko-KR", V::Korean},       {"fr", V::English},          {"fr_FR.UTF-8@euro", V::English}, {"en-US", V::English},
        {"de", V::English},         {"C", V::English},           {"POSIX", V::English},     {"", V::English},
        {"zhx", V::English},        {"jav", V::English},
    };
    for (auto& [code, variant] : cases)
        EXPECT_EQ(game::LanguageVariantOf(code), variant) << "'" << code << "' gave " << game::LanguageVariantName(game::LanguageVariantOf(code));
}

// A view with only Chinese and English shows English for the rest.
TEST(LanguageRule, ViewsWithFewerVariantsShowEnglishForTheRest) {
    // ChineseTr goes to English as well, even though Chinese is on offer; there is no step to the
    // nearest relative.
    const std::pair<V, V> cases[] = {
        {V::Chinese, V::Chinese}, {V::ChineseTr, V::English}, {V::Japanese, V::English},
        {V::Korean, V::English},  {V::English, V::English},
    };
    for (auto& [device, shown] : cases)
        EXPECT_EQ(game::LanguageVariantAmong(device, {V::Chinese, V::English}), shown) << game::LanguageVariantName(device);
    // Korean is neither first nor last in the list, so the result has to come from a match and not
    // from its position.
    EXPECT_EQ(game::LanguageVariantAmong(V::Korean, {V::Chinese, V::ChineseTr, V::Japanese, V::Korean, V::English}), V::Korean);
}

// The device's language, through the environment the desktop gives the game.
class DeviceLanguage : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    // Starts each test without a locale or option, so the language of the machine running it
    // cannot decide the result.
    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // Copied into a string before unsetenv, which may invalidate the pointer from getenv.
            // An empty optional marks a variable that was not set, as opposed to one set to an
            // empty text.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(v);
        }
        engine::CommandLine::Clear();
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            // Entry i of saved_ belongs to kVars[i], because SetUp fills it in that order.
            // Variables that did not exist are removed again, not set to empty.
            if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
            else unsetenv(kVars[i]);
        }
        engine::CommandLine::Clear();
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DeviceLanguage, SystemLanguageDecides) {
    const std::pair<const char*, V> cases[] = {
        {"zh_TW.UTF-8", V::ChineseTr}, {"zh_CN.UTF-8", V::Chinese}, {"ja_JP.UTF-8", V::Japanese},
        {"ko_KR.UTF-8", V::Korean},    {"fr_FR.UTF-8", V::English}, {"en_GB.UTF-8", V::English},
    };
    for (auto& [lang, variant] : cases) {
        // The last argument lets setenv replace the value of the previous row. The result must
        // follow each change, so the variant may not be cached after the first call.
        setenv("LANG", lang, 1);
        EXPECT_EQ(game::CurrentLanguageVariant(), variant) << lang;
    }
}

// Each variable is tested alone: LC_ALL is removed before LC_MESSAGES is set, so the second result
// cannot come from the first variable. With neither set, English remains.
TEST_F(DeviceLanguage, LocaleVariablesServeWhenNothingElseSpeaks) {
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(game::CurrentLanguageVariant(), V::Korean);
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "zh_HK.UTF-8", 1);
    EXPECT_EQ(game::CurrentLanguageVariant(), V::ChineseTr);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(game::CurrentLanguageVariant(), V::English);
}

TEST_F(DeviceLanguage, LangOptionOverridesTheDevice) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    engine::CommandLine::Set("lang", "zh-Hant");
    EXPECT_EQ(game::CurrentLanguageVariant(), V::ChineseTr);
    // A language without its own variant gives English here, not the Japanese of the device, so
    // the option replaces the device language completely.
    engine::CommandLine::Set("lang", "fr");
    EXPECT_EQ(game::CurrentLanguageVariant(), V::English);
    EXPECT_EQ(game::CurrentLanguageVariantAmong({V::Chinese, V::English}), V::English);
    engine::CommandLine::Set("lang", "zh-CN");
    EXPECT_EQ(game::CurrentLanguageVariantAmong({V::Chinese, V::English}), V::Chinese);
}

// --- The switcher, in a scene --------------------------------------------------------------------------

class Switcher : public app_test::CoreTest {
protected:
    // The language objects, all off except the Japanese one, which the content leaves on.
    static constexpr const char* kScene = R"({"objects": [{
        "name": "Texts",
        "components": [{"type": "LanguageManage",
            "ChineseItem": ["Texts/zh", "Texts/zh_voice"], "ChineseTraItem": ["Texts/zh_tw"], "EnglishItem": ["Texts/en"],
            "JapaneseItem": ["Texts/ja"], "KoreanItem": ["Texts/ko"]}],
        "children": [
            {"name": "zh", "active": false}, {"name": "zh_voice", "active": false}, {"name": "zh_tw", "active": false},
            {"name": "en", "active": false}, {"name": "ja", "active": true}, {"name": "ko", "active": false}
        ]}]})";

    // Returns the names of the active children in scene order, not in the order in which they were
    // switched on. The language goes in through the option before the scene loads, since the
    // switcher acts during the frames that follow.
    std::vector<std::string> ActiveAfterStart(const char* lang) {
        app_test::Scenes scenes;
        scenes.Add("texts", kScene);
        engine::CommandLine::Set("lang", lang);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(engine::Runtime::Get().LoadScene("texts"));
        Frame(2);
        std::vector<std::string> on;
        engine::GameObject* texts = engine::Runtime::Get().activeScene().Find("Texts");
        // Without the parent object the result is an empty list, so the caller's comparison fails
        // instead of a null pointer being used.
        if (!texts) return on;
        for (auto& c : texts->children())
            if (c->activeSelf()) on.push_back(c->name());
        return on;
    }
};

// The switcher turns objects on and turns none off: ja is active in the content and stays in every
// result. For zh-Hans both listed objects appear, so the whole list is handled. The runtime is
// reset between calls so that no run builds on the previous scene.
TEST_F(Switcher, ActivatesTheDeviceLanguageObjects) {
    using L = std::vector<std::string>;
    EXPECT_EQ(ActiveAfterStart("zh-TW"), (L{"zh_tw", "ja"}));
    engine::Runtime::Get().Reset();
    EXPECT_EQ(ActiveAfterStart("zh-Hans"), (L{"zh", "zh_voice", "ja"}));
    engine::Runtime::Get().Reset();
    EXPECT_EQ(ActiveAfterStart("ko"), (L{"ja", "ko"}));
    engine::Runtime::Get().Reset();
    EXPECT_EQ(ActiveAfterStart("fr"), (L{"en", "ja"}));
}

}  // namespace
