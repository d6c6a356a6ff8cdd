#pragma once
// One living skeleton: the current local values of its bones, their world transforms, each
// slot's colour and attachment, and the draw order. Animations write into a pose; the skeleton
// animation component draws it.
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct BoneLocal {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// Skeleton-space transform of a bone: a point (px, py) of the bone maps to
// (a·px + b·py + x, c·px + d·py + y).
struct BoneWorld {
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + x, c * p.x + d * p.y + y}; }
    float RotationDegrees() const;
};

struct SlotState {
    Color color;
    const std::string* attachmentName = nullptr;  // points into the skeleton data; null: empty
    const Attachment* attachment = nullptr;       // resolved through the skin; null: nothing drawn
};

// One picture to draw: corners in skeleton space (bottom-left, bottom-right, top-right,
// top-left of the sprite) and its colour with every tint applied.
struct Quad {
    Vec2 corners[4];
    Color color;
    const Attachment* attachment;
    int slot;
};

class Pose {
public:
    explicit Pose(SkeletonDataPtr data);

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataPtr& dataPtr() const { return data_; }

    // 0 is the default skin; an attachment the skin lacks comes from the default skin.
    void SetSkin(int skin);
    int skin() const { return skin_; }

    void SetToSetupPose();
    // Shows `name` (empty: nothing) in `slot`, looked up through the skin.
    void SetAttachment(int slot, const std::string* name);
    void UpdateWorld();

    // Appends the visible attachments in draw order; `tint` multiplies every colour.
    void BuildQuads(std::vector<Quad>& out, Color tint) const;

    std::vector<BoneLocal> bones;
    std::vector<BoneWorld> world;
    std::vector<SlotState> slots;
    std::vector<int> drawOrder;

private:
    SkeletonDataPtr data_;
    int skin_ = 0;
};

// Writes the animation's values at `time` (seconds into the animation, already wrapped for
// loops) over a pose that holds the setup pose.
void ApplyAnimation(const Animation& animation, float time, Pose& pose);

}  // namespace engine::skeleton
