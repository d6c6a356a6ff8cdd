/*
 * Plays sounds by clip name and keeps the playing ones in three tables: ordinary sounds, sounds
 * from bundles and sounds that outlive a scene. A play call first looks for its name in its table,
 * and only on a miss loads the clip, builds a source and registers it. One-shots are given a timer
 * for their clip's length that removes them again. Voices are also listed apart, and while that
 * list is not empty Update lowers the shared duck gain. Use must have run before anything is
 * played.
 */
#include "game/services/MgrAudio.h"

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/assets/Resources.h"
#include "game/app/Log.h"
#include "game/app/GameData.h"
#include "game/app/Language.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrPrefab.h"
#include "game/services/MgrResource.h"
#include "game/services/MgrTool.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrAudio);

// The managers are borrowed, not owned, and App::MakeManagers hands them over again whenever it
// runs. Without resources_ no clip loads, and without tool_ no delayed removal is scheduled.
void MgrAudio::Use(MgrTool& tool, MgrResource& resources, MgrBundle& bundles, MgrPrefab& prefabs) {
    tool_ = &tool;
    resources_ = &resources;
    bundles_ = &bundles;
    prefabs_ = &prefabs;
}

void MgrAudio::Later(double delay, std::function<void()> fn) {
    // On the shared manager of delayed calls: the scene loader stops them all (MgrTool.Clear)
    // at a scene change, so no call of the old scene removes a sound of the new one that has
    // the same name.
    if (!tool_) return LogError("MgrAudio: no MgrTool to time a sound with (the root hands it over)");
    tool_->YieldMethod(*this, float(delay), std::move(fn));
}

engine::AudioClipPtr MgrAudio::LoadClip(const std::string& clipName) {
    // A spoken line comes in the child's language where the content has it (Audios/ja/...);
    // every other sound, and a line a language lacks, is the clip itself.
    if (!resources_) {
        LogError("MgrAudio: no MgrResource to read '" + clipName + "' with (the root hands it over)");
        return nullptr;
    }
    // With the language code "ja" and the clip "hello", "ja/hello" is tried first and plain
    // "hello" second; only a miss on both is logged and returns null.
    const std::string spoken = std::string(LanguageCode(CurrentLanguageVariant())) + "/" + clipName;
    if (auto clip = resources_->Load<engine::AudioClip>(spoken, ResourceRoot::AudioRoot)) return clip;
    auto clip = resources_->Load<engine::AudioClip>(clipName, ResourceRoot::AudioRoot);
    if (!clip) LogWarning(kMissingClip + clipName);
    return clip;
}

engine::GameObject* MgrAudio::Root() {
    if (!AudioRoot) AudioRoot = engine::GameObject::Create("Audio Root");
    return AudioRoot.get();
}

// A living entry is reused with the loop, volume and pitch it already has, and is started again if
// it was silent. Null means the name is free and the caller must build a source.
MgrAudio::Source* MgrAudio::Registered(Table& table, const std::string& clipName) {
    auto it = table.find(clipName);
    if (it == table.end()) return nullptr;
    Source* source = it->second.get();
    if (!source) {
        table.erase(it);  // someone else destroyed it: make a new one
        return nullptr;
    }
    if (!source->isPlaying()) source->Play();
    return source;
}

void MgrAudio::ApplySettings() {
    // Stored volumes count in tenths: 7 gives a gain of 0.7 and 10 gives 1. Voices are only on or
    // off.
    Source::SetChannelGain(Source::Channel::Music, float(GameData::GetMusicVolume()) / 10.0f);
    Source::SetChannelGain(Source::Channel::Effects, float(GameData::GetEffectsVolume()) / 10.0f);
    Source::SetChannelGain(Source::Channel::Voice, GameData::GetVoicesOn() ? 1.0f : 0.0f);
}

// The "ja" folder decides for every language: a clip with a file there counts as spoken, whichever
// language is current.
bool MgrAudio::IsSpoken(const std::string& clipName) {
    static std::map<std::string, bool> known;  // looked up once per clip and run
    auto it = known.find(clipName);
    if (it == known.end()) it = known.emplace(clipName, engine::Resources::Exists("Audios/ja/" + clipName, {".wav", ".ogg"})).first;
    return it->second;
}

MgrAudio::Source* MgrAudio::PlayRegistered(Table& table, const std::string& clipName, engine::AudioClipPtr clip, bool loop,
                                           float volume, float pitch, bool persistent) {
    // A persistent sound is kept out of Root(), which is not itself marked persistent here.
    engine::GameObject* go = persistent ? engine::GameObject::Create(kObjectPrefix + clipName)
                                        : engine::GameObject::Create(kObjectPrefix + clipName, Root());
    if (persistent) go->MarkPersistent();
    Source* source = go->AddComponent<Source>();
    table[clipName] = source;
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    if (IsSpoken(clipName)) source->SetChannel(Source::Channel::Voice);
    source->Play();
    return source;
}

MgrAudio::Source* MgrAudio::Play(const std::string& clipName, bool loop, float volume, float pitch) {
    if (Source* s = Registered(m_Audios, clipName)) return s;
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    // Read now, because the clip is moved away on the next line.
    double length = clip->length();
    Source* source = PlayRegistered(m_Audios, clipName, std::move(clip), loop, volume, pitch, false);
    if (!loop) {
        // The reference tells the timer whether this very object still exists. If it went early,
        // the timer does nothing, so a newer sound under the same name is left alone.
        engine::Ref<engine::GameObject> go(&source->gameObject());
        Later(length, [this, go, clipName] {
            if (go) DestroyAudio(clipName, 0, false);
        });
    }
    return source;
}

MgrAudio::Source* MgrAudio::Play(engine::GameObject* go, const std::string& clipName, bool loop, float volume, float pitch) {
    if (!go) return nullptr;
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    // A source already on the object is reused, so whatever clip it had is replaced.
    Source* source = go->GetComponent<Source>();
    if (!source) source = go->AddComponent<Source>();
    // A living entry keeps the name; only a missing or dead one is replaced by this source.
    if (!m_Audios.count(clipName) || !m_Audios[clipName]) m_Audios[clipName] = source;
    double length = clip->length();
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
    if (!loop) DestroyAudio(clipName, length, false);
    return source;
}

// The sound enters no table, so copies of one clip can overlap, and Stop, Pause and IsPlaying
// cannot find it by name.
MgrAudio::Source* MgrAudio::MultPlay(const std::string& clipName, float volume, float pitch) {
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    engine::GameObject* go = engine::GameObject::Create(kObjectPrefix + clipName, Root());
    Source* source = go->AddComponent<Source>();
    double length = clip->length();
    source->SetClip(std::move(clip));
    source->SetLoop(false);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
    // The object's own timer: it goes with the object, whoever destroys it first.
    source->Invoke("end", length, [go] { engine::GameObject::Destroy(go); });
    return source;
}

MgrAudio::Source* MgrAudio::RandomPlay(const std::vector<std::string>& clipNames, bool loop) {
    if (clipNames.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three names need an index from 0 to 2. The
    // empty list is turned away first.
    const std::string& name = clipNames[size_t(engine::Random::Range(0, int(clipNames.size())))];
    return loop ? Play(name, true, 1, 1) : MultPlay(name, 1, 1);
}

void MgrAudio::BundlePlay(const std::string& clipName, bool loop, float volume) {
    if (loop) {
        auto it = m_BundleAudios.find(clipName);
        // Only a loop that is already playing ends the request here; a one-shot goes on to the
        // load, and the table is consulted when the asset arrives.
        if (it != m_BundleAudios.end() && it->second && it->second->isPlaying()) return;
    }
    if (!bundles_) return LogError("MgrAudio: no MgrBundle to read '" + clipName + "' with (the root hands it over)");
    StartSequence(bundles_->IE_LoadAssetAsync(
        MgrPrefab::BundleName(clipName), clipName,
        [this, clipName, loop, volume](const engine::Asset& asset) { BundlePlay(asset, clipName, loop, volume); }, true));
}

MgrAudio::Source* MgrAudio::BundlePlay(const engine::Asset& ob, const std::string& clipName, bool loop, float volume) {
    // Looked up again because another request for the same name may have finished while this one
    // was loading.
    if (Source* s = Registered(m_BundleAudios, clipName)) return s;
    // The clip is shared, not copied: unloading its bundle afterwards keeps it (the bundle
    // is unloaded without its objects), and nothing ever changes a clip.
    auto clip = ob.As<engine::AudioClip>();
    if (!clip || !clip->loaded()) {
        LogWarning(kMissingClip + clipName);
        return nullptr;
    }
    double length = clip->length();
    Source* source = PlayRegistered(m_BundleAudios, clipName, std::move(clip), loop, volume, 1, false);
    if (!loop) {
        engine::Ref<engine::GameObject> go(&source->gameObject());
        Later(length, [this, go, clipName] {
            if (!go) return;
            // Unload needs the object, so it comes before the removal, which DestroyAudio only
            // queues.
            if (prefabs_) prefabs_->Unload(go.get(), 0);
            DestroyAudio(clipName, 0, false);
        });
    }
    return source;
}

void MgrAudio::RandomBundlePlay(const std::vector<std::string>& clipNames) {
    if (clipNames.empty()) return;
    BundlePlay(clipNames[size_t(engine::Random::Range(0, int(clipNames.size())))], true, 1);
}

MgrAudio::Source* MgrAudio::VoicePlay(const std::string& clipName, float volume) {
    Source* source = Play(clipName, false, volume, 1);
    if (!source) return nullptr;
    // A voice must not be lowered by the duck that it causes itself.
    source->SetDucks(false);
    // Asking again for a line that is still playing lists its source twice; Update drops both
    // entries once it stops.
    voices_.emplace_back(source);
    return source;
}

MgrAudio::Source* MgrAudio::RandomVoicePlay(const std::vector<std::string>& clipNames, float volume) {
    if (clipNames.empty()) return nullptr;
    return VoicePlay(clipNames[size_t(engine::Random::Range(0, int(clipNames.size())))], volume);
}

bool MgrAudio::speaking() const {
    // Each source is asked directly, since finished voices stay listed until the next Update.
    for (auto& v : voices_)
        if (v && v->isPlaying()) return true;
    return false;
}

double MgrAudio::IdleSeconds() const {
    // Zero while a voice is listed or the gain is still below 1, because Update has to keep
    // running to empty the list and finish the fade.
    return voices_.empty() && Source::duckGain() >= 1.0f ? engine::kIdleForever : 0;
}

void MgrAudio::Update() {
    std::erase_if(voices_, [](const engine::Ref<Source>& v) { return !v || !v->isPlaying(); });
    // Down in about a tenth of a second, back up in about half a second (run time: the duck
    // follows the sounds, which the time scale does not stop).
    const float target = voices_.empty() ? 1.0f : kDuckGain;
    const float now = Source::duckGain();
    const float dt = float(engine::Time::unscaledDeltaTime());
    // The step is a share of the whole way from 1 to kDuckGain. A frame of 0.012 s covers 0.1 of
    // it going down (0.012 / 0.12) and 0.024 going up (0.012 / 0.5).
    const float step = (target < now ? 1 / 0.12f : 1 / 0.5f) * (1 - kDuckGain) * dt;
    // The max and min stop the gain at the target, so a long frame cannot overshoot it.
    Source::SetDuckGain(target < now ? std::max(target, now - step) : std::min(target, now + step));
}

MgrAudio::Source* MgrAudio::DontDestroyPlay(const std::string& clipName, bool loop, float volume, float pitch) {
    if (Source* s = Registered(m_DontDestroyAudios, clipName)) return s;
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    double length = clip->length();
    Source* source = PlayRegistered(m_DontDestroyAudios, clipName, std::move(clip), loop, volume, pitch, true);
    // On the sound's own timer, not MgrTool's: the scene loader clears those, and this sound
    // outlives the scene change that follows it.
    if (!loop) {
        // The sound may outlive this manager, so its timer holds a reference it can test instead
        // of a bare this.
        engine::Ref<MgrAudio> self(this);
        source->Invoke("end", length, [self, clipName] {
            if (MgrAudio* m = self.get()) m->DestroyNow(clipName, true);
        });
    }
    return source;
}

// Reaches m_Audios only. The entry stays registered, so a Play of the same name before its removal
// restarts this source.
void MgrAudio::Stop(const std::string& clipName) {
    auto it = m_Audios.find(clipName);
    if (it != m_Audios.end() && it->second) it->second->Stop();
}

void MgrAudio::Pause(const std::string& clipName) {
    auto it = m_Audios.find(clipName);
    if (it != m_Audios.end() && it->second) it->second->Pause();
}

bool MgrAudio::IsPlaying(const std::string& clipName) const {
    for (const Table* t : {&m_Audios, &m_DontDestroyAudios, &m_BundleAudios}) {
        auto it = t->find(clipName);
        // The first table that holds the name decides, even when its source is silent or gone.
        if (it != t->end()) return it->second && it->second->isPlaying();
    }
    return false;
}

void MgrAudio::RemoveSound(Source* source) {
    if (!source) return;
    engine::GameObject& go = source->gameObject();
    // Our own sound objects go whole; on a caller's object only the source goes.
    if (go.name().rfind(kObjectPrefix, 0) == 0) {
        engine::GameObject::Destroy(&go);
    } else {
        engine::GameObject::Destroy(source);
    }
}

// The flag chooses between the persistent table alone and the other two together; a name in both
// of those is removed from both.
void MgrAudio::DestroyNow(const std::string& clipName, bool dontDestroyAudio) {
    if (dontDestroyAudio) {
        if (auto it = m_DontDestroyAudios.find(clipName); it != m_DontDestroyAudios.end()) {
            RemoveSound(it->second.get());
            m_DontDestroyAudios.erase(it);
        }
        return;
    }
    if (auto it = m_Audios.find(clipName); it != m_Audios.end()) {
        RemoveSound(it->second.get());
        m_Audios.erase(it);
    }
    if (auto it = m_BundleAudios.find(clipName); it != m_BundleAudios.end()) {
        if (it->second) {
            RemoveSound(it->second.get());
            // Asked for only after a living bundle sound was removed, as that may have been the
            // last user of its clip.
            engine::Resources::ReleaseUnused();
        }
        m_BundleAudios.erase(it);
    }
}

void MgrAudio::DestroyAudio(const std::string& clipName, double delay, bool dontDestroyAudio) {
    // The name is looked up when the delay ends, not now, so the sound registered under it at that
    // moment is the one removed. A delay of 0 still goes through MgrTool.
    Later(delay, [this, clipName, dontDestroyAudio] { DestroyNow(clipName, dontDestroyAudio); });
}

void MgrAudio::Clear() {
    // Only the entries are forgotten; no source is destroyed here, and persistent sounds stay
    // registered.
    m_Audios.clear();
    m_BundleAudios.clear();
}

void MgrAudio::OnDestroy() {
    voices_.clear();
    // The duck gain is shared by all sources, and without Update nothing here would raise it
    // again.
    Source::SetDuckGain(1);
    m_Audios.clear();
    m_BundleAudios.clear();
    m_DontDestroyAudios.clear();
}

}  // namespace game
