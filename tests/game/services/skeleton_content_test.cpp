// The game's skeletons as built: every file loads without a fault, every part has its picture,
// and every skeleton has every animation the game's code plays on its kind
// (game/services/AnimationNames.h), with the events the code listens for.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/skeleton/SkeletonCache.h"
#include "game/services/AnimationNames.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using namespace engine::skeleton;
namespace names = game::names;

namespace {

// The built content is loaded once for the whole suite, since the tests only read it. Loading
// collects faults in `problems()` instead of stopping at them, the first test reports them, and
// the others look up animations and events in `loaded()`.
class GameSkeletons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The cache is emptied before mounting, so a skeleton loaded earlier in the same process
        // cannot stand in for the built one.
        SkeletonCache::Clear();
        ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
        // The capture must exist before the first Load, because what is logged during loading is
        // added to the problems at the end.
        testing_support::LogCapture log;
        const auto folder = Resources::resourceFolder() / "Animations";
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " (build the content first)";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".json") continue;
            const std::string name = entry.path().stem().string();
            std::string error;
            SkeletonDataPtr data = SkeletonCache::Load(name, error);
            if (!data) {
                // A broken file is noted and skipped, so one run names all the files that fail.
                problems().push_back(error);
                continue;
            }
            loaded()[name] = data;
        }
        for (const auto& line : log.lines) problems().push_back(line.text);
    }
    static void TearDownTestSuite() {
        loaded().clear();
        SkeletonCache::Clear();
    }
    // gtest makes a new fixture object for each test, so shared data has to be static. A static
    // inside a function also needs no definition outside the class.
    static std::map<std::string, SkeletonDataPtr>& loaded() {
        static std::map<std::string, SkeletonDataPtr> m;
        return m;
    }
    static std::vector<std::string>& problems() {
        static std::vector<std::string> p;
        return p;
    }
};

TEST_F(GameSkeletons, EveryFileLoadsAndEveryPartHasItsPicture) {
    for (const auto& p : problems()) ADD_FAILURE() << p;
    // With nothing loaded, the loops below would pass without checking anything.
    ASSERT_FALSE(loaded().empty());
    for (const auto& [name, data] : loaded()) {
        EXPECT_FALSE(data->kind.empty()) << name << ": a skeleton must say its \"kind\"";
        // Attachments are grouped by slot: the list at index `s` belongs to `data->slots[s]`,
        // which gives the name in the messages.
        for (const auto& skin : data->skins)
            for (size_t s = 0; s < skin.attachments.size(); ++s)
                for (const auto& a : skin.attachments[s]) {
                    EXPECT_TRUE(a.sized) << name << ": " << skin.name << "." << data->slots[s].name << "." << a.name;
                    EXPECT_TRUE(Resources::Locate("Textures/" + a.sprite, {".png"}))
                        << name << ": no texture Textures/" << a.sprite << ".png";
                }
        for (const auto& a : data->animations) EXPECT_GT(a.duration, 0.0f) << name << ": animation " << a.name << " has no length";
    }
}

TEST_F(GameSkeletons, EveryAnimationTheGamePlaysExistsOnEverySkeletonOfItsKind) {
    std::map<std::string, std::vector<std::string>> byKind;
    for (const auto& [name, data] : loaded()) byKind[data->kind].push_back(name);
    // Several uses share a kind. The set reports a kind without skeletons once, not once per
    // animation.
    std::set<std::string_view> kinds;
    for (const auto& use : names::kAnimationUses) kinds.insert(use.kind);
    for (auto kind : kinds) EXPECT_FALSE(byKind[std::string(kind)].empty()) << "no skeleton of kind \"" << kind << "\"";

    for (const auto& use : names::kAnimationUses) {
        // For a kind with no skeletons this list is empty and the loop does nothing, as the check
        // above has already reported it.
        for (const auto& name : byKind[std::string(use.kind)]) {
            const SkeletonData& data = *loaded()[name];
            const Animation* a = data.FindAnimation(use.animation);
            if (!a) {
                ADD_FAILURE() << "skeleton \"" << name << "\" (" << use.kind << ") has no animation \"" << use.animation << "\"";
                continue;
            }
            // An empty event name means that the animation only has to exist.
            if (use.event.empty()) continue;
            // Keys refer to events by index, so the name is first looked up in this skeleton. One
            // matching key is enough.
            const int e = data.FindEvent(use.event);
            int count = 0;
            for (const auto& k : a->events) count += k.event == e;
            EXPECT_GT(count, 0) << "skeleton \"" << name << "\": animation \"" << use.animation << "\" fires no \"" << use.event << "\"";
        }
    }
}

TEST_F(GameSkeletons, AStrongAttackFiresMoreShellsThanAWeakOne) {
    int machines = 0;
    for (const auto& [name, data] : loaded()) {
        if (data->kind != names::machine::kKind) continue;
        ++machines;
        // A missing animation counts as 0 shells, so a machine without the strong attack fails the
        // strict comparison: 0 is not greater than any count.
        auto shells = [&](const char* anim, const char* event) {
            const Animation* a = data->FindAnimation(anim);
            const int e = data->FindEvent(event);
            int n = 0;
            if (a)
                for (const auto& k : a->events) n += k.event == e;
            return n;
        };
        EXPECT_GT(shells(names::machine::attack_2, names::machine::attackEvent_2), shells(names::machine::attack_1, names::machine::attackEvent_1))
            << name;
    }
    // If no skeleton were of the machine kind, the loop would have compared nothing and still
    // passed.
    EXPECT_GT(machines, 0);
}

}  // namespace
