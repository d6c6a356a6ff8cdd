#pragma once
// Every sound of the game, by clip name ("Audios/" + name in the resource folder).
//
// A registered sound (Play) exists at most once per clip name: asking for it again while it
// plays changes nothing, and it can be stopped or paused by name. A fire-and-forget sound
// (MultPlay) overlaps any number of copies of itself. Each sound has its own object
// "Audio:" + clip name under the scene's "Audio Root" and goes when its clip has ended; a
// looping one lives until its scene ends. A missing clip logs the warning
// "There is no this audio clip : " + name and plays nothing.
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/seq/Seq.h"

namespace game {

class MgrBundle;
class MgrPrefab;
class MgrResource;
class MgrTool;

class MgrAudio : public engine::Component {
    ENGINE_COMPONENT(MgrAudio)

public:
    using Source = engine::AudioSource;
    using Table = std::map<std::string, engine::Ref<Source>>;

    // The parent of the sound objects in the active scene, "Audio Root"; made when needed.
    inline static engine::Ref<engine::GameObject> AudioRoot;
    Table m_Audios;             // registered sounds
    Table m_BundleAudios;       // registered sounds whose clip came from a bundle
    Table m_DontDestroyAudios;  // registered sounds that outlive their scene

    static constexpr const char* kMissingClip = "There is no this audio clip : ";
    static constexpr const char* kObjectPrefix = "Audio:";

    // The grown-up's volumes and voices switch (GameData) on the sound channels, now and for
    // every sound that plays later.
    static void ApplySettings();
    void Awake() override { ApplySettings(); }
    // The managers this one works through, handed over by the root once they all exist.
    void Use(MgrTool& tool, MgrResource& resources, MgrBundle& bundles, MgrPrefab& prefabs);
    // Whether a clip is a spoken line (the content speaks it in other languages too): it plays
    // on the voice channel.
    static bool IsSpoken(const std::string& clipName);

    Source* Play(const std::string& clipName, bool loop, float volume, float pitch);
    Source* Play(const std::string& clipName, float volume) { return Play(clipName, false, volume, 1); }
    // On the caller's object `go` (its audio source, added when it has none).
    Source* Play(engine::GameObject* go, const std::string& clipName, bool loop, float volume, float pitch);
    Source* Play(engine::GameObject* go, const std::string& clipName, float volume) {
        return Play(go, clipName, false, volume, 1);
    }
    Source* MultPlay(const std::string& clipName, float volume, float pitch);
    // One of `clipNames` at random: looping as a registered sound, otherwise fire-and-forget.
    Source* RandomPlay(const std::vector<std::string>& clipNames, bool loop);

    // A registered sound whose clip is read from the clip's own bundle (asynchronously).
    void BundlePlay(const std::string& clipName, bool loop, float volume);
    // A registered sound of a clip asset the caller holds (from a bundle).
    Source* BundlePlay(const engine::Asset& ob, const std::string& clipName, bool loop, float volume);
    void RandomBundlePlay(const std::vector<std::string>& clipNames);

    // A spoken line: a registered sound on the voice channel. While a voice plays, every other
    // sound (music and effects) is ducked to kDuckGain of its volume, so the words are heard;
    // the duck eases in and out so that nothing jumps.
    static constexpr float kDuckGain = 0.35f;  // about -9 dB
    Source* VoicePlay(const std::string& clipName, float volume);
    // One of `clipNames` at random (the same draw as RandomPlay), spoken on the voice channel.
    Source* RandomVoicePlay(const std::vector<std::string>& clipNames, float volume);
    bool speaking() const;

    // A registered sound that survives scene changes.
    Source* DontDestroyPlay(const std::string& clipName, bool loop, float volume, float pitch);

    void Stop(const std::string& clipName);
    void Pause(const std::string& clipName);
    bool IsPlaying(const std::string& clipName) const;
    // Removes a registered sound after `delay` seconds (0: on the next frame), through a
    // delayed call of MgrTool.
    void DestroyAudio(const std::string& clipName, double delay, bool dontDestroyAudio);
    // Forgets the registered sounds of the scene (not the ones that outlive it).
    void Clear();

    void Update() override;
    // Busy while a voice plays or the duck is moving.
    double IdleSeconds() const override;
    void OnDestroy() override;

private:
    engine::Ref<MgrTool> tool_;
    engine::Ref<MgrResource> resources_;
    engine::Ref<MgrBundle> bundles_;
    engine::Ref<MgrPrefab> prefabs_;
    std::vector<engine::Ref<Source>> voices_;
    engine::AudioClipPtr LoadClip(const std::string& clipName);
    static engine::GameObject* Root();
    // Looks the name up in `table`: a live entry restarts when it has stopped and is returned;
    // an entry whose source is gone is dropped.
    static Source* Registered(Table& table, const std::string& clipName);
    Source* PlayRegistered(Table& table, const std::string& clipName, engine::AudioClipPtr clip, bool loop, float volume,
                           float pitch, bool persistent);
    static void RemoveSound(Source* source);
    void Later(double delay, std::function<void()> fn);
    void DestroyNow(const std::string& clipName, bool dontDestroyAudio);
};

}  // namespace game
