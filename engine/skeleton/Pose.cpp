/*
 * Turns an animation and a time into placed, tinted quads. ApplyAnimation writes key values into
 * the bones, slots and draw order, UpdateWorld chains the bones into skeleton space, and
 * BuildQuads places each attachment by its bone's world transform. BuildQuads only reads those
 * transforms, so UpdateWorld has to run after bones change. ApplyAnimation touches only what its
 * timelines name; SetToSetupPose is what clears values left by an earlier animation.
 */
#include "engine/skeleton/Pose.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

// Direction of the bone's x axis after all parents are applied, within -180..180. A negative
// scaleX turns it by half a circle.
float BoneWorld::RotationDegrees() const { return std::atan2(c, a) * kRad2Deg; }

// The data must not be null. The vectors get their sizes first because SetToSetupPose writes by
// index, and they must keep those sizes afterwards.
Pose::Pose(SkeletonDataPtr data) : data_(std::move(data)) {
    bones.resize(data_->bones.size());
    world.resize(data_->bones.size());
    slots.resize(data_->slots.size());
    drawOrder.resize(data_->slots.size());
    SetToSetupPose();
    UpdateWorld();
}

// An index out of range falls back to skin 0. The slots keep their attachment names and only look
// them up again, since a name can lead to a different attachment in another skin.
void Pose::SetSkin(int skin) {
    skin_ = (skin >= 0 && size_t(skin) < data_->skins.size()) ? skin : 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string* name = slots[i].attachmentName;
        slots[i].attachment = (name && !name->empty()) ? data_->FindAttachment(skin_, int(i), *name) : nullptr;
    }
}

void Pose::SetToSetupPose() {
    const auto& bd = data_->bones;
    for (size_t i = 0; i < bd.size(); ++i) bones[i] = {bd[i].x, bd[i].y, bd[i].rotation, bd[i].scaleX, bd[i].scaleY};
    const auto& sd = data_->slots;
    for (size_t i = 0; i < sd.size(); ++i) {
        slots[i].color = sd[i].color;
        SetAttachment(int(i), sd[i].attachment.empty() ? nullptr : &sd[i].attachment);
        drawOrder[i] = int(i);
    }
}

void Pose::SetAttachment(int slot, const std::string* name) {
    SlotState& s = slots[size_t(slot)];
    // Compares addresses, not text, so a key applied again on every frame skips the lookup. A name
    // that found no attachment is looked up again. The pointer is kept, so the string must outlive
    // its use in the slot.
    if (s.attachmentName == name && (name == nullptr || s.attachment != nullptr)) return;
    s.attachmentName = name;
    s.attachment = (name && !name->empty()) ? data_->FindAttachment(skin_, slot, *name) : nullptr;
}

void Pose::UpdateWorld() {
    const auto& bd = data_->bones;
    // Relies on parents standing before their children in the list: world[p] must already be this
    // pass's value. A parent at x = 10 turned by 90 degrees puts a child at local (5, 0) at (10,
    // 5).
    for (size_t i = 0; i < bd.size(); ++i) {
        const BoneLocal& l = bones[i];
        const float r = l.rotation * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        BoneWorld local{cs * l.scaleX, -sn * l.scaleY, sn * l.scaleX, cs * l.scaleY, l.x, l.y};
        const int p = bd[i].parent;
        if (p < 0) {
            world[i] = local;
            continue;
        }
        const BoneWorld& pw = world[size_t(p)];
        world[i] = {pw.a * local.a + pw.b * local.c, pw.a * local.b + pw.b * local.d,
                    pw.c * local.a + pw.d * local.c, pw.c * local.b + pw.d * local.d,
                    pw.a * local.x + pw.b * local.y + pw.x, pw.c * local.x + pw.d * local.y + pw.y};
    }
}

void Pose::BuildQuads(std::vector<Quad>& out, Color tint) const {
    const auto& sd = data_->slots;
    for (int si : drawOrder) {
        const SlotState& s = slots[size_t(si)];
        const Attachment* a = s.attachment;
        if (!a || !a->sized) continue;
        Color c = tint * s.color * a->color;
        // A fully transparent part adds no quad, so it counts for neither drawing nor bounds.
        if (c.a <= 0) continue;
        const BoneWorld& bw = world[size_t(sd[size_t(si)].bone)];
        const float r = a->rotation * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        // Attachment space -> bone space, then bone space -> skeleton space.
        const float w = a->width, h = a->height;
        // The pivot is a fraction of the size and becomes the origin: width 100 with pivot 0.25
        // spans -25 to 75.
        const float x0 = -a->pivot.x * w, x1 = x0 + w, y0 = -a->pivot.y * h, y1 = y0 + h;
        const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Quad q;
        for (int k = 0; k < 4; ++k) {
            const float px = local[k].x * a->scaleX, py = local[k].y * a->scaleY;
            const Vec2 inBone{cs * px - sn * py + a->x, sn * px + cs * py + a->y};
            q.corners[k] = bw.Apply(inBone);
        }
        q.color = c;
        q.attachment = a;
        q.slot = si;
        out.push_back(q);
    }
}

namespace {

// Index of the last key at or before `time` (0 when time is before the first key).
template <typename K>
size_t KeyAt(const std::vector<K>& keys, float time) {
    // Finds the first key later than the time and steps back one, so keys must be sorted. Keys at
    // 0, 1 and 2 with time 1 give index 1; of keys sharing a time, the last wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// Where between key i and key i + 1 the time lies, shaped by key i's curve; -1 when the time
// is at or past the last key or before the first.
template <typename K>
float Between(const std::vector<K>& keys, size_t i, float time) {
    if (i + 1 >= keys.size() || time <= keys[i].time) return -1;
    const float span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return 1;
    return keys[i].curve.Apply((time - keys[i].time) / span);
}

}  // namespace

// Each value timeline needs at least one key, as keys[i] is read unchecked. Before its first key,
// a value timeline already uses that key's value.
void ApplyAnimation(const Animation& anim, float time, Pose& pose) {
    const SkeletonData& data = pose.data();
    for (const auto& tl : anim.rotates) {
        const size_t i = KeyAt(tl.keys, time);
        float v = tl.keys[i].value;
        if (float f = Between(tl.keys, i, time); f >= 0) v += (tl.keys[i + 1].value - v) * f;
        // Key angles are offsets from the setup angle: setup 30 with linear keys 0 and 90 gives 75
        // halfway. The path is plain subtraction, so 170 to -170 passes through 0.
        pose.bones[size_t(tl.bone)].rotation = data.bones[size_t(tl.bone)].rotation + v;
    }
    for (const auto& tl : anim.vec2s) {
        const size_t i = KeyAt(tl.keys, time);
        float x = tl.keys[i].x, y = tl.keys[i].y;
        if (float f = Between(tl.keys, i, time); f >= 0) {
            x += (tl.keys[i + 1].x - x) * f;
            y += (tl.keys[i + 1].y - y) * f;
        }
        const BoneData& setup = data.bones[size_t(tl.bone)];
        BoneLocal& b = pose.bones[size_t(tl.bone)];
        if (tl.property == BoneProperty::Translate) {
            b.x = setup.x + x;
            b.y = setup.y + y;
        } else {
            // Scale keys multiply the setup scale where translate keys add to the setup position,
            // so a key of 1 leaves the scale unchanged.
            b.scaleX = setup.scaleX * x;
            b.scaleY = setup.scaleY * y;
        }
    }
    for (const auto& tl : anim.colors) {
        const size_t i = KeyAt(tl.keys, time);
        Color c = tl.keys[i].color;
        if (float f = Between(tl.keys, i, time); f >= 0) c = Lerp(c, tl.keys[i + 1].color, f);
        pose.slots[size_t(tl.slot)].color = c;
    }
    // Runs after the colours, so an alpha timeline replaces the alpha a colour timeline wrote to
    // the same slot.
    for (const auto& tl : anim.alphas) {
        const size_t i = KeyAt(tl.keys, time);
        float a = tl.keys[i].value;
        if (float f = Between(tl.keys, i, time); f >= 0) a += (tl.keys[i + 1].value - a) * f;
        pose.slots[size_t(tl.slot)].color.a = a;
    }
    for (const auto& tl : anim.attachments) {
        if (time < tl.keys.front().time) continue;  // the setup attachment until the first key
        const auto& k = tl.keys[KeyAt(tl.keys, time)];
        pose.SetAttachment(tl.slot, k.name.empty() ? nullptr : &k.name);
    }
    if (!anim.drawOrder.empty() && time >= anim.drawOrder.front().time) {
        const auto& k = anim.drawOrder[KeyAt(anim.drawOrder, time)];
        // An empty order leaves the pose's current order, which is the setup order after
        // SetToSetupPose.
        if (!k.order.empty()) pose.drawOrder = k.order;
    }
}

}  // namespace engine::skeleton
