// Which real screens let a window sleep: the island map and a box level under the back key's
// dialog stand still once the dialog's board is up, and wake again when the dialog closes; the
// mode menu and the title keep moving. Drawn offscreen, so "the last frame drew nothing" is the
// real one.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/ConfirmView.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

class IdleScreens : public Scenario {
protected:
    // Frames the loop would have had to run over `seconds`, and what kept it awake last.
    int BusyFrames(double seconds, std::string* why = nullptr) {
        int busy = 0;
        const double end = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() + engine::Time::kEpsilon < end) {
            runner->Step();
            std::string w;
            if (runner->IdleWait(&w) == 0) {
                ++busy;
                if (why) *why = w;
            }
        }
        return busy;
    }
    game::ConfirmView* Dialog() const {
        std::vector<game::ConfirmView*> dialogs;
        engine::Runtime::Get().activeScene().FindComponents(dialogs);
        return dialogs.size() == 1 ? dialogs[0] : nullptr;
    }
};

struct UnderTheDialog {
    const char* scene;
};

void PrintTo(const UnderTheDialog& c, std::ostream* os) { *os << c.scene; }

class DialogScreens : public IdleScreens, public ::testing::WithParamInterface<UnderTheDialog> {};

TEST_P(DialogScreens, SleepUnderTheDialogUntilItCloses) {
    Open(GetParam().scene, true);
    Run(4);  // the scene's own arrival is over
    runner->PressKey(engine::Key::Escape);
    Run(0.1);
    game::ConfirmView* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    std::string why;
    EXPECT_GT(BusyFrames(0.2, &why), 0) << "the board grows in on real time";
    EXPECT_EQ(BusyFrames(2, &why), 0) << "after its tween nothing moves; kept awake by " << why;
    EXPECT_DOUBLE_EQ(runner->IdleWait(), engine::Runner::kMaxIdleWait) << "nothing due: the longest wait";

    TapObject(dialog->closeButton.get());
    runner->Step();
    EXPECT_EQ(runner->IdleWait(), 0) << "the tap";
    Run(0.1);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The island map's back key and a box level's open the dialog; the mode menu's goes to the title.
INSTANTIATE_TEST_SUITE_P(Scenes, DialogScreens, ::testing::Values(UnderTheDialog{"selectlevel"}, UnderTheDialog{"boxlevel_1"}),
                         [](const auto& info) { return std::string(info.param.scene); });

struct Moving {
    const char* scene;
};

void PrintTo(const Moving& c, std::ostream* os) { *os << c.scene; }

class MovingScreens : public IdleScreens, public ::testing::WithParamInterface<Moving> {};

TEST_P(MovingScreens, NeverSleep) {
    Open(GetParam().scene, true);
    Run(3);
    EXPECT_EQ(BusyFrames(2), 120) << "every frame of two seconds";
}

INSTANTIATE_TEST_SUITE_P(Scenes, MovingScreens, ::testing::Values(Moving{"selectgame"}, Moving{"title"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
