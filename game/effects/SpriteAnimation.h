#pragma once
// A frame-by-frame animation of a UI sprite: the frames are the sprites of the sprite's atlas
// whose names start with a prefix, in name order.
//
// The atlas of a sprite "loading/dino_run_1" is "loading": the regions of
// Textures/loading.atlas.json when that file exists, otherwise the pictures of the folder
// Textures/loading/ (every SVG of content/art/loading/). Frame names are the regions' names
// ("dino_run_1"); a prefix "dino_run_" picks that runner's frames.
//
// Frames may carry sound events: the atlas listing's "events" and the component's
// m_FrameEvents, each [frame, operation] or [frame, operation, "text"] with the frame's name
// ("splash_4") and an operation of AE_Audio ("AE_MultPlayAudio", "water_splash1"). An event
// fires each time the playing animation reaches its frame: once per pass, again on every
// loop, the start frame's when the delay is over. Frames shown by Stop do not fire. The
// AE_Audio on the same object plays them; without one they are only raised on frameEvent().
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UISprite.h"

namespace game {

class SpriteAnimation : public engine::Component {
    ENGINE_COMPONENT(SpriteAnimation)

public:
    enum class LastFrameType : int { Null = 0, Empty = 1, FirstFrame = 2 };
    struct FrameEvent {
        std::string frame;     // the frame's sprite name within the atlas ("splash_4")
        std::string name;      // the operation ("AE_MultPlayAudio")
        std::string argument;  // its text ("water_splash1")
        bool operator==(const FrameEvent&) const = default;
    };

    float m_Delay = 0;
    std::string m_Prefix;
    bool m_Loop = true;
    bool m_AutoPlay = true;
    bool m_StartHide = false;
    bool m_PixelPerfect = false;
    LastFrameType m_LastFrameType = LastFrameType::Null;
    float m_DefaultDelta = 0.1f;
    int m_StartFrame = 0;
    std::vector<float> m_FixedDeltas;
    std::vector<FrameEvent> m_FrameEvents;
    bool _Active = false;
    int _Index = 0;
    engine::Ref<engine::UISprite> _Sprite;
    std::vector<std::string> _SpriteNames;
    float _TempDelta = 0;
    bool _IsForward = true;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    // Until the next picture is due, on game time.
    double IdleSeconds() const override;

    void Play(bool forward = true);
    void Pause() { _Active = false; }
    void EndPause() { _Active = true; }
    void Stop();
    void Stop(int frame);
    void Appear();
    void Disappear();
    void RebuildSpriteList();
    void FixDeltas();

    const std::string& m_NamePrefix() const { return m_Prefix; }
    void SetNamePrefix(const std::string& prefix);
    bool m_IsPlaying() const { return _Active; }
    bool m_IsHide() const;

    // (operation, text) of every frame event as it fires; the object's AE_Audio listens.
    engine::Event<const std::string&, const std::string&>& frameEvent() { return frameEvent_; }

    // The atlas a sprite name belongs to ("loading" for "loading/dino_run_1"), and the
    // region names of an atlas, unsorted.
    static std::string AtlasOf(const std::string& spriteName);
    static std::vector<std::string> AtlasSpriteNames(const std::string& atlas);
    // The region names and frame events of an atlas: NAME.atlas.json's "sprites" and
    // "events", or the pictures of the folder (which has no events).
    struct AtlasListing {
        std::vector<std::string> names;
        std::vector<FrameEvent> events;
    };
    static AtlasListing ReadAtlas(const std::string& atlas);

private:
    void ShowFrame(int index);
    // The frame's events, for the frame just reached while playing; false when a handler
    // destroyed this component.
    bool FireFrameEvents(int index);
    void ConnectSoundEvents();
    engine::UISprite* SpriteWidget();
    std::string atlas_;
    std::vector<std::vector<FrameEvent>> eventsByFrame_;
    bool startEventsDue_ = false;  // the start frame's events wait for the delay
    bool warnedUnknownFrame_ = false;
    bool warnedNoHandler_ = false;
    engine::Event<const std::string&, const std::string&> frameEvent_;
    engine::Subscription soundEvents_;  // AE_Audio's handler, alive while that component is
};

}  // namespace game
