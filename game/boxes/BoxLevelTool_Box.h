#pragma once
// One box of the level layout tool (scene "leveltool"). It stands on a grid cell, belongs to
// the tool pile that is its scene parent, shows its position relative to that pile (the text a
// level file's "BoxesPosition" holds), and goes away when it is tapped.
//
// The template's three marks show how the box touches its neighbours: the first when no box
// stands directly below it (it rests on the ground), the second when a box stands directly to
// its left, the third when one stands below.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}

namespace game {

class BoxLevelTool_Box : public engine::Component {
    ENGINE_COMPONENT(BoxLevelTool_Box)
public:
    engine::Ref<engine::TextRenderer> textMesh;            // content: the position label
    std::vector<engine::Ref<engine::GameObject>> marks;    // content: the three marks, in the order above

    void Read(engine::Fields& f) override;
    void Awake() override;

    engine::Vec2 position() const { return transform().position().xy(); }
    // Shows each mark for the boxes standing at `boxes` (world positions of every tool box).
    void UpdateMarks(const std::vector<engine::Vec2>& boxes);
    void SetLabel(const std::string& text, bool show);
    void ShowLabel(bool show);

private:
    void OnPress(bool down);
    engine::Subscription pressSub_;
};

// True when some position of `boxes` is `p` (squared distance below 1e-10).
bool HasBoxAt(const std::vector<engine::Vec2>& boxes, engine::Vec2 p);

}  // namespace game
