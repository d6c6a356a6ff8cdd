// The sound manager on a headless run: registered and fire-and-forget sounds, their objects
// and lifetimes, scene changes, missing clips, bundle clips, and the two small components.
#include <set>

#include "engine/core/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/services/AE_Audio.h"
#include "game/services/BackgroundMusic.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrTool.h"
#include "mgrresource_fixture.h"

using namespace game;
using engine::GameObject;
using engine::LogLevel;

namespace {

// Drives the sound manager frame by frame at 60 frames a second and checks what it registers, what
// it leaves in the scene and what it logs as started. Three views are compared: the manager's own
// tables and IsPlaying, the objects under the audio root, and the log of started sounds read
// through Sounds(). Time passes only through Frames and FramesUntil, so each clip length turns
// into an exact frame count, such as 30 frames for 0.5 s. Later tests reach the same manager
// through components, animation events and bundles.
class Sound : public services_test::Run {
protected:
    MgrAudio& audio() { return App::MgrAudio(); }
    // Counts only direct children of the audio root, so a sound on a caller's object or one that
    // outlives its scene is not included. Without a root the answer is zero.
    int SoundObjects(const std::string& clip) {
        auto* root = MgrAudio::AudioRoot.get();
        if (!root) return 0;
        int n = 0;
        // An object marked for destruction can still be listed among the children, so it is left
        // out by its flag.
        for (auto& c : root->children())
            if (c->name() == "Audio:" + clip && !c->destroyPending()) ++n;
        return n;
    }
    // What the scene loader does when it releases a scene, then the change itself.
    void ChangeScene(const std::string& name) {
        // The clearing comes before the load, so the old scene's sounds and delayed calls are gone
        // by the time the new scene takes over. Tests run at least one frame afterwards before
        // they look at the result.
        audio().Clear();
        App::MgrTool().Clear();
        ASSERT_TRUE(engine::Runtime::Get().LoadScene(name));
    }
    // Counts starts, not living sounds: a source that is stopped and started again counts twice,
    // and one that has ended still counts.
    int Started(const std::string& clip) {
        int n = 0;
        for (auto& s : Sounds())
            if (s["clip"] == clip) ++n;
        return n;
    }
};

TEST_F(Sound, ARegisteredSoundPlaysOnceWhileAFireAndForgetOneOverlaps) {
    // Ten frames are about 0.17 s of a 0.5 s clip, so the second Play finds the first still
    // sounding. It returns the same source, ignores the 0.2 volume and logs no new start.
    auto* a = audio().Play("button_click", false, 1, 1);
    Frames(10);
    auto* b = audio().Play("button_click", false, 0.2f, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(SoundObjects("button_click"), 1);
    EXPECT_EQ(Started("button_click"), 1);
    EXPECT_FLOAT_EQ(b->volume(), 1);  // a playing sound is left as it is

    // MultPlay builds a new object per call, so two calls in the same frame give two sources.
    // Neither enters the tables, which is why IsPlaying cannot find them by name.
    auto* m1 = audio().MultPlay("number_hit1", 1, 1);
    auto* m2 = audio().MultPlay("number_hit1", 1, 1);
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(m1, m2);
    EXPECT_TRUE(m1->isPlaying() && m2->isPlaying());
    EXPECT_EQ(SoundObjects("number_hit1"), 2);
    EXPECT_FALSE(audio().IsPlaying("number_hit1"));  // never registered
    // Each goes after its clip's length (0.25 s: 15 frames).
    Frames(15);
    EXPECT_EQ(SoundObjects("number_hit1"), 0);
}

TEST_F(Sound, AStoppedSoundStartsAgainFromTheBeginningWithItsFirstVolume) {
    // The first volume, 0.3, is the one that must survive. The 0.9 of the later call is ignored
    // because the name is still registered with its source.
    auto* s = audio().Play("button_click", false, 0.3f, 1);
    Frames(6);
    audio().Stop("button_click");
    EXPECT_FALSE(audio().IsPlaying("button_click"));
    // Only 9 of the clip's 30 frames have passed in all, so the entry has not yet been removed and
    // the same source is found again.
    Frames(3);
    auto* again = audio().Play("button_click", false, 0.9f, 1);
    EXPECT_EQ(again, s);
    EXPECT_TRUE(audio().IsPlaying("button_click"));
    // Six frames had played, about 0.1 s, so a zero here shows a restart rather than a resume.
    EXPECT_DOUBLE_EQ(again->time(), 0);
    EXPECT_FLOAT_EQ(again->volume(), 0.3f);
    EXPECT_EQ(Started("button_click"), 2);
}

TEST_F(Sound, ASoundEndsWithItsClipAndItsNameIsFreeOneFrameLater) {
    audio().Play("button_click", false, 1, 1);  // 0.5 s: 30 frames
    // 29 frames are about 0.483 s, just short of the clip's end; the next frame reaches 0.5 s
    // exactly.
    Frames(29);
    EXPECT_TRUE(audio().IsPlaying("button_click"));
    Frames(1);
    EXPECT_FALSE(audio().IsPlaying("button_click"));
    // For this one frame the sound has stopped but its entry is still in the table. Code that
    // needs to know whether something sounds must ask IsPlaying, not look for the entry.
    EXPECT_TRUE(audio().m_Audios.count("button_click"));
    Frames(1);
    EXPECT_FALSE(audio().m_Audios.count("button_click"));
    EXPECT_EQ(SoundObjects("button_click"), 0);
    // The next play is a new sound.
    EXPECT_TRUE(audio().Play("button_click", false, 1, 1));
    EXPECT_EQ(Started("button_click"), 2);
}

TEST_F(Sound, ALoopLastsUntilTheSceneChanges) {
    auto* first = audio().Play("music_loop", true, 1, 1);
    // The reference turns false once the object is destroyed, whereas the plain pointer could not
    // be tested after the scene change.
    engine::Ref<GameObject> firstObject(&first->gameObject());
    Frames(300);
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
    ChangeScene("isle");
    Frames(1);
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
    auto* next = audio().Play("music_loop", true, 1, 1);
    ASSERT_TRUE(next);
    // The new sound must hang under an audio root that belongs to the new scene; a root kept from
    // the old one would fail here.
    EXPECT_EQ(next->gameObject().scene(), &engine::Runtime::Get().activeScene());
    EXPECT_EQ(next->gameObject().parent()->name(), "Audio Root");
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
}

TEST_F(Sound, NoRemovalOfTheOldSceneReachesTheNewScenesSoundOfTheSameName) {
    // On a caller's object the removal is scheduled whatever becomes of the object: due in 0.5 s.
    audio().Play(GameObject::Create("Holder"), "button_click", false, 1, 1);
    // The removal is due 30 frames after the play, so about 20 frames are still to run when the
    // scene changes.
    Frames(10);
    ChangeScene("isle");
    Frames(1);
    audio().Play("button_click", true, 1, 1);  // the new scene loops it
    // Sixty frames go well past the moment the old removal was due. If it acted on the name alone,
    // it would take away the new loop, which is registered under the same name.
    Frames(60);
    EXPECT_TRUE(audio().IsPlaying("button_click"));
    EXPECT_EQ(SoundObjects("button_click"), 1);
}

TEST_F(Sound, ASoundWhoseObjectSomeoneDestroyedIsMadeAgain) {
    auto* s = audio().Play("music_loop", true, 1, 1);
    // The object is destroyed directly, without telling the manager. The next Play must notice
    // that its registered source is dead instead of returning it.
    GameObject::DestroyImmediate(&s->gameObject());
    auto* again = audio().Play("music_loop", true, 1, 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isPlaying());
    EXPECT_EQ(SoundObjects("music_loop"), 1);
}

TEST_F(Sound, AMissingClipWarnsByNameAndPlaysNothing) {
    const std::string warning = "There is no this audio clip : nope";
    GameObject* holder = GameObject::Create("Holder");
    // Each row is one way to ask for a clip, so they can all be held to the same result: a null
    // source and one warning.
    struct Case {
        const char* what;
        std::function<MgrAudio::Source*()> play;
    } cases[] = {
        {"Play", [&] { return audio().Play("nope", false, 1, 1); }},
        {"Play volume", [&] { return audio().Play("nope", 1.0f); }},
        {"Play on an object", [&] { return audio().Play(holder, "nope", true, 1, 1); }},
        {"MultPlay", [&] { return audio().MultPlay("nope", 1, 1); }},
        {"RandomPlay", [&] { return audio().RandomPlay({"nope"}, false); }},
        {"RandomPlay loop", [&] { return audio().RandomPlay({"nope"}, true); }},
        {"DontDestroyPlay", [&] { return audio().DontDestroyPlay("nope", false, 1, 1); }},
    };
    // The expected count grows by one per row, from 1 to 7. A call that warned twice, or not at
    // all, would fail at its own row.
    int expected = 0;
    for (auto& c : cases) {
        EXPECT_EQ(c.play(), nullptr) << c.what;
        EXPECT_EQ(Count(LogLevel::Warning, warning), ++expected) << c.what;
    }
    // The clip has to be looked up before the source is added, or the caller's object would be
    // left with a silent component.
    EXPECT_EQ(holder->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(Sound, OnACallersObjectOnlyTheSourceIsRemoved) {
    GameObject* holder = GameObject::Create("Holder");
    engine::Ref<GameObject> ref(holder);
    auto* s = audio().Play(holder, "number_hit2", 1.0f);
    ASSERT_TRUE(s);
    EXPECT_EQ(&s->gameObject(), holder);
    EXPECT_TRUE(audio().IsPlaying("number_hit2"));
    // Seventeen frames are about 0.28 s. By then the source and its table entry are gone, while
    // the holder, which belongs to the caller, stays.
    Frames(17);
    EXPECT_TRUE(ref);
    EXPECT_EQ(holder->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_FALSE(audio().m_Audios.count("number_hit2"));
}

TEST_F(Sound, ASoundThatOutlivesItsSceneGoesAfterItsClip) {
    auto* s = audio().DontDestroyPlay("button_click", false, 1, 1);
    ASSERT_TRUE(s);
    engine::Ref<GameObject> go(&s->gameObject());
    // The object is persistent and has no parent, so it does not go down with the scene's audio
    // root.
    EXPECT_TRUE(go->persistent());
    EXPECT_EQ(go->parent(), nullptr);
    ChangeScene("isle");  // as the scene loader does: its release stops MgrTool's delayed calls
    Frames(10);
    EXPECT_TRUE(go);
    // Clear has run during the scene change, so this also shows that it leaves the persistent
    // sounds registered.
    EXPECT_TRUE(audio().IsPlaying("button_click"));
    // Ten and 21 make 31 frames: 30 for the clip and one for the removal. That removal cannot rest
    // on a delayed call of MgrTool, since ChangeScene has cleared those.
    Frames(21);
    EXPECT_FALSE(go);
    EXPECT_FALSE(audio().m_DontDestroyAudios.count("button_click"));
}

TEST_F(Sound, IsPlayingLooksAtTheTablesInOrder) {
    // The same name now goes into two tables, first the persistent one and then the scene's.
    audio().DontDestroyPlay("music_loop", true, 1, 1);
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
    audio().Play("music_loop", true, 1, 1);
    audio().Stop("music_loop");  // stops the scene's one, which is asked first
    // The persistent loop was not the one stopped, yet the answer is false: the first table that
    // holds the name decides, and the search does not go on.
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
    EXPECT_FALSE(audio().IsPlaying("never_played"));
}

TEST_F(Sound, RandomPlayPicksEachNameAndLoopsOnlyWhenAsked) {
    // The fixed seed makes the forty picks the same on each run, so the check that all three names
    // turn up cannot fail by chance.
    engine::Random::Seed(7);
    std::set<std::string> seen;
    const std::vector<std::string> names = {"number_hit1", "number_hit2", "number_hit3"};
    for (int i = 0; i < 40; ++i) {
        auto* s = audio().RandomPlay(names, false);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->loop());
        seen.insert(s->clip()->name());
    }
    EXPECT_EQ(seen.size(), 3u);
    // Picks without a loop are not registered, so forty of them can overlap and leave the table
    // empty. A looping pick is registered and can be found by its name, as checked below.
    EXPECT_TRUE(audio().m_Audios.empty());
    auto* looped = audio().RandomPlay(names, true);
    ASSERT_TRUE(looped);
    EXPECT_TRUE(looped->loop());
    EXPECT_TRUE(audio().IsPlaying(looped->clip()->name()));
}

TEST_F(Sound, ABundleClipArrivesLaterAndItsBundleIsUnloaded) {
    assets.AddBundle("bell", {{"bell.wav", audio_test::Wav(0.5)}});
    audio().BundlePlay("bell", false, 0.5f);
    // The bundle is read over the following frames, so nothing sounds when BundlePlay returns.
    EXPECT_FALSE(audio().IsPlaying("bell"));
    FramesUntil([&] { return audio().IsPlaying("bell"); });
    ASSERT_TRUE(audio().IsPlaying("bell"));
    EXPECT_TRUE(audio().m_BundleAudios.count("bell"));
    // The bundle is already closed while the sound plays, so the clip must not depend on the open
    // bundle.
    EXPECT_FALSE(App::MgrBundle().Contains("bell"));
    EXPECT_EQ(SoundObjects("bell"), 1);
    // 32 frames cover the clip's 30 and the one frame after it in which the entry goes.
    Frames(32);
    EXPECT_FALSE(audio().m_BundleAudios.count("bell"));
    EXPECT_EQ(SoundObjects("bell"), 0);
}

TEST_F(Sound, ABundleWithoutTheClipPlaysNothing) {
    assets.AddBundle("bell", {{"other.wav", audio_test::Wav(0.5)}});
    audio().BundlePlay("bell", true, 1);
    // No sound will ever start here, so the wait is for the manager's sequences to end instead.
    FramesUntil([&] { return audio().RunningSequenceCount() == 0; });
    EXPECT_FALSE(audio().IsPlaying("bell"));
    EXPECT_FALSE(App::MgrBundle().Contains("bell"));
    // A bundle asset that is no clip warns like a missing one.
    engine::Asset text{"bell", typeid(const std::string), std::make_shared<std::string>("x")};
    EXPECT_EQ(audio().BundlePlay(text, "bell", false, 1), nullptr);
    // The count covers the whole test, so the one warning comes from the direct call; the request
    // for a clip missing from its bundle did not add this line.
    EXPECT_EQ(Count(LogLevel::Warning, "There is no this audio clip : bell"), 1);
}

TEST_F(Sound, BackgroundMusicStartsWithItsSceneAndKeepsOneSource) {
    auto tpl = std::make_shared<engine::Template>(engine::Template{
        "music", "music.json",
        nlohmann::json::parse(R"({"name": "Music", "components": [{"type": "BackgroundMusic", "audioName": "music_loop"}]})")});
    // Taken as a baseline, because the cache may already hold clips from elsewhere.
    const size_t clipsBefore = engine::AudioClips::cachedCount();
    GameObject* go = engine::ContentLoader::Instantiate(*tpl);
    ASSERT_TRUE(go);
    // Read while the object is built, so the scene's first frame does not decode the music.
    EXPECT_EQ(engine::AudioClips::cachedCount(), clipsBefore + 1);
    // Building the object loads the clip but does not play it; the sound starts in the first
    // frame.
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
    Frames(1);
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
    EXPECT_EQ(engine::AudioClips::cachedCount(), clipsBefore + 1);
    auto* music = go->GetComponent<BackgroundMusic>();
    auto* src = music->BgmAudioSource();
    // The changed volume serves as a mark: a second call that played the music again or reset the
    // source would lose the 0.2 or add a start.
    src->SetVolume(0.2f);
    EXPECT_EQ(music->BgmAudioSource(), src);
    EXPECT_FLOAT_EQ(src->volume(), 0.2f);
    EXPECT_EQ(Started("music_loop"), 1);
}

TEST_F(Sound, AnimationEventsPlayByName) {
    GameObject* go = GameObject::Create("Dino");
    auto* ae = go->AddComponent<AE_Audio>();
    Frames(1);
    // HandleEvent returns whether it knows the operation, not whether a sound came out. The gated
    // operations below return true although they stay silent.
    EXPECT_TRUE(ae->HandleEvent("AE_PlayLoopAudio", "music_loop"));
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
    EXPECT_TRUE(ae->HandleEvent("AE_StopAudio", "music_loop"));
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
    EXPECT_TRUE(ae->HandleEvent("AE_DefaultPlayAudio", "button_click"));
    EXPECT_TRUE(audio().IsPlaying("button_click"));
    EXPECT_TRUE(ae->HandleEvent("AE_DefaultMultPlayAudio", "number_hit1"));
    EXPECT_EQ(Started("number_hit1"), 1);
    // Without a visible sprite renderer the gated ones stay quiet.
    for (const char* op : {"AE_PlayAudio", "AE_MultPlayAudio", "AE_PlayRandomAudio"})
        EXPECT_TRUE(ae->HandleEvent(op, "number_hit2 number_hit3")) << op;
    EXPECT_EQ(Started("number_hit2") + Started("number_hit3"), 0);
    EXPECT_FALSE(ae->HandleEvent("AE_Unknown", "x"));
}

TEST_F(Sound, TheVisibleOnlyEventsPlayWhileTheSpriteIsInView) {
    GameObject::Create("Camera")->AddComponent<engine::Camera>();
    GameObject* go = GameObject::Create("Dino");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprites::FromTexture(engine::Textures::White(), {0.5f, 0.5f}, 1));
    auto* ae = go->AddComponent<AE_Audio>();
    engine::Random::Seed(3);
    const std::set<std::string> three = {"number_hit1", "number_hit2", "number_hit3"};
    // The middle position, 500 units to the side, is out of view. The third returns into view, to
    // show that the gate opens again.
    struct Case {
        engine::Vec3 at;
        bool heard;
    } cases[] = {{{0, 0, 0}, true}, {{500, 0, 0}, false}, {{1, -1, 0}, true}};
    for (auto& c : cases) {
        go->transform().SetPosition(c.at);
        Frames(1);  // the visibility pass runs after LateUpdate
        ASSERT_EQ(ae->m_Sprite.get(), sprite);
        // The log is never cleared between rounds, so each round looks only at entries from this
        // index on.
        size_t before = Sounds().size();
        // The random pick goes first so that its entry is the one at index before; the other two
        // operations add theirs after it.
        ae->AE_PlayRandomAudio("number_hit1 number_hit2 number_hit3");
        ae->AE_MultPlayAudio("number_hit1");
        ae->AE_PlayAudio("button_click");
        auto sounds = Sounds();
        ASSERT_EQ(sounds.size() - before, c.heard ? 3u : 0u) << c.at.x;
        if (c.heard) {
            EXPECT_TRUE(three.count(sounds[before]["clip"].get<std::string>()));
        }
        // Without this, button_click would still be playing in a later round, Play would leave it
        // as it is, and only two starts would be logged instead of three.
        audio().DestroyAudio("button_click", 0, false);
        Frames(1);
    }
}

TEST_F(Sound, ASkeletonsEventsReachTheSoundOperations) {
    GameObject* go = GameObject::Create("Rex");
    auto* sk = go->AddComponent<engine::SkeletonAnimation>();
    go->AddComponent<AE_Audio>();
    Frames(1);
    // Raised on the skeleton rather than passed to HandleEvent, so the link between the two
    // components is tested as well.
    sk->animationEvent().Raise("AE_PlayLoopAudio", "music_loop");
    EXPECT_TRUE(audio().IsPlaying("music_loop"));
    sk->animationEvent().Raise("attack_1", "");  // not a sound event: nothing
    sk->animationEvent().Raise("AE_StopAudio", "music_loop");
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
    // Once the component is destroyed, its link to the skeleton must end too, or the next event
    // would call into a dead object. The loop was stopped just before, so the final check can only
    // see a new start.
    GameObject::DestroyImmediate(go->GetComponent<AE_Audio>());
    sk->animationEvent().Raise("AE_PlayLoopAudio", "music_loop");
    EXPECT_FALSE(audio().IsPlaying("music_loop"));
}

}  // namespace

namespace {
// A spoken line ducks the music and the effects under it, and they come back after it.
TEST_F(Sound, AVoiceDucksMusicAndEffectsWhileItSpeaks) {
    auto* music = audio().Play("music_loop", true, 1, 1);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->ducks());
    Frames(2);
    EXPECT_FLOAT_EQ(engine::AudioSource::duckGain(), 1);
    auto* voice = audio().VoicePlay("button_click", 1);  // 0.5 s
    ASSERT_TRUE(voice);
    EXPECT_FALSE(voice->ducks()) << "the voice itself keeps its level";
    EXPECT_TRUE(audio().speaking());
    // Twelve of the voice's 30 frames have passed: it is still speaking, and the gain has had time
    // to reach its lowest level.
    Frames(12);  // 0.2 s
    EXPECT_NEAR(engine::AudioSource::duckGain(), MgrAudio::kDuckGain, 1e-4);
    // Ducking is a shared gain beside each source's own volume, so nothing has to be remembered
    // and restored per sound.
    EXPECT_FLOAT_EQ(music->volume(), 1) << "the music's own volume is left alone";
    // 12 and 24 make 36 frames, past the voice's 30. The gain is checked only 40 frames later,
    // since it needs time to rise again.
    Frames(24);  // the voice has ended
    EXPECT_FALSE(audio().speaking());
    Frames(40);
    EXPECT_FLOAT_EQ(engine::AudioSource::duckGain(), 1) << "back to full after the voice";
}
}  // namespace
