/*
 * Runs two viewing scenes: a question board that moves on to its next formula after each answer,
 * and a grid of machine prefabs. The board's controller waits one frame, makes itself the board's
 * machinePKManage and shows the board; AfterAnswerPKProcess then leads to the next formula after a
 * pause. The grid is laid out once in Start.
 */
#include "game/battle/BattleFixtures.h"

#include <algorithm>

#include "engine/core/ContentLoader.h"
#include "engine/render/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/TopicBoard.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoardFixture);
ENGINE_REGISTER_COMPONENT(MachineSheet);

void BoardFixture::Read(engine::Fields& f) {
    ReadManage(f);
    f.Ref("board", board);
    f.Read("_Level", _Level);
}

void BoardFixture::Start() { StartSequence(Run()); }

engine::Seq BoardFixture::Run() {
    co_await engine::NextFrame{};  // the board has read the level of the progress store
    if (!board) co_return;
    TopicBoard_Basic::Kind kind;
    // _Level is only a fallback: a theme level name that KindOf accepts stays as it is.
    if (!TopicBoard_Basic::KindOf(board->themeLevelName, kind)) board->SetLevel(_Level);
    board->machinePKManage = this;
    board->StartSequence(board->TopicBoardShow());
}

void BoardFixture::AfterAnswerPKProcess(bool isAnswerRight) { StartSequence(After(isAnswerRight)); }

engine::Seq BoardFixture::After(bool isAnswerRight) {
    // A right answer holds for 2 s, a wrong one for 1.2 s. The board is tested after the wait,
    // since it can go in the meantime.
    co_await engine::Wait(isAnswerRight ? 2 : 1.2);
    if (board) board->StartSequence(board->NextTopicFormula());
}

void MachineSheet::Read(engine::Fields& f) {
    f.Read("columns", columns);
    f.Read("spacingX", spacingX);
    f.Read("spacingY", spacingY);
    f.Read("origin", origin);
}

void MachineSheet::Start() {
    // The whole sheet in view at any shape of screen: five columns need about 29 units.
    if (auto* cam = engine::Camera::main()) cam->SetSize(std::max(10.0f, 14.5f / std::max(0.5f, cam->aspect())));
    for (int key = 1; key <= 20; ++key) {
        engine::GameObject* car = engine::ContentLoader::Instantiate("Prefabs/machinecar_" + std::to_string(key), &gameObject());
        if (!car) continue;
        // The sheet shows the machines alone, without their life displays and badges.
        for (const char* part : {"Life", "Combo"})
            if (engine::GameObject* go = car->Find(part)) go->SetActive(false);
        // The cell comes from the key, so a prefab that fails to load leaves a gap instead of
        // shifting the rest. With the default layout, key 7 gives i = 6, column 1, row 1: x =
        // -11.2 + 5.6 = -5.6, y = 4.4 - 4.4 - 2 = -2.
        const int i = key - 1;
        car->transform().SetLocalPosition({origin.x + float(i % columns) * spacingX, origin.y - float(i / columns) * spacingY - 2, 0});
    }
}

}  // namespace game
