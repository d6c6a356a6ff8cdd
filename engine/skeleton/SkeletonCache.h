#pragma once
// Skeleton files of the resource folder ("Animations/NAME.json"), read once and shared by every
// skeleton animation that shows them while any of them is alive.
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonCache {
public:
    // "machine_16" or "Animations/machine_16". Null, with one error line naming the file and
    // the field, when the skeleton is missing or broken. Attachments get their size and pivot
    // from their sprite's sidecar (Textures/PATH.sprite.json); one without a sprite is logged
    // and not drawn.
    static SkeletonDataPtr Load(const std::string& name);
    // The same, giving a load failure in `error` instead of logging it. For checkers.
    static SkeletonDataPtr Load(const std::string& name, std::string& error);
    static void Clear();
};

}  // namespace engine::skeleton
