/*
 * Collects the way points and hands them, with the settings from Read, to the tween library, which
 * does the moving; the caller gets the handle.
 */
#include "game/effects/MyPathMove.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MyPathMove);

void MyPathMove::Read(engine::Fields& f) {
    f.Read("isStartOnPath", isStartOnPath);
    f.Ref("paths", paths);
    f.ReadNamed("pathType", pathType, {"Linear", "CatmullRom"});
    f.Read("resolution", resolution);
    f.Read("pathColor", pathColor);
    f.Read("duration", duration);
    f.Read("delay", delay);
    f.Read("loopTime", loopTime);
    f.ReadNamed("ease", ease,
                {"Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart",
                 "InOutQuart", "InSine", "OutSine", "InOutSine", "InExpo", "OutExpo", "InOutExpo", "InBack", "OutBack",
                 "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce"});
    f.ReadNamed("loopType", loopType, {"Restart", "Yoyo", "Incremental"});
    f.ReadNamed("updateType", updateType, {"Normal", "Late", "Fixed"});
    f.ReadNamed("pathMode", pathMode, {"Ignore", "Full3D", "TopDown2D", "Sidescroller2D"});
    f.Read("towardsRatio", towardsRatio);
}

engine::TweenHandle MyPathMove::PathMove(engine::GameObject& target) {
    // Rebuilt on each call, so way points moved since the last one count. Unset entries are
    // skipped and the path runs on to the next set one.
    pathsPos.clear();
    for (auto& p : paths)
        if (p) pathsPos.push_back(p->transform().localPosition());
    // Without a single way point there is no tween and the handle is empty; front() on the next
    // line also needs at least one entry.
    if (pathsPos.empty()) return {};
    // Way points and target are both taken in local space, so they line up only when their parents
    // share the same space.
    if (isStartOnPath) target.transform().SetLocalPosition(pathsPos.front());
    auto tween = engine::Tweens::Path(target, pathsPos, duration, pathType, pathMode, resolution, engine::Space::Local);
    tween.SetEase(ease).SetLoops(loopTime, loopType).SetDelay(delay).SetUpdate(updateType);
    if (towardsRatio > 0) tween.SetLookAhead(towardsRatio);
    return tween;
}

}  // namespace game
