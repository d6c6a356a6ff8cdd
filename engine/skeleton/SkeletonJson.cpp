/*
 * Turns the JSON text of a skeleton into SkeletonData, or into one error line naming the file and
 * the field. ParseSkeleton either fills an empty skeleton through ReadWhole or, when the file
 * extends another, copies the base and lets ReadLook change the copy. Both drive a Reader, which
 * appends to the lists and keeps name indices beside them. Sections are read in order of
 * dependence: bones, slots, skins, events, then animations, with mixes and attachment names
 * checked at the end. The first fault anywhere is thrown and ends the reading.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"

namespace engine::skeleton {

using nlohmann::json;

namespace {

// Thrown inside the reader only; ParseSkeleton turns it into an error text.
struct Fault {
    // A path such as "bones[2].parent"; when empty, the message stands without it.
    std::string field;
    std::string message;
};

// Being noreturn, it lets ReadColor and ReadCurve end in a call to Fail without a return value
// after it.
[[noreturn]] void Fail(const std::string& field, const std::string& message) { throw Fault{field, message}; }

std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a true/false value";
        case json::value_t::string: {
            const std::string& t = v.get_ref<const std::string&>();
            // A text over 40 characters is cut to 37 plus the dots, so that one long value cannot
            // swamp the error line.
            return "the text \"" + (t.size() > 40 ? t.substr(0, 37) + "..." : t) + "\"";
        }
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

float Number(const json& v, const std::string& field) {
    if (!v.is_number()) Fail(field, "expected a number, found " + Describe(v));
    const double d = v.get<double>();
    // Checked while still a double, because converting a value beyond float's range is undefined.
    // A 1e39 in the file is refused here.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) Fail(field, "the number is too large");
    return float(d);
}
std::string Text(const json& v, const std::string& field) {
    if (!v.is_string()) Fail(field, "expected a text, found " + Describe(v));
    return v.get<std::string>();
}
// Gives back the same reference it was passed, so a check can wrap the value in place. The result
// points into the document and lasts only as long as that does.
const json& Object(const json& v, const std::string& field) {
    if (!v.is_object()) Fail(field, "expected an object, found " + Describe(v));
    return v;
}
const json& List(const json& v, const std::string& field) {
    if (!v.is_array()) Fail(field, "expected a list, found " + Describe(v));
    return v;
}
// Only a missing key takes the fallback. A key that is present but null still goes to Number and
// is refused.
float NumberOr(const json& obj, const char* key, float fallback, const std::string& path) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : Number(*it, Join(path, key));
}

Color ReadColor(const json& v, const std::string& field) {
    Color c;
    if (v.is_string()) {
        if (!Color::FromHex(v.get<std::string>().c_str(), c))
            Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Describe(v));
        return c;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // A list of three leaves the last value at 1, so [1, 0, 0] is opaque red. The numbers are
        // not held to 0..1.
        float p[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) p[i] = Number(v[i], Index(field, i));
        return {p[0], p[1], p[2], p[3]};
    }
    Fail(field, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], found " + Describe(v));
}

Curve ReadCurve(const json& v, const std::string& field) {
    if (v.is_string()) {
        auto c = CurveByName(v.get<std::string>());
        if (!c) Fail(field, "unknown curve \"" + v.get<std::string>() + "\" (use " + CurveNames() + ")");
        return *c;
    }
    if (v.is_array() && v.size() == 4) {
        float p[4];
        for (size_t i = 0; i < 4; ++i) p[i] = Number(v[i], Index(field, i));
        // Only the two x values are limited: within 0..1 the curve cannot turn back in time. The y
        // values are free, so a curve may overshoot its target.
        if (p[0] < 0 || p[0] > 1 || p[2] < 0 || p[2] > 1) Fail(field, "a bezier's x values must lie within 0..1");
        return Curve::Bezier(p[0], p[1], p[2], p[3]);
    }
    Fail(field, "expected a curve (" + CurveNames() + "), found " + Describe(v));
}

// Reads a bone's or attachment's scale: "scale": s or [sx, sy], or "scaleX"/"scaleY".
void ReadScale(const json& obj, const std::string& path, float& sx, float& sy) {
    // The caller passes in sx and sy already holding their defaults, or the base's values for a
    // look, and what the file leaves out stays. The single axes are read last and win: {"scale":
    // 2, "scaleX": 3} gives 3 and 2.
    if (auto it = obj.find("scale"); it != obj.end()) {
        const std::string f = Join(path, "scale");
        if (it->is_array()) {
            if (it->size() != 2) Fail(f, "expected a number or [x, y]");
            sx = Number((*it)[0], Index(f, 0));
            sy = Number((*it)[1], Index(f, 1));
        } else {
            sx = sy = Number(*it, f);
        }
    }
    sx = NumberOr(obj, "scaleX", sx, path);
    sy = NumberOr(obj, "scaleY", sy, path);
}

// Refuses a field that is not in the list, so that a misspelt optional field is reported instead
// of silently leaving its default. A new field must be added to the list of each place that reads
// it.
void CheckKeys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(Join(path, it.key()), "unknown field (expected one of: " + list + ")");
        }
    }
}

// Names to indices, kept beside the lists they index so that every look-up while a file is
// read is constant time (a skeleton of many bones would otherwise read in quadratic time).
class NameIndex {
public:
    template <typename V>
    void Fill(const V& items) {
        map_.clear();
        // emplace keeps the first of two equal names, which agrees with the first match
        // SkeletonData's own searches give.
        for (size_t i = 0; i < items.size(); ++i) map_.emplace(items[i].name, int(i));
    }
    int Find(const std::string& name) const {
        auto it = map_.find(name);
        return it == map_.end() ? -1 : it->second;
    }
    // Does not replace a known name. The caller must pass the place the item takes in its list, or
    // later look-ups point at the wrong one.
    void Add(const std::string& name, int i) { map_.emplace(name, i); }

private:
    std::unordered_map<std::string, int> map_;
};

// Reads the sections of one file into d_. The name indices must stay in step with the lists they
// describe, so whatever appends to a list also adds to its index. The sections depend on each
// other: slots look up bones, skins look up slots, and animations look up bones, slots and events,
// so the caller must read them in that order. ResolveMixes and CheckAttachmentNames come after
// everything else.
class Reader {
public:
    // For a look, d already holds the base's content. Indexing it first lets the look's entries
    // find and replace the base's instead of being added a second time.
    explicit Reader(SkeletonData& d) : d_(d) {
        bones_.Fill(d.bones);
        slots_.Fill(d.slots);
        skins_.Fill(d.skins);
        events_.Fill(d.events);
        animations_.Fill(d.animations);
        for (size_t i = 0; i < d.mixes.size(); ++i) mixIndex_.emplace(MixKey(d.mixes[i].from, d.mixes[i].to), i);
        for (size_t k = 0; k < d.skins.size(); ++k)
            for (size_t slot = 0; slot < d.skins[k].attachments.size(); ++slot)
                for (size_t a = 0; a < d.skins[k].attachments[slot].size(); ++a)
                    attachmentIndex_.emplace(AttachmentKey(int(k), int(slot), d.skins[k].attachments[slot][a].name), a);
    }
    int FindBone(const std::string& n) const { return bones_.Find(n); }
    int FindSlot(const std::string& n) const { return slots_.Find(n); }

    // Looks a parent up only among the bones already added, so a parent's index is smaller than
    // its child's and the hierarchy can hold no circle. A bone naming itself fails too, since it
    // is added after the look-up.
    void Bones(const json& v) {
        const std::string path = "bones";
        List(v, path);
        if (v.empty()) Fail(path, "a skeleton needs at least one bone");
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string p = Index(path, i);
            const json& b = Object(v[i], p);
            CheckKeys(b, p, {"name", "parent", "x", "y", "rotation", "scale", "scaleX", "scaleY"});
            BoneData bone;
            if (!b.contains("name")) Fail(Join(p, "name"), "every bone needs a name");
            bone.name = Text(b["name"], Join(p, "name"));
            if (FindBone(bone.name) >= 0) Fail(Join(p, "name"), "a second bone named \"" + bone.name + "\"");
            // A missing or null parent leaves -1, which makes the bone a root; more than one root
            // is accepted.
            if (auto it = b.find("parent"); it != b.end() && !it->is_null()) {
                std::string parent = Text(*it, Join(p, "parent"));
                bone.parent = FindBone(parent);
                if (bone.parent < 0)
                    Fail(Join(p, "parent"), "no bone \"" + parent + "\" above this one (list parents before their children)");
            }
            ReadBoneSetup(b, p, bone);
            // The size before the push is the index the bone is about to get.
            bones_.Add(bone.name, int(d_.bones.size()));
            d_.bones.push_back(std::move(bone));
        }
    }

    // The bone's current values serve as the fallbacks. In a whole file these are the defaults; in
    // a look they are the base's, so {"x": 2} over a base at (1, 5) gives (2, 5).
    void ReadBoneSetup(const json& b, const std::string& p, BoneData& bone) {
        bone.x = NumberOr(b, "x", bone.x, p);
        bone.y = NumberOr(b, "y", bone.y, p);
        bone.rotation = NumberOr(b, "rotation", bone.rotation, p);
        ReadScale(b, p, bone.scaleX, bone.scaleY);
    }

    void Slots(const json& v) {
        const std::string path = "slots";
        List(v, path);
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string p = Index(path, i);
            const json& s = Object(v[i], p);
            CheckKeys(s, p, {"name", "bone", "attachment", "color", "sortingOffset"});
            SlotData slot;
            if (!s.contains("name")) Fail(Join(p, "name"), "every slot needs a name");
            slot.name = Text(s["name"], Join(p, "name"));
            if (FindSlot(slot.name) >= 0) Fail(Join(p, "name"), "a second slot named \"" + slot.name + "\"");
            if (!s.contains("bone")) Fail(Join(p, "bone"), "every slot needs a bone");
            std::string bone = Text(s["bone"], Join(p, "bone"));
            // Slots keep the bone's index, not its name, so Bones must have run before this.
            slot.bone = FindBone(bone);
            if (slot.bone < 0) Fail(Join(p, "bone"), "no bone named \"" + bone + "\"");
            ReadSlotSetup(s, p, slot);
            slots_.Add(slot.name, int(d_.slots.size()));
            d_.slots.push_back(std::move(slot));
        }
    }

    // Changes only the fields present, so a look can set one and keep the rest. For the
    // attachment, null and absent differ: null empties the slot, absent leaves what it had.
    void ReadSlotSetup(const json& s, const std::string& p, SlotData& slot) {
        if (auto it = s.find("attachment"); it != s.end())
            slot.attachment = it->is_null() ? std::string() : Text(*it, Join(p, "attachment"));
        if (auto it = s.find("color"); it != s.end()) slot.color = ReadColor(*it, Join(p, "color"));
        if (auto it = s.find("sortingOffset"); it != s.end()) {
            const float o = Number(*it, Join(p, "sortingOffset"));
            // The range test comes first, so the conversion to int cannot overflow. The second
            // test catches fractions: 2.5 becomes 2, which differs from 2.5.
            if (!(o >= -100 && o <= 100) || o != float(int(o))) Fail(Join(p, "sortingOffset"), "expected a whole number from -100 to 100");
            slot.sortingOffset = int(o);
        }
    }

    // Finds the skin or appends an empty one. The reference points into d_.skins, and the next new
    // skin may move that vector, so use it before asking for another.
    Skin& SkinNamed(const std::string& name) {
        int i = skins_.Find(name);
        if (i < 0) {
            d_.skins.push_back({name, {}});
            i = int(d_.skins.size()) - 1;
            skins_.Add(name, i);
        }
        // SkinEntries indexes this list by slot without a check, so it needs one entry per slot.
        // Slots must therefore be read before any skin is asked for.
        d_.skins[size_t(i)].attachments.resize(d_.slots.size());
        return d_.skins[size_t(i)];
    }

    // {slot: {attachment name: {sprite, x, y, ...}}}
    void SkinEntries(Skin& skin, const json& v, const std::string& path) {
        // `skin` must be an element of d_.skins, not a copy, because its index is worked out from
        // its address further down.
        Object(v, path);
        for (auto sit = v.begin(); sit != v.end(); ++sit) {
            const std::string sp = Join(path, sit.key());
            const int slot = FindSlot(sit.key());
            if (slot < 0) Fail(sp, "no slot named \"" + sit.key() + "\"");
            Object(*sit, sp);
            const int skinIndex = int(&skin - d_.skins.data());
            for (auto ait = sit->begin(); ait != sit->end(); ++ait) {
                const std::string ap = Join(sp, ait.key());
                const json& a = Object(*ait, ap);
                CheckKeys(a, ap, {"sprite", "x", "y", "rotation", "scale", "scaleX", "scaleY", "color", "width", "height", "pivot"});
                // Starts from the defaults even when it will replace a base's attachment of the
                // same name, so nothing carries over: a look that gives only a sprite gets
                // position (0, 0), not the base's. `resolved` is false again too, which makes the
                // cache settle the size for the new picture.
                Attachment att;
                att.name = ait.key();
                if (!a.contains("sprite")) Fail(Join(ap, "sprite"), "an attachment needs a sprite (a path under Textures/)");
                att.sprite = Text(a["sprite"], Join(ap, "sprite"));
                if (att.sprite.empty() || att.sprite.front() == '/' || att.sprite.find("..") != std::string::npos)
                    Fail(Join(ap, "sprite"), "expected a plain path under Textures/ such as \"machine/m16_body\"");
                att.x = NumberOr(a, "x", 0, ap);
                att.y = NumberOr(a, "y", 0, ap);
                att.rotation = NumberOr(a, "rotation", 0, ap);
                ReadScale(a, ap, att.scaleX, att.scaleY);
                if (auto it = a.find("color"); it != a.end()) att.color = ReadColor(*it, Join(ap, "color"));
                const bool w = a.contains("width"), h = a.contains("height");
                // The message names whichever of the two is missing.
                if (w != h) Fail(Join(ap, w ? "height" : "width"), "give width and height together");
                if (w) {
                    att.width = Number(a["width"], Join(ap, "width"));
                    att.height = Number(a["height"], Join(ap, "height"));
                    if (att.width <= 0 || att.height <= 0) Fail(Join(ap, "width"), "width and height must be above 0");
                    // This flag and ownPivot below tell SkeletonCache which values came from the
                    // file and must not be overwritten from the sprite's sidecar.
                    att.sized = true;
                }
                if (auto it = a.find("pivot"); it != a.end()) {
                    const std::string pp = Join(ap, "pivot");
                    if (!it->is_array() || it->size() != 2) Fail(pp, "expected [x, y] as fractions of the picture");
                    att.pivot = {Number((*it)[0], Index(pp, 0)), Number((*it)[1], Index(pp, 1))};
                    att.ownPivot = true;
                }
                auto& list = skin.attachments[size_t(slot)];
                // Offers the end of the list as the place. If the key is new, the attachment is
                // appended there; if not, emplace leaves the old place in `at` and the attachment
                // there is replaced, so the others keep theirs.
                auto [at, added] = attachmentIndex_.emplace(AttachmentKey(skinIndex, slot, att.name), list.size());
                if (added) list.push_back(std::move(att));
                else list[at->second] = std::move(att);
            }
        }
    }

    // Accepts a plain list of names, or an object whose entries may carry a default text. Names
    // already known are not added twice, so a look may repeat its base's events.
    void Events(const json& v) {
        const std::string path = "events";
        auto add = [&](const std::string& name, const std::string& p) {
            if (name.empty()) Fail(p, "an event needs a name");
            // -1 tells the object form below that the event exists, so it looks the index up and
            // can still change the default text.
            if (events_.Find(name) >= 0) return -1;
            events_.Add(name, int(d_.events.size()));
            d_.events.push_back({name, ""});
            return int(d_.events.size()) - 1;
        };
        if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) add(Text(v[i], Index(path, i)), Index(path, i));
            return;
        }
        Object(v, path);
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = Join(path, it.key());
            int i = add(it.key(), p);
            if (i < 0) i = events_.Find(it.key());
            const json& e = Object(*it, p);
            CheckKeys(e, p, {"string"});
            if (auto s = e.find("string"); s != e.end()) d_.events[size_t(i)].stringValue = Text(*s, Join(p, "string"));
        }
    }

    // A bare number sets only the default time; the object form can also list pairs. In a look, a
    // default left out keeps the base's value.
    void Mix(const json& v) {
        if (v.is_number()) {
            d_.defaultMix = Number(v, "mix");
            if (d_.defaultMix < 0) Fail("mix", "a mix time cannot be negative");
            return;
        }
        Object(v, "mix");
        CheckKeys(v, "mix", {"default", "pairs"});
        d_.defaultMix = NumberOr(v, "default", d_.defaultMix, "mix");
        if (d_.defaultMix < 0) Fail("mix.default", "a mix time cannot be negative");
        if (auto it = v.find("pairs"); it != v.end()) {
            List(*it, "mix.pairs");
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string p = Index("mix.pairs", i);
                const json& m = Object((*it)[i], p);
                CheckKeys(m, p, {"from", "to", "duration"});
                // The names cannot be resolved yet, since the animations are read later. A missing
                // field is stored as null, which ResolveMixes then reports under the saved path.
                pendingMixes_.push_back({m.value("from", json()), m.value("to", json()), m.value("duration", json()), p});
            }
        }
    }

    // Must run after Animations, so that pairs can name animations of this file as well as those
    // of a base.
    void ResolveMixes() {
        for (auto& pm : pendingMixes_) {
            auto anim = [&](const json& v, const char* key) {
                std::string n = Text(v, Join(pm.path, key));
                int i = animations_.Find(n);
                if (i < 0) Fail(Join(pm.path, key), "no animation named \"" + n + "\"");
                return i;
            };
            MixPair mp{anim(pm.from, "from"), anim(pm.to, "to"), Number(pm.duration, Join(pm.path, "duration"))};
            if (mp.duration < 0) Fail(Join(pm.path, "duration"), "a mix time cannot be negative");
            // A pair already known, from the base or from earlier in the list, has its duration
            // replaced, so the last one given counts.
            auto [at, added] = mixIndex_.emplace(MixKey(mp.from, mp.to), d_.mixes.size());
            if (added) d_.mixes.push_back(mp);
            else d_.mixes[at->second] = mp;
        }
    }

    void Animations(const json& v) {
        Object(v, "animations");
        for (auto it = v.begin(); it != v.end(); ++it) {
            Animation a = ReadAnimation(it.key(), *it, Join("animations", it.key()));
            // An animation of the same name is replaced as a whole, not merged key by key. It
            // keeps its index, so the base's mix pairs, which store indices, still mean the same
            // animation.
            if (int i = animations_.Find(a.name); i >= 0) d_.animations[size_t(i)] = std::move(a);
            else {
                animations_.Add(a.name, int(d_.animations.size()));
                d_.animations.push_back(std::move(a));
            }
        }
    }

    // Every attachment name the slots and animations show must exist in some skin: a typo there
    // would otherwise show as a silently missing part.
    void CheckAttachmentNames() {
        // Any skin giving the slot that name is enough, so a name known only to a skin other than
        // the default passes. The index is asked instead of the lists, which keeps each question
        // to one look-up per skin.
        auto known = [&](int slot, const std::string& name) {
            for (size_t k = 0; k < d_.skins.size(); ++k)
                if (attachmentIndex_.count(AttachmentKey(int(k), slot, name))) return true;
            return false;
        };
        for (size_t i = 0; i < d_.slots.size(); ++i) {
            const auto& s = d_.slots[i];
            if (!s.attachment.empty() && !known(int(i), s.attachment))
                Fail("slots." + s.name + ".attachment", "no skin gives slot \"" + s.name + "\" an attachment named \"" + s.attachment + "\"");
        }
        // For a look this covers the animations copied from the base as well.
        for (auto& a : d_.animations)
            for (auto& tl : a.attachments)
                for (size_t k = 0; k < tl.keys.size(); ++k)
                    if (!tl.keys[k].name.empty() && !known(tl.slot, tl.keys[k].name))
                        Fail("animations." + a.name + ".slots." + d_.slots[size_t(tl.slot)].name + ".attachment[" + std::to_string(k) + "]",
                             "no skin gives slot \"" + d_.slots[size_t(tl.slot)].name + "\" an attachment named \"" + tl.keys[k].name + "\"");
    }

private:
    // Holds copies of the JSON values, with the path of the pair for the error messages.
    struct PendingMix {
        json from, to, duration;
        std::string path;
    };

    // A timeline is a list of keys, or {"curve": default curve, "keys": [...]}.
    const json& TimelineKeys(const json& v, const std::string& path, Curve& defaultCurve, bool& hasDefault) {
        // Gives back the list of keys inside the document, never an empty one. `defaultCurve` is
        // changed only when the timeline has a "curve" of its own, so callers pass in the curve
        // that applies otherwise.
        hasDefault = false;
        if (v.is_object()) {
            CheckKeys(v, path, {"curve", "keys"});
            if (auto c = v.find("curve"); c != v.end()) {
                defaultCurve = ReadCurve(*c, Join(path, "curve"));
                hasDefault = true;
            }
            if (!v.contains("keys")) Fail(Join(path, "keys"), "a timeline needs its keys");
            const json& k = List(v["keys"], Join(path, "keys"));
            if (k.empty()) Fail(Join(path, "keys"), "a timeline needs at least one key");
            return k;
        }
        const json& k = List(v, path);
        if (k.empty()) Fail(path, "a timeline needs at least one key");
        return k;
    }

    // Reads a key's time (and checks the order); `key` is an object or an array.
    float KeyTime(const json& key, const std::string& p, float last, Animation& a) {
        float t;
        if (key.is_array()) {
            if (key.empty()) Fail(p, "a key needs its time first");
            t = Number(key[0], Index(p, 0));
        } else {
            // A key that is neither a list nor an object also fails here, since contains() is
            // false for it.
            if (!key.contains("time")) Fail(Join(p, "time"), "a key needs a time");
            t = Number(key["time"], Join(p, "time"));
        }
        if (t < 0) Fail(p, "a key's time cannot be negative");
        // Equal times pass, so two keys may share one moment. Callers start `last` at 0 and set it
        // to each time returned.
        if (t < last) Fail(p, "keys must be in time order (this one at " + std::to_string(t) + " s comes after one at " + std::to_string(last) + " s)");
        // As a side effect each key stretches the animation to reach it; ReadAnimation relies on
        // this for the length.
        a.duration = std::max(a.duration, t);
        return t;
    }

    // Numbers of an array key after its time, and its optional trailing curve.
    void ArrayKey(const json& key, const std::string& p, size_t minNumbers, size_t maxNumbers, std::vector<float>& nums,
                  const json*& curve) {
        // Starts at item 1, after the time. With a limit of one number, [0.5, 30, [0.2, 0, 0.8,
        // 1]] gives nums = {30} and the inner list as the curve. In [0.5, 30, 40] the 40 is past
        // the limit, so it is taken for the curve and ReadCurve refuses it.
        nums.clear();
        curve = nullptr;
        size_t i = 1;
        for (; i < key.size() && key[i].is_number() && nums.size() < maxNumbers; ++i) nums.push_back(key[i].get<float>());
        if (i < key.size()) {
            curve = &key[i];
            ++i;
        }
        // Anything still left after the curve is an error, as are too few numbers.
        if (nums.size() < minNumbers || i < key.size())
            Fail(p, "expected [time, " + std::to_string(minNumbers) + (minNumbers == maxNumbers ? "" : " or " + std::to_string(maxNumbers)) +
                        " number(s), optional curve]");
    }

    Curve KeyCurve(const json* c, const std::string& p, const Curve& def) { return c ? ReadCurve(*c, p) : def; }

    // The keys of a one-number timeline (a bone's angle, a slot's alpha): each key is
    // [time, value(, curve)] or {"time", `name` or "value", "curve"}; `fallback` when absent.
    std::vector<FloatKey> FloatKeys(const json& timeline, const std::string& tp, const char* name, float fallback,
                                    Animation& a) {
        // Stays the plain default curve unless the timeline gives one; keys without their own
        // curve take it.
        Curve def;
        bool hasDef;
        const json& keys = TimelineKeys(timeline, tp, def, hasDef);
        std::vector<FloatKey> out;
        std::vector<float> nums;
        float last = 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            // The two timeline forms give different paths in messages: "rotate.keys[1]" for an
            // object, "rotate[1]" for a list.
            const std::string kp = Index(timeline.is_object() ? Join(tp, "keys") : tp, k);
            const json& key = keys[k];
            float t = KeyTime(key, kp, last, a);
            last = t;
            FloatKey fk{t, fallback, def};
            if (key.is_array()) {
                const json* c;
                ArrayKey(key, kp, 1, 1, nums, c);
                fk.value = nums[0];
                fk.curve = KeyCurve(c, Index(kp, 2), def);
            } else {
                Object(key, kp);
                CheckKeys(key, kp, {"time", name, "value", "curve"});
                // The specific name wins over "value": a rotate key {"time": 1, "value": 30} gives
                // 30, and adding "angle": 45 makes it 45.
                fk.value = NumberOr(key, name, NumberOr(key, "value", fallback, kp), kp);
                if (key.contains("curve")) fk.curve = ReadCurve(key["curve"], Join(kp, "curve"));
            }
            out.push_back(fk);
        }
        return out;
    }

    // Appends one timeline for each property a bone has. Timelines refer to bones by index, which
    // stays valid in a look because a look cannot add or reorder bones.
    void BoneTimelines(Animation& a, const json& v, const std::string& path) {
        Object(v, path);
        for (auto bit = v.begin(); bit != v.end(); ++bit) {
            const std::string bp = Join(path, bit.key());
            const int bone = FindBone(bit.key());
            if (bone < 0) Fail(bp, "no bone named \"" + bit.key() + "\"");
            Object(*bit, bp);
            CheckKeys(*bit, bp, {"rotate", "translate", "scale"});
            if (auto it = bit->find("rotate"); it != bit->end())
                a.rotates.push_back({bone, FloatKeys(*it, Join(bp, "rotate"), "angle", 0, a)});
            for (const char* prop : {"translate", "scale"}) {
                auto it = bit->find(prop);
                if (it == bit->end()) continue;
                const bool isScale = std::string(prop) == "scale";
                const std::string tp = Join(bp, prop);
                Curve def;
                bool hasDef;
                const json& keys = TimelineKeys(*it, tp, def, hasDef);
                Vec2Timeline tl{bone, isScale ? BoneProperty::Scale : BoneProperty::Translate, {}};
                float last = 0;
                std::vector<float> nums;
                for (size_t k = 0; k < keys.size(); ++k) {
                    const std::string kp = Index(it->is_object() ? Join(tp, "keys") : tp, k);
                    const json& key = keys[k];
                    float t = KeyTime(key, kp, last, a);
                    last = t;
                    // The value that changes nothing: scale timelines multiply the setup scale,
                    // translate timelines add to the setup position.
                    const float fallback = isScale ? 1.0f : 0.0f;
                    Vec2Key vk{t, fallback, fallback, def};
                    if (key.is_array()) {
                        const json* c;
                        // A scale key may give one number for both axes, so [0.5, 2] scales x and
                        // y by 2. A translate key must give both.
                        ArrayKey(key, kp, isScale ? 1 : 2, 2, nums, c);
                        vk.x = nums[0];
                        vk.y = nums.size() > 1 ? nums[1] : nums[0];
                        // The curve follows the numbers, so its place depends on their count: item
                        // 2 after one number, item 3 after two. This only shapes the error path.
                        vk.curve = KeyCurve(c, Index(kp, nums.size() + 1), def);
                    } else {
                        Object(key, kp);
                        if (isScale) {
                            CheckKeys(key, kp, {"time", "x", "y", "value", "curve"});
                            // "value" covers both axes and "x" or "y" overrides its own: {"value":
                            // 2, "x": 3} gives 3 and 2.
                            const float u = NumberOr(key, "value", fallback, kp);
                            vk.x = NumberOr(key, "x", u, kp);
                            vk.y = NumberOr(key, "y", u, kp);
                        } else {
                            CheckKeys(key, kp, {"time", "x", "y", "curve"});
                            vk.x = NumberOr(key, "x", 0, kp);
                            vk.y = NumberOr(key, "y", 0, kp);
                        }
                        if (key.contains("curve")) vk.curve = ReadCurve(key["curve"], Join(kp, "curve"));
                    }
                    tl.keys.push_back(vk);
                }
                a.vec2s.push_back(std::move(tl));
            }
        }
    }

    // Reads up to three timelines for each slot. Attachment names are only stored here;
    // CheckAttachmentNames compares them with the skins once everything is read.
    void SlotTimelines(Animation& a, const json& v, const std::string& path) {
        Object(v, path);
        for (auto sit = v.begin(); sit != v.end(); ++sit) {
            const std::string sp = Join(path, sit.key());
            const int slot = FindSlot(sit.key());
            if (slot < 0) Fail(sp, "no slot named \"" + sit.key() + "\"");
            Object(*sit, sp);
            CheckKeys(*sit, sp, {"attachment", "color", "alpha"});
            std::vector<float> nums;
            if (auto it = sit->find("attachment"); it != sit->end()) {
                const std::string tp = Join(sp, "attachment");
                // Only the plain list form is accepted, because an attachment switches at its key
                // and has no use for a curve.
                const json& keys = List(*it, tp);
                if (keys.empty()) Fail(tp, "a timeline needs at least one key");
                AttachmentTimeline tl{slot, {}};
                float last = 0;
                for (size_t k = 0; k < keys.size(); ++k) {
                    const std::string kp = Index(tp, k);
                    const json& key = keys[k];
                    float t = KeyTime(key, kp, last, a);
                    last = t;
                    const json* name;
                    if (key.is_array()) {
                        if (key.size() != 2) Fail(kp, "expected [time, attachment name or null]");
                        name = &key[1];
                    } else {
                        Object(key, kp);
                        CheckKeys(key, kp, {"time", "name"});
                        if (!key.contains("name")) Fail(Join(kp, "name"), "an attachment key needs a name (null: nothing)");
                        name = &key["name"];
                    }
                    // Null becomes the empty name, which means the slot shows nothing from this
                    // key on.
                    tl.keys.push_back({t, name->is_null() ? std::string() : Text(*name, Join(kp, "name"))});
                }
                a.attachments.push_back(std::move(tl));
            }
            if (auto it = sit->find("color"); it != sit->end()) {
                const std::string tp = Join(sp, "color");
                Curve def;
                bool hasDef;
                const json& keys = TimelineKeys(*it, tp, def, hasDef);
                ColorTimeline tl{slot, {}};
                float last = 0;
                for (size_t k = 0; k < keys.size(); ++k) {
                    const std::string kp = Index(it->is_object() ? Join(tp, "keys") : tp, k);
                    const json& key = keys[k];
                    float t = KeyTime(key, kp, last, a);
                    last = t;
                    ColorKey ck{t, Color{}, def};
                    if (key.is_array()) {
                        // ArrayKey does not fit here, as it collects plain numbers and a colour is
                        // one item, either a text or a list: [0.5, [1, 0, 0]].
                        if (key.size() < 2 || key.size() > 3) Fail(kp, "expected [time, colour, optional curve]");
                        ck.color = ReadColor(key[1], Index(kp, 1));
                        if (key.size() == 3) ck.curve = ReadCurve(key[2], Index(kp, 2));
                    } else {
                        Object(key, kp);
                        CheckKeys(key, kp, {"time", "color", "curve"});
                        if (!key.contains("color")) Fail(Join(kp, "color"), "a colour key needs a colour");
                        ck.color = ReadColor(key["color"], Join(kp, "color"));
                        if (key.contains("curve")) ck.curve = ReadCurve(key["curve"], Join(kp, "curve"));
                    }
                    tl.keys.push_back(ck);
                }
                a.colors.push_back(std::move(tl));
            }
            // A key object without an alpha counts as 1, fully opaque.
            if (auto it = sit->find("alpha"); it != sit->end())
                a.alphas.push_back({slot, FloatKeys(*it, Join(sp, "alpha"), "alpha", 1, a)});
        }
    }

    // Each key stores a complete order, not a change to the key before it. A missing or null
    // "order" stays empty and so means the setup order.
    void DrawOrder(Animation& a, const json& v, const std::string& path) {
        List(v, path);
        float last = 0;
        for (size_t k = 0; k < v.size(); ++k) {
            const std::string kp = Index(path, k);
            const json& key = Object(v[k], kp);
            CheckKeys(key, kp, {"time", "order"});
            float t = KeyTime(key, kp, last, a);
            last = t;
            DrawOrderKey dk{t, {}};
            if (auto it = key.find("order"); it != key.end() && !it->is_null()) {
                const std::string op = Join(kp, "order");
                List(*it, op);
                // The listed slots take the places they hold together in the setup order,
                // in the listed order; the others stay where they are.
                std::vector<int> listed;
                std::vector<bool> seen(d_.slots.size());
                for (size_t i = 0; i < it->size(); ++i) {
                    std::string n = Text((*it)[i], Index(op, i));
                    int s = FindSlot(n);
                    if (s < 0) Fail(Index(op, i), "no slot named \"" + n + "\"");
                    // A repeat would break the order: indices {3, 1, 1} would sort to places {1,
                    // 1, 3} and leave slot 1 drawn twice and slot 3 not at all.
                    if (seen[size_t(s)]) Fail(Index(op, i), "slot \"" + n + "\" is listed twice");
                    seen[size_t(s)] = true;
                    listed.push_back(s);
                }
                // With slots a, b, c, d and "order": ["d", "b"], listed is {3, 1} and places is
                // {1, 3}. Place 1 gets slot 3 and place 3 gets slot 1, so the result is {0, 3, 2,
                // 1}: a, d, c, b.
                std::vector<int> places = listed;
                std::sort(places.begin(), places.end());
                dk.order.resize(d_.slots.size());
                for (size_t i = 0; i < dk.order.size(); ++i) dk.order[i] = int(i);
                for (size_t i = 0; i < places.size(); ++i) dk.order[size_t(places[i])] = listed[i];
            }
            a.drawOrder.push_back(std::move(dk));
        }
    }

    void EventKeys(Animation& a, const json& v, const std::string& path) {
        List(v, path);
        for (size_t k = 0; k < v.size(); ++k) {
            const std::string kp = Index(path, k);
            const json& key = v[k];
            // Passing 0 as the last time turns the order check off: event keys may come in any
            // order and are sorted at the end.
            float t = KeyTime(key, kp, 0, a);
            std::string name, arg;
            bool hasArg = false;
            if (key.is_array()) {
                if (key.size() < 2 || key.size() > 3) Fail(kp, "expected [time, event name, optional text]");
                name = Text(key[1], Index(kp, 1));
                if (key.size() == 3) {
                    arg = Text(key[2], Index(kp, 2));
                    hasArg = true;
                }
            } else {
                Object(key, kp);
                CheckKeys(key, kp, {"time", "name", "string"});
                if (!key.contains("name")) Fail(Join(kp, "name"), "an event key needs the event's name");
                name = Text(key["name"], Join(kp, "name"));
                if (key.contains("string")) {
                    arg = Text(key["string"], Join(kp, "string"));
                    hasArg = true;
                }
            }
            int e = events_.Find(name);
            if (e < 0) Fail(kp, "no event named \"" + name + "\" (declare it under \"events\")");
            // The default text is copied into the key now. A look that later changes the event's
            // default does not alter the keys of animations it took from its base.
            a.events.push_back({t, e, hasArg ? arg : d_.events[size_t(e)].stringValue});
        }
        // Stable, so events at the same time keep the order of the file.
        std::stable_sort(a.events.begin(), a.events.end(), [](const EventKey& x, const EventKey& y) { return x.time < y.time; });
    }

    Animation ReadAnimation(const std::string& name, const json& v, const std::string& path) {
        Object(v, path);
        CheckKeys(v, path, {"duration", "bones", "slots", "drawOrder", "events"});
        Animation a;
        a.name = name;
        if (auto it = v.find("bones"); it != v.end()) BoneTimelines(a, *it, Join(path, "bones"));
        if (auto it = v.find("slots"); it != v.end()) SlotTimelines(a, *it, Join(path, "slots"));
        if (auto it = v.find("drawOrder"); it != v.end()) DrawOrder(a, *it, Join(path, "drawOrder"));
        if (auto it = v.find("events"); it != v.end()) EventKeys(a, *it, Join(path, "events"));
        // Must come after the other sections, which have raised a.duration to the latest key. With
        // a last key at 0.8, a duration of 1 adds a pause at the end, 0.5 is an error, and none at
        // all leaves 0.8.
        if (auto it = v.find("duration"); it != v.end()) {
            float d = Number(*it, Join(path, "duration"));
            if (d < a.duration)
                Fail(Join(path, "duration"), "a key at " + std::to_string(a.duration) + " s lies after the duration " + std::to_string(d) + " s");
            a.duration = d;
        }
        return a;
    }

    // Builds keys such as "0:3:body". The two numbers come first and hold no colon, so a name with
    // a colon cannot make two keys equal. Inside Reader this function hides the struct of the same
    // name.
    static std::string AttachmentKey(int skin, int slot, const std::string& name) {
        return std::to_string(skin) + ":" + std::to_string(slot) + ":" + name;
    }
    // Puts `from` in the upper 32 bits and `to` in the lower: from 1 to 2 gives 4294967298, while
    // 2 to 1 gives another key, as mixes have a direction.
    static long long MixKey(int from, int to) { return (long long)from << 32 | unsigned(to); }

    // A reference to the caller's skeleton, which must outlive the Reader.
    SkeletonData& d_;
    std::vector<PendingMix> pendingMixes_;
    NameIndex bones_, slots_, skins_, events_, animations_;
    // Like attachmentIndex_, maps a key to a place in a list. Nothing may be erased or reordered
    // in those lists while the Reader lives.
    std::unordered_map<long long, size_t> mixIndex_;
    std::unordered_map<std::string, size_t> attachmentIndex_;  // skin:slot:name -> place in the slot's list
};

// Reads a skeleton that stands on its own, where only the bones are required. "extends" is not
// among the fields, since ParseSkeleton sends a file that has it to ReadLook.
void ReadWhole(const json& doc, SkeletonData& d) {
    CheckKeys(doc, "", {"kind", "bones", "slots", "skins", "events", "mix", "animations"});
    Reader r(d);
    if (!doc.contains("bones")) Fail("bones", "a skeleton needs its bones (or \"extends\" for a look)");
    r.Bones(doc["bones"]);
    if (auto it = doc.find("slots"); it != doc.end()) r.Slots(*it);
    // Made before any other skin so that it becomes skins[0], the one FindAttachment falls back
    // to. It exists even when the file has no skins.
    r.SkinNamed("default");
    if (auto it = doc.find("skins"); it != doc.end()) {
        Object(*it, "skins");
        if (auto def = it->find("default"); def != it->end()) r.SkinEntries(r.SkinNamed("default"), *def, "skins.default");
        for (auto s = it->begin(); s != it->end(); ++s)
            if (s.key() != "default") r.SkinEntries(r.SkinNamed(s.key()), *s, Join("skins", s.key()));
    }
    // Before the animations, because an event key may only name a declared event.
    if (auto it = doc.find("events"); it != doc.end()) r.Events(*it);
    if (auto it = doc.find("mix"); it != doc.end()) r.Mix(*it);
    if (auto it = doc.find("animations"); it != doc.end()) r.Animations(*it);
    r.ResolveMixes();
    r.CheckAttachmentNames();
}

// Applies a look to d, which must already be a copy of the base. Here "bones" and "slots" are
// objects keyed by name, not lists, and can only adjust existing entries. Parents, a slot's bone
// and the counts stay as they were, so the indices in the copied animations and draw orders remain
// right.
void ReadLook(const json& doc, SkeletonData& d) {
    CheckKeys(doc, "", {"extends", "kind", "bones", "slots", "skin", "skins", "events", "mix", "animations"});
    Reader r(d);
    if (auto it = doc.find("bones"); it != doc.end()) {
        Object(*it, "bones");
        for (auto b = it->begin(); b != it->end(); ++b) {
            const std::string p = Join("bones", b.key());
            int i = r.FindBone(b.key());
            if (i < 0) Fail(p, "the skeleton this look extends has no bone \"" + b.key() + "\"");
            Object(*b, p);
            CheckKeys(*b, p, {"x", "y", "rotation", "scale", "scaleX", "scaleY"});
            // Writes past the Reader straight into the list, which is fine because the name, the
            // one thing indexed, cannot change here.
            r.ReadBoneSetup(*b, p, d.bones[size_t(i)]);
        }
    }
    if (auto it = doc.find("slots"); it != doc.end()) {
        Object(*it, "slots");
        for (auto s = it->begin(); s != it->end(); ++s) {
            const std::string p = Join("slots", s.key());
            int i = r.FindSlot(s.key());
            if (i < 0) Fail(p, "the skeleton this look extends has no slot \"" + s.key() + "\"");
            Object(*s, p);
            CheckKeys(*s, p, {"attachment", "color", "sortingOffset"});
            r.ReadSlotSetup(*s, p, d.slots[size_t(i)]);
        }
    }
    // A look's own pictures go into the default skin, so a look needs no skin name.
    if (auto it = doc.find("skin"); it != doc.end()) r.SkinEntries(r.SkinNamed("default"), *it, "skin");
    if (auto it = doc.find("skins"); it != doc.end()) {
        Object(*it, "skins");
        for (auto s = it->begin(); s != it->end(); ++s) r.SkinEntries(r.SkinNamed(s.key()), *s, Join("skins", s.key()));
    }
    if (auto it = doc.find("events"); it != doc.end()) r.Events(*it);
    if (auto it = doc.find("mix"); it != doc.end()) r.Mix(*it);
    if (auto it = doc.find("animations"); it != doc.end()) r.Animations(*it);
    // Also needed when the look brings only mixes: its pairs may name animations of the base.
    r.ResolveMixes();
    r.CheckAttachmentNames();
}

}  // namespace

// Gives either data or an error text. `loadBase` is called only for a file with "extends", and may
// itself parse other files before it returns.
ParseResult ParseSkeleton(const std::string& text, const std::string& name, const std::string& origin, const BaseLoader& loadBase) {
    ParseResult result;
    auto parsed = ContentLoader::Parse(text, origin, &result.error);
    if (!parsed) return result;
    const json& doc = *parsed;
    auto data = std::make_shared<SkeletonData>();
    try {
        Object(doc, "(file)");
        if (auto ext = doc.find("extends"); ext != doc.end()) {
            const std::string base = Text(*ext, "extends");
            // Catches only the direct case; longer circles have to be refused by loadBase, whose
            // reason is added to the message below.
            if (base == name) Fail("extends", "a look cannot extend itself");
            std::string why;
            // An empty loadBase ends in the same error as a base that cannot be loaded.
            SkeletonDataPtr parent = loadBase ? loadBase(base, why) : nullptr;
            if (!parent) Fail("extends", "cannot use skeleton \"" + base + "\"" + (why.empty() ? "" : ": " + why));
            *data = *parent;
            // The copy brought the base's name and origin along, so both are set again. The kind
            // is kept unless the look gives its own.
            data->name = name;
            data->origin = origin;
            if (auto k = doc.find("kind"); k != doc.end()) data->kind = Text(*k, "kind");
            ReadLook(doc, *data);
        } else {
            data->name = name;
            data->origin = origin;
            if (auto k = doc.find("kind"); k != doc.end()) data->kind = Text(*k, "kind");
            ReadWhole(doc, *data);
        }
    } catch (const Fault& f) {
        // The half-filled skeleton is dropped, so the caller gets no partial data.
        result.error = origin + ": " + (f.field.empty() ? "" : f.field + ": ") + f.message;
        return result;
    } catch (const json::exception& e) {
        // For errors the JSON library throws itself; these come without a field path.
        result.error = origin + ": " + e.what();
        return result;
    }
    // Set only once everything was read and checked, so a non-null result is complete except for
    // sizes and pivots that come from the sprites.
    result.data = std::move(data);
    return result;
}

}  // namespace engine::skeleton
