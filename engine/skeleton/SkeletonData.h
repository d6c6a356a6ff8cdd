#pragma once
// A skeleton as the content describes it: bones in a hierarchy with their setup pose, slots in
// draw order that show one attachment (a sprite) at a time, skins that say which sprite each
// attachment name means, named events, and animations made of keyed timelines.
//
// The data is read once (SkeletonJson) and shared, read-only, by every skeleton animation that
// shows it (SkeletonCache). All values are in world units and degrees; y points up and positive
// rotation turns counter-clockwise, as everywhere else in the engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Curve.h"

namespace engine::skeleton {

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent; parents come before their children
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::string attachment;  // shown in the setup pose; empty: nothing
    // Drawn this many sorting orders above the rest of the skeleton: a machine's cannon and jaw
    // go in front of the driver who sits in its seat (a separate skeleton one order above).
    int sortingOffset = 0;
};

// A picture placed on a bone. The sprite's pivot (its joint, from the art) sits at (x, y) in the
// bone's space; the picture is then turned by `rotation` and scaled around that point.
struct Attachment {
    std::string name;
    std::string sprite;  // texture path under Textures/, without extension ("machine/m16_body")
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Color color;
    // Size in world units and pivot as fractions from the left and bottom edges; read from the
    // sprite's sidecar unless the file gives them.
    float width = 0, height = 0;
    Vec2 pivot{0.5f, 0.5f};
    bool sized = false;     // width/height known
    bool ownPivot = false;  // the file gave the pivot; otherwise the sprite's own
    bool resolved = false;  // size and pivot settled (from the file or the sprite)
};

struct Skin {
    std::string name;
    // attachments[slot] lists the attachments this skin gives that slot.
    std::vector<std::vector<Attachment>> attachments;
    const Attachment* Find(int slot, std::string_view name) const;
    Attachment* Find(int slot, std::string_view name);
};

struct EventData {
    std::string name;
    std::string stringValue;  // default argument; a key may give its own
};

// ---- timelines -------------------------------------------------------------------------------
// A key's curve tells how the value moves on to the next key. Before its first key a value
// timeline holds the first key's value; after the last, the last key's.

struct FloatKey {
    float time;
    float value;
    Curve curve;
};
struct Vec2Key {
    float time;
    float x, y;
    Curve curve;
};
struct ColorKey {
    float time;
    Color color;
    Curve curve;
};

enum class BoneProperty : unsigned char { Rotate, Translate, Scale };

struct RotateTimeline {  // degrees added to the setup rotation
    int bone;
    std::vector<FloatKey> keys;
};
struct Vec2Timeline {  // Translate: added to the setup position; Scale: multiplies the setup scale
    int bone;
    BoneProperty property;
    std::vector<Vec2Key> keys;
};
struct ColorTimeline {  // replaces the slot's colour
    int slot;
    std::vector<ColorKey> keys;
};
struct AlphaTimeline {  // replaces only the slot's alpha
    int slot;
    std::vector<FloatKey> keys;
};
// Switches (no in-between): before the first key the slot shows its setup attachment.
struct AttachmentKey {
    float time;
    std::string name;  // empty: nothing shown
};
struct AttachmentTimeline {
    int slot;
    std::vector<AttachmentKey> keys;
};
struct DrawOrderKey {
    float time;
    std::vector<int> order;  // slot indices back to front; empty: the setup order
};
struct EventKey {
    float time;
    int event;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<RotateTimeline> rotates;
    std::vector<Vec2Timeline> vec2s;
    std::vector<ColorTimeline> colors;
    std::vector<AlphaTimeline> alphas;
    std::vector<AttachmentTimeline> attachments;
    std::vector<DrawOrderKey> drawOrder;  // empty: the animation leaves draw order alone
    std::vector<EventKey> events;         // sorted by time
};

struct MixPair {
    int from, to;
    float duration;
};

struct SkeletonData {
    std::string name;    // "machine_16"
    std::string origin;  // the file it came from, for messages
    std::string kind;    // "machine", "dinosaur", ...: which animations the game expects of it
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // setup draw order, back to front
    std::vector<Skin> skins;      // skins[0] is "default"
    std::vector<EventData> events;
    std::vector<Animation> animations;
    float defaultMix = 0.1f;      // cross-fade between animations, seconds
    std::vector<MixPair> mixes;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindSkin(std::string_view name) const;
    int FindEvent(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    int FindAnimationIndex(std::string_view name) const;
    float MixDuration(const Animation* from, const Animation* to) const;
    // The attachment `name` of `slot` in `skin` (an index of skins), falling back to the
    // default skin; nullptr when neither has it.
    const Attachment* FindAttachment(int skin, int slot, std::string_view name) const;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

}  // namespace engine::skeleton
