/*
 * Play rebuilds the frame list, chooses the first index and marks the animation active; Update
 * then counts game time, steps the index, draws through ShowFrame and raises that frame's events.
 * The sorted names, the events per frame and the deltas are all read with _Index, so
 * RebuildSpriteList sizes the first two together and lookups in the deltas are clamped. Each
 * rebuild reads the atlas listing from disk again, and Play does one every time. A handler of a
 * frame event may destroy the component, so members are touched after a raise only once that is
 * ruled out.
 */
#include "game/effects/SpriteAnimation.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/UIWidget.h"
#include "game/app/App.h"
#include "game/services/AE_Audio.h"
#include <nlohmann/json.hpp>

namespace game {

ENGINE_REGISTER_COMPONENT(SpriteAnimation);

namespace {

using FrameEvent = SpriteAnimation::FrameEvent;

// One event as written: [frame, name], [frame, name, "text"] or {"frame", "name", "string"};
// nothing, with `error` saying what is wrong, when it is none of those.
std::optional<FrameEvent> ParseFrameEvent(const nlohmann::json& v, std::string& error) {
    // A null pointer means the part was not given. The list and object forms both only fill these
    // three, so one set of checks below serves both.
    const nlohmann::json *frame = nullptr, *name = nullptr, *text = nullptr;
    if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
        frame = &v[0];
        name = &v[1];
        if (v.size() == 3) text = &v[2];
    } else if (v.is_object()) {
        // An unknown member is an error rather than ignored, so a misspelt "string" is reported
        // instead of giving an event without its text.
        for (auto& [key, value] : v.items())
            if (key != "frame" && key != "name" && key != "string") {
                error = "unknown member '" + key + "' (expected frame, name, string)";
                return std::nullopt;
            }
        if (v.contains("frame")) frame = &v["frame"];
        if (v.contains("name")) name = &v["name"];
        if (v.contains("string")) text = &v["string"];
    } else {
        error = "expected [frame, name] or [frame, name, \"text\"], found " + engine::DescribeJson(v);
        return std::nullopt;
    }
    if (!frame || !frame->is_string() || frame->get<std::string>().empty()) {
        error = "the frame must be a frame's sprite name";
        return std::nullopt;
    }
    if (!name || !name->is_string() || name->get<std::string>().empty()) {
        error = "the event needs a name (an AE_Audio operation)";
        return std::nullopt;
    }
    if (text && !text->is_string()) {
        error = "the event's text must be text, found " + engine::DescribeJson(*text);
        return std::nullopt;
    }
    return FrameEvent{frame->get<std::string>(), name->get<std::string>(), text ? text->get<std::string>() : std::string()};
}

}  // namespace

void SpriteAnimation::Read(engine::Fields& f) {
    f.Read("m_Delay", m_Delay);
    f.Read("m_Prefix", m_Prefix);
    f.Read("m_Loop", m_Loop);
    f.Read("m_AutoPlay", m_AutoPlay);
    f.Read("m_StartHide", m_StartHide);
    f.Read("m_PixelPerfect", m_PixelPerfect);
    f.ReadNamed("m_LastFrameType", m_LastFrameType, {"Null", "Empty", "FirstFrame"});
    f.Read("m_DefaultDelta", m_DefaultDelta);
    f.Read("m_StartFrame", m_StartFrame);
    f.Read("m_FixedDeltas", m_FixedDeltas);
    if (const nlohmann::json* events = engine::RawJson(f, "m_FrameEvents")) {
        if (!events->is_array()) return f.Fail("m_FrameEvents", "expected a list of frame events, found " + engine::DescribeJson(*events));
        // Events are gathered here and moved over only when all of them parse, so one bad entry
        // leaves m_FrameEvents as it was.
        std::vector<FrameEvent> read;
        for (size_t i = 0; i < events->size(); ++i) {
            std::string error;
            auto e = ParseFrameEvent((*events)[i], error);
            if (!e) return f.Fail(("m_FrameEvents[" + std::to_string(i) + "]").c_str(), error);
            read.push_back(std::move(*e));
        }
        m_FrameEvents = std::move(read);
    }
    f.Ref("_Sprite", _Sprite);
}

std::string SpriteAnimation::AtlasOf(const std::string& spriteName) {
    // The last slash counts: "a/b/c_1" belongs to atlas "a/b". A name without a slash gives an
    // empty atlas, for which ReadAtlas lists nothing.
    auto slash = spriteName.rfind('/');
    return slash == std::string::npos ? std::string() : spriteName.substr(0, slash);
}

std::vector<std::string> SpriteAnimation::AtlasSpriteNames(const std::string& atlas) { return ReadAtlas(atlas).names; }

SpriteAnimation::AtlasListing SpriteAnimation::ReadAtlas(const std::string& atlas) {
    AtlasListing listing;
    if (atlas.empty() || !engine::Resources::SafeRelative(atlas)) return listing;
    if (auto file = engine::Resources::Locate("Textures/" + atlas, {".atlas.json"})) {
        auto text = engine::Resources::ReadFile(*file);
        // Parsing runs with exceptions off. A file that can't be read becomes empty text, which
        // like malformed JSON gives a value that is no object and so ends in the logged error
        // below.
        auto doc = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
        if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_object()) {
            for (auto& [name, v] : doc["sprites"].items()) listing.names.push_back(name);
        } else {
            App::LogError(file->string() + ": sprites: expected an object of regions");
            return listing;
        }
        // A broken event is named and left out; the animation still plays.
        if (auto it = doc.find("events"); it != doc.end()) {
            if (!it->is_array()) {
                App::LogError(file->string() + ": events: expected a list of frame events, found " + engine::DescribeJson(*it));
                return listing;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string field = file->string() + ": events[" + std::to_string(i) + "]: ";
                std::string error;
                auto e = ParseFrameEvent((*it)[i], error);
                if (!e)
                    App::LogError(field + error);
                else if (!doc["sprites"].contains(e->frame))
                    App::LogError(field + "the atlas has no sprite '" + e->frame + "'");
                else
                    listing.events.push_back(std::move(*e));
            }
        }
        return listing;
    }
    // With the error code, a missing folder ends the loop with no names instead of throwing.
    std::error_code ec;
    const auto folder = engine::Resources::resourceFolder() / "Textures" / atlas;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        // The frame name is the file name without its extension, so "dino_run_1.png" gives
        // "dino_run_1"; subfolders are not entered.
        if (p.extension() == ".png") listing.names.push_back(p.stem().string());
    }
    return listing;
}

engine::UISprite* SpriteAnimation::SpriteWidget() {
    // The widget is looked up, or added when the object has none, on first use and then kept in
    // _Sprite.
    if (!_Sprite) {
        auto* s = gameObject().GetComponent<engine::UISprite>();
        if (!s) s = gameObject().AddComponent<engine::UISprite>();
        _Sprite = s;
    }
    return _Sprite.get();
}

void SpriteAnimation::RebuildSpriteList() {
    auto* sprite = SpriteWidget();
    _SpriteNames.clear();
    eventsByFrame_.clear();
    AtlasListing listing;
    if (sprite) {
        // The atlas is fixed by the first sprite the widget showed: frames of one atlas only.
        if (atlas_.empty()) atlas_ = AtlasOf(sprite->spriteName());
        listing = ReadAtlas(atlas_);
        for (auto& name : listing.names)
            if (m_Prefix.empty() || name.rfind(m_Prefix, 0) == 0) _SpriteNames.push_back(name);
        // Plain text order: "run_10" sorts before "run_2", so frame numbers need leading zeros to
        // play in counting order. The binary search in place() also relies on this sort.
        std::sort(_SpriteNames.begin(), _SpriteNames.end());
    }
    // One event list per frame, at the same index as its name. This must follow the sort and come
    // before place() writes into it.
    eventsByFrame_.resize(_SpriteNames.size());
    auto place = [&](const FrameEvent& e) {
        auto it = std::lower_bound(_SpriteNames.begin(), _SpriteNames.end(), e.frame);
        if (it == _SpriteNames.end() || *it != e.frame) return false;
        eventsByFrame_[size_t(it - _SpriteNames.begin())].push_back(e);
        return true;
    };
    for (auto& e : listing.events) place(e);  // frames of the atlas that this prefix leaves out stay quiet
    // Unlike the atlas's events, an event set on this component is expected to match a frame. Only
    // the first miss is warned about, as rebuilds would repeat the message.
    for (auto& e : m_FrameEvents)
        if (!place(e) && !warnedUnknownFrame_) {
            warnedUnknownFrame_ = true;
            App::LogWarning(gameObject().Path() + ": SpriteAnimation.m_FrameEvents: no frame '" + e.frame + "' among the " +
                            std::to_string(_SpriteNames.size()) + " frames of atlas '" + atlas_ + "' with prefix '" + m_Prefix +
                            "' (event " + e.name + " left out)");
        }
    // Only an empty list is filled; deltas from content or an earlier build stay. With 3 deltas
    // and 5 frames, the clamped lookups give the last two frames the third delta.
    if (m_FixedDeltas.empty()) FixDeltas();
}

void SpriteAnimation::FixDeltas() { m_FixedDeltas.assign(_SpriteNames.size(), m_DefaultDelta); }

void SpriteAnimation::SetNamePrefix(const std::string& prefix) {
    if (prefix == m_Prefix) return;
    m_Prefix = prefix;
    RebuildSpriteList();
}

void SpriteAnimation::Start() {
    ConnectSoundEvents();
    RebuildSpriteList();
    // These two endings finish after one pass, so looping is switched off whatever the content
    // says.
    if (m_LastFrameType == LastFrameType::Empty || m_LastFrameType == LastFrameType::FirstFrame) m_Loop = false;
    // Hiding must come before Play: Play calls Appear, at once or after m_Delay, and so a hidden
    // start lasts only as long as the delay.
    if (m_StartHide) Disappear();
    if (m_AutoPlay) Play(true);
}

void SpriteAnimation::Play(bool forward) {
    _IsForward = forward;
    RebuildSpriteList();
    if (m_Delay > 0)
        Invoke("Appear", m_Delay, [this] { Appear(); });
    else
        Appear();
    _Active = true;
    // With a delay of 0.5 and a delta of 0.1 the count starts at -0.5 and the second picture comes
    // once it passes 0.1, about 0.6 seconds after Play.
    _TempDelta = -m_Delay;  // the first frame lasts the delay and its own duration
    const int n = int(_SpriteNames.size());
    // Forward starts at m_StartFrame each time. Backward starts at the last frame only when the
    // index is 0, otherwise it goes on from where it stands.
    if (forward)
        _Index = m_StartFrame;
    else if (_Index == 0)
        _Index = n - 1;
    // The clamp needs n > 0, since its upper bound would otherwise be -1, below the lower one.
    if (n > 0) _Index = std::clamp(_Index, 0, n - 1);
    ShowFrame(_Index);
    startEventsDue_ = true;  // fired by Update once the delay is over
}

double SpriteAnimation::IdleSeconds() const {
    if (!_Active) return engine::kIdleForever;
    double idle = engine::kIdleForever;
    // The first frame's events wait for the start delay (a negative _TempDelta) to run out.
    if (startEventsDue_) idle = _TempDelta >= 0 ? 0 : engine::IdleForGameSeconds(-double(_TempDelta));
    if (_SpriteNames.size() >= 2 && m_FixedDeltas.size() >= 2) {
        const size_t i = size_t(std::clamp(_Index, 0, int(m_FixedDeltas.size()) - 1));
        // It turns the picture once more than the frame's delta has run.
        const double left = double(m_FixedDeltas[i]) - double(_TempDelta);
        // The nearer of the two moments wins: at -0.5 with a delta of 0.1 the events are due in
        // 0.5 and the next picture in 0.6, so it idles for 0.5.
        idle = std::min(idle, left > 0 ? engine::IdleForGameSeconds(left) : 0.0);
    }
    return idle;
}

void SpriteAnimation::Update() {
    if (!_Active) return;
    const int n = int(_SpriteNames.size());
    const bool steps = n >= 2 && m_FixedDeltas.size() >= 2;
    // A single still picture has nothing to time once its events have fired, so the count stops.
    if (steps || startEventsDue_) _TempDelta += float(engine::Time::deltaTime());
    if (startEventsDue_ && _TempDelta >= 0) {
        startEventsDue_ = false;
        if (!FireFrameEvents(_Index) || !_Active) return;  // a handler destroyed or stopped it
    }
    if (!steps) return;
    const size_t i = size_t(std::clamp(_Index, 0, int(m_FixedDeltas.size()) - 1));
    if (_TempDelta <= m_FixedDeltas[i]) return;
    // Time beyond the delta is dropped and at most one picture is turned per update, so a long
    // hitch slows the animation rather than skipping frames or their events.
    _TempDelta = 0;
    _Index += _IsForward ? 1 : -1;
    // The pass is over. FirstFrame goes back to picture 0, Empty hides the object, and Null
    // without m_Loop leaves the last picture up because nothing below draws.
    if (_Index >= n || _Index < 0) {
        if (m_LastFrameType == LastFrameType::FirstFrame) {
            _Active = false;
            ShowFrame(0);
        } else if (m_LastFrameType == LastFrameType::Empty) {
            Disappear();
        }
        _Index = std::clamp(m_StartFrame, 0, n - 1);
        _Active = m_Loop;
    }
    if (_Active) {
        ShowFrame(_Index);
        // Must stay the last statement: a handler may have destroyed this component, and the
        // result is not checked here.
        FireFrameEvents(_Index);
    }
}

void SpriteAnimation::ConnectSoundEvents() {
    // Guards against a second subscription, which would play each sound twice. FireFrameEvents
    // calls this again, so an AE_Audio added after Start is still found.
    if (soundEvents_.active()) return;
    auto* audio = gameObject().GetComponent<AE_Audio>();
    if (!audio) return;
    // The handler belongs to the AE_Audio: it runs only while that component lives, and the
    // token (here) and the event both end with this animation.
    soundEvents_ = frameEvent_.Subscribe(*audio, [audio](const std::string& name, const std::string& argument) {
        audio->HandleEvent(name, argument);
    });
}

bool SpriteAnimation::FireFrameEvents(int index) {
    if (index < 0 || index >= int(eventsByFrame_.size()) || eventsByFrame_[size_t(index)].empty()) return true;
    ConnectSoundEvents();
    if (!soundEvents_.active() && !warnedNoHandler_) {
        warnedNoHandler_ = true;
        App::LogWarning(gameObject().Path() + ": SpriteAnimation: frame events but no AE_Audio on the object to play them");
    }
    // A copy: a handler may rebuild the list (a new prefix) or destroy this object.
    const std::vector<FrameEvent> events = eventsByFrame_[size_t(index)];
    // The reference turns empty when a handler destroys this component. It is tested before each
    // raise, because frameEvent_ is a member and would be gone too.
    engine::Ref<SpriteAnimation> self(this);
    for (auto& e : events) {
        if (!self) return false;
        frameEvent_.Raise(e.name, e.argument);
    }
    return bool(self);
}

void SpriteAnimation::ShowFrame(int index) {
    auto* sprite = SpriteWidget();
    // An index outside the list is ignored and the current picture stays, which also covers an
    // empty frame list.
    if (!sprite || index < 0 || index >= int(_SpriteNames.size())) return;
    sprite->SetSprite(atlas_.empty() ? _SpriteNames[size_t(index)] : atlas_ + "/" + _SpriteNames[size_t(index)]);
    if (m_PixelPerfect) sprite->MakePixelPerfect();
}

void SpriteAnimation::Stop() {
    _Active = false;
    startEventsDue_ = false;
    // Visibility is left alone here, while the overload with a frame also makes the object appear.
    _Index = 0;
    ShowFrame(0);
}

void SpriteAnimation::Stop(int frame) {
    _Active = false;
    startEventsDue_ = false;
    _Index = frame;
    ShowFrame(frame);
    Appear();
    if (m_PixelPerfect && SpriteWidget()) SpriteWidget()->MakePixelPerfect();
}

// Hiding only sets the alpha to 0; the object stays active, so Update goes on running while it
// can't be seen.
void SpriteAnimation::Appear() { engine::UIRect::SetAlphaOf(gameObject(), 1); }
void SpriteAnimation::Disappear() { engine::UIRect::SetAlphaOf(gameObject(), 0); }
bool SpriteAnimation::m_IsHide() const { return engine::UIRect::AlphaOf(gameObject()) <= 0; }

}  // namespace game
