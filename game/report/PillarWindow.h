#pragma once
// The pop-up window of one island's pillar: the accuracy of each of the island's battle levels
// and a one-line grade in the device's language, with what the highest level played practises.
//
// The window holds one content object per language (LanguageObject, in the window's order:
// Simplified Chinese, Traditional Chinese, English, Japanese, Korean) and shows only the one of
// the device's language.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}

namespace game {

enum class LanguageVariant : std::int32_t;

// One language's content of a pillar window, set in the scene.
class LanguageObject : public engine::Component {
    ENGINE_COMPONENT(LanguageObject)

public:
    engine::Ref<engine::GameObject> languageObj;  // the window's content in this language
    engine::Ref<engine::TextRenderer> valueText_1, valueText_2, valueText_3;  // levels 5, 10, 15
    std::string sum_1, sum_2, sum_3;  // what levels 5, 10 and 15 practise, in this language
    engine::Ref<engine::TextRenderer> sumRatingText, sumText;
    // How often the island's box levels needed a hint: `help` with {1} the questions answered
    // after a hint and {2} all answered, `helpNone` while none was answered.
    engine::Ref<engine::TextRenderer> helpText;
    std::string help, helpNone;

    void Read(engine::Fields& f) override;
};

class PillarWindow : public engine::Component {
    ENGINE_COMPONENT(PillarWindow)

public:
    // Window index of each language: 0 Simplified Chinese, 1 Traditional Chinese, 2 English,
    // 3 Japanese, 4 Korean.
    static constexpr int kLanguages = 5;
    static int WindowIndex(LanguageVariant v);
    // The three grade phrases of a window index: up to 50 %, 51 to 85 %, 86 % and more.
    static const std::array<std::string, 3>& GradePhrases(int windowIndex);

    int theme = 0;
    std::vector<engine::Ref<LanguageObject>> languageObjects;  // kLanguages of them
    engine::Ref<engine::GameObject> languageObj;
    engine::Ref<engine::TextRenderer> valueText_1, valueText_2, valueText_3;
    std::string sumRating_1, sumRating_2, sumRating_3;
    engine::Ref<engine::TextRenderer> sumRatingText, sumText;
    // What WindowShow put in the two grade texts (empty when nothing was answered right).
    std::string shownRating, shownSum;
    // What WindowShow put in the hint line.
    std::string shownHelp;

    void Read(engine::Fields& f) override;

    // Fills the window for island `t` in the device's language.
    void WindowShow(int t);
    // The accuracy of one battle level ("2-10") from its stored counts.
    static int AccuracyShow(const std::string& themeLevel);
    // The hint line of a language's texts for these counts.
    static std::string HelpLine(const LanguageObject& lang, int helped, int answered);
    // The grade phrase of an accuracy.
    std::string SumContentRating(int p) const;
};

}  // namespace game
