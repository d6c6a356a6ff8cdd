/*
 * Fills an island's pop-up window from the stored statistics, in the device's language. WindowShow
 * drives it: it finds the language's slot, switches the other contents off, takes over that
 * content's references, then writes the accuracies, the grade and the hint line. The figures come
 * through ReportFigures, which has already turned impossible counts into 0. The strings left in
 * shownRating and shownSum outlive the call, and ReportSheet copies them onto the saved page.
 */
#include "game/report/PillarWindow.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/TextRenderer.h"
#include "game/app/GameData.h"
#include "game/app/Language.h"
#include "game/report/ReportFigures.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LanguageObject);
ENGINE_REGISTER_COMPONENT(PillarWindow);

void LanguageObject::Read(engine::Fields& f) {
    f.Ref("languageObj", languageObj);
    f.Ref("valueText_1", valueText_1);
    f.Ref("valueText_2", valueText_2);
    f.Ref("valueText_3", valueText_3);
    f.Read("sum_1", sum_1);
    f.Read("sum_2", sum_2);
    f.Read("sum_3", sum_3);
    f.Ref("sumRatingText", sumRatingText);
    f.Ref("sumText", sumText);
    f.Ref("helpText", helpText);
    f.Read("help", help);
    f.Read("helpNone", helpNone);
}

void PillarWindow::Read(engine::Fields& f) {
    f.Read("theme", theme);
    f.Ref("languageObjects", languageObjects);
    // A content's place in this list is its language, the same index WindowIndex returns and
    // GradePhrases uses, so a list of another length cannot be matched to them.
    if (languageObjects.size() != size_t(kLanguages))
        f.Fail("languageObjects", "expected " + std::to_string(kLanguages) + " languages, found " +
                                      std::to_string(languageObjects.size()));
}

int PillarWindow::WindowIndex(LanguageVariant v) {
    switch (v) {
        case LanguageVariant::Chinese: return 0;
        case LanguageVariant::ChineseTr: return 1;
        case LanguageVariant::Japanese: return 3;
        case LanguageVariant::Korean: return 4;
        // A variant without a case of its own gets the English slot.
        default: return 2;
    }
}

const std::array<std::string, 3>& PillarWindow::GradePhrases(int windowIndex) {
    static const std::array<std::array<std::string, 3>, kLanguages> phrases{{
        {"初步掌握", "基本掌握", "熟练掌握"},
        {"初步掌握", "基本掌握", "熟練掌握"},
        {"Basic grasp of", "Average grasp of", "Master grasp of"},
        {"少し理解できた", "ある程度理解できた", "しっかりと理解できた"},
        {"기초 이해", "중급 이해", "고급 이해"},
    }};
    // An index outside 0 to 4 gets the English row, so there is a row for every input. The
    // reference points into the static table and stays valid after the call.
    return phrases[size_t(windowIndex >= 0 && windowIndex < kLanguages ? windowIndex : 2)];
}

int PillarWindow::AccuracyShow(const std::string& themeLevel) {
    return ReportFigures::LevelAccuracy(themeLevel);
}

std::string PillarWindow::HelpLine(const LanguageObject& lang, int helped, int answered) {
    // Zero or fewer answers would make a line about nothing, so the language's own sentence for
    // that case is used unfilled.
    if (answered <= 0) return lang.helpNone;
    std::string line = lang.help;
    // Each mark is three characters long, hence the 3 in the replace. Only the first occurrence is
    // filled, and a mark the text lacks is skipped: "{1} of {2}" with 3 and 12 gives "3 of 12".
    for (auto [mark, value] : {std::pair{"{1}", helped}, std::pair{"{2}", answered}})
        if (auto at = line.find(mark); at != std::string::npos) line.replace(at, 3, std::to_string(value));
    return line;
}

// Returns one of the phrases WindowShow stored last, so it needs that call first. Both limits
// belong to the lower grade: 85 is still the middle one.
std::string PillarWindow::SumContentRating(int p) const {
    if (p <= 50) return sumRating_1;
    if (p <= 85) return sumRating_2;
    return sumRating_3;
}

void PillarWindow::WindowShow(int t) {
    const int index = WindowIndex(CurrentLanguageVariant());
    const auto& grades = GradePhrases(index);
    sumRating_1 = grades[0];
    sumRating_2 = grades[1];
    sumRating_3 = grades[2];
    LanguageObject* lang = size_t(index) < languageObjects.size() ? languageObjects[size_t(index)].get() : nullptr;
    // Runs before the check for missing content, so the other languages are hidden even when the
    // wanted one has nothing to show.
    for (size_t i = 0; i < languageObjects.size(); ++i)
        if (auto* l = languageObjects[i].get(); l && l->languageObj) l->languageObj->SetActive(int(i) == index);
    if (!lang) {
        engine::Log::Warning(gameObject().Path() + ": PillarWindow has no content for language " + std::to_string(index));
        return;
    }
    languageObj = lang->languageObj;
    valueText_1 = lang->valueText_1;
    valueText_2 = lang->valueText_2;
    valueText_3 = lang->valueText_3;
    sumRatingText = lang->sumRatingText;
    sumText = lang->sumText;

    const int a5 = AccuracyShow(GameData::ThemeLevel(t, 5)), a10 = AccuracyShow(GameData::ThemeLevel(t, 10)),
              a15 = AccuracyShow(GameData::ThemeLevel(t, 15));
    if (valueText_1) valueText_1->SetText(std::to_string(a5) + "%");
    if (valueText_2) valueText_2->SetText(std::to_string(a10) + "%");
    // Only islands 2 and 3 have a level 15 battle, the same rule as ReportFigures::HasLevel15.
    if ((t == 2 || t == 3) && valueText_3) valueText_3->SetText(std::to_string(a15) + "%");

    // The grade speaks of the highest level the child has answered right in.
    int graded = 0;
    const std::string* sum = nullptr;
    // An accuracy of 0 counts as nothing answered right, and the levels are tried from the top
    // down. With 90 % at level 5, 60 % at level 10 and 0 at level 15, the grade is for 60 and the
    // text is sum_2, although level 5 went better.
    if (a15 != 0) graded = a15, sum = &lang->sum_3;
    else if (a10 != 0) graded = a10, sum = &lang->sum_2;
    else if (a5 != 0) graded = a5, sum = &lang->sum_1;
    // With no level chosen both strings become empty, which clears a former island's grade and
    // tells ReportSheet to leave its grade line blank.
    shownRating = sum ? SumContentRating(graded) : "";
    shownSum = sum ? *sum : "";
    if (sumRatingText) sumRatingText->SetText(shownRating);
    if (sumText) sumText->SetText(shownSum);

    int helped = 0, answered = 0;
    ReportFigures::BoxHelpCounts(t, helped, answered);
    shownHelp = HelpLine(*lang, helped, answered);
    if (lang->helpText) lang->helpText->SetText(shownHelp);
}

}  // namespace game
