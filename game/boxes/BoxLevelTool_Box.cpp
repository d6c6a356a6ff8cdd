/*
 * Answers taps on a single layout box and draws its marks and label, leaving the bookkeeping to
 * the manager: a press goes to BoxLevelTool_Manage::RemoveBox, and the manager hands back the
 * positions the marks are worked out from.
 */
#include "game/boxes/BoxLevelTool_Box.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/boxes/BoxLevelTool_Manage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxLevelTool_Box);

bool HasBoxAt(const std::vector<engine::Vec2>& boxes, engine::Vec2 p) {
    // The limit is a distance of 0.00001 units, enough for float round-off and far below the 1.5
    // step between cells.
    for (auto& b : boxes)
        if ((b - p).SqrLength() < 1e-10f) return true;
    return false;
}

void BoxLevelTool_Box::Read(engine::Fields& f) {
    f.Ref("textMesh", textMesh);
    f.Ref("marks", marks);
}

void BoxLevelTool_Box::Awake() {
    pressSub_ = engine::UIEventListener::Get(gameObject()).onPress().Subscribe(
        *this, [this](engine::GameObject&, bool down) { OnPress(down); });
}

void BoxLevelTool_Box::OnPress(bool down) {
    if (!down) return;
    if (BoxLevelTool_Manage* m = BoxLevelTool_Manage::instance()) m->RemoveBox(*this);
}

void BoxLevelTool_Box::UpdateMarks(const std::vector<engine::Vec2>& boxes) {
    const engine::Vec2 me = position();
    const bool below = HasBoxAt(boxes, me - engine::Vec2{0, 1.5f});
    const bool left = HasBoxAt(boxes, me - engine::Vec2{1.5f, 0});
    // A box at (0.75, -5.0) with another at (0.75, -6.5) hides the first mark and shows the third;
    // the two are always opposites.
    const bool shown[3] = {!below, left, below};
    for (size_t i = 0; i < marks.size() && i < 3; ++i)
        if (marks[i]) marks[i]->SetActive(shown[i]);
}

void BoxLevelTool_Box::SetLabel(const std::string& text, bool show) {
    if (!textMesh) return;
    textMesh->SetText(text);
    ShowLabel(show);
}

void BoxLevelTool_Box::ShowLabel(bool show) {
    if (!textMesh) return;
    textMesh->SetEnabled(show);
    textMesh->gameObject().SetActive(show);  // with the plate under it
}

}  // namespace game
