#pragma once
// Reads skeleton files (content/skeletons/*.json; the format is documented for content
// authors in content/skeletons/FORMAT.md).
//
// A file is either a whole skeleton (bones, slots, skins, events, animations) or a look that
// "extends" another skeleton and changes only its pictures, colours and setup details, so
// twenty machines share one set of bones and animations.
//
// A broken file gives one error naming the file and the field
// ("Animations/machine_16.json: animations.1_idle.bones.body.rotate[2].time: expected a number").
#include <functional>
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct ParseResult {
    std::shared_ptr<SkeletonData> data;  // null on failure
    std::string error;
};

// Gives the skeleton a look extends, by name; null (and `error` set) when it cannot.
using BaseLoader = std::function<SkeletonDataPtr(const std::string& name, std::string& error)>;

ParseResult ParseSkeleton(const std::string& text, const std::string& name, const std::string& origin,
                          const BaseLoader& loadBase);

}  // namespace engine::skeleton
