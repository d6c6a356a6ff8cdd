/*
 * Look-ups over loaded skeleton data: names become indices by a linear search that gives the first
 * match or -1, and skins and animations build their pointer results on top. The pointers refer
 * into the skeleton's own vectors, so they last only as long as the data does.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

namespace {
template <typename V>
int IndexByName(const V& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return int(i);
    return -1;
}
}  // namespace

const Attachment* Skin::Find(int slot, std::string_view name) const {
    if (slot < 0 || size_t(slot) >= attachments.size()) return nullptr;
    for (auto& a : attachments[slot])
        if (a.name == name) return &a;
    return nullptr;
}

Attachment* Skin::Find(int slot, std::string_view name) {
    return const_cast<Attachment*>(static_cast<const Skin*>(this)->Find(slot, name));
}

int SkeletonData::FindBone(std::string_view n) const { return IndexByName(bones, n); }
int SkeletonData::FindSlot(std::string_view n) const { return IndexByName(slots, n); }
int SkeletonData::FindSkin(std::string_view n) const { return IndexByName(skins, n); }
int SkeletonData::FindEvent(std::string_view n) const { return IndexByName(events, n); }
int SkeletonData::FindAnimationIndex(std::string_view n) const { return IndexByName(animations, n); }

const Animation* SkeletonData::FindAnimation(std::string_view n) const {
    int i = FindAnimationIndex(n);
    return i < 0 ? nullptr : &animations[size_t(i)];
}

// Both pointers must come from this skeleton's `animations`, since their distance from its start
// serves as the index. Pairs are directional: a mix from 0 to 1 says nothing about 1 to 0.
float SkeletonData::MixDuration(const Animation* from, const Animation* to) const {
    if (!from || !to) return 0;
    const int f = int(from - animations.data()), t = int(to - animations.data());
    for (auto& m : mixes)
        if (m.from == f && m.to == t) return m.duration;
    return defaultMix;
}

// Skin 0 and an index out of range both go straight to the default skin.
const Attachment* SkeletonData::FindAttachment(int skin, int slot, std::string_view n) const {
    if (n.empty()) return nullptr;
    if (skin > 0 && size_t(skin) < skins.size())
        if (auto* a = skins[size_t(skin)].Find(slot, n)) return a;
    return skins.empty() ? nullptr : skins[0].Find(slot, n);
}

}  // namespace engine::skeleton
