/*
 * Runs the game frame by frame: Frame polls input, runs queued starts, fixed steps, per-frame
 * hooks and drawing, then hands over to EndOfFrame. Components reach the hooks through one list
 * per phase and join in only once their Start has run. Destroys and scene loads wait in queues
 * until EndOfFrame, after the phase lists have been walked. A load moves through stages in
 * AdvanceLoads and ends in Activate, which swaps the active scene. Between frames, IdleSeconds
 * asks the same systems, sequences and components how long the loop may sleep.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Time.h"

namespace engine {

// The load part is shared with the caller of LoadSceneAsync, so it can outlive this record; the
// rest belongs to the queue alone.
struct Runtime::PendingScene {
    std::shared_ptr<SceneLoad> load;
    std::optional<SceneText> text;
    std::unique_ptr<Scene> scene;
    // Makes the scene's objects a frame's share at a time; goes before the scene it builds.
    std::unique_ptr<ContentLoader::SceneBuilder> builder;
    int stage = 0;  // 0: find the text, 1: build the objects, 2: ready to activate
};

// AdvanceLoads treats a value below 1 as 1, so a load still moves forward.
int Runtime::sceneObjectsPerFrame = 400;

Runtime& Runtime::Get() {
    static Runtime runtime;
    return runtime;
}

// An empty unnamed scene stands in until the first load, because Activate and EmptyActiveScene
// dereference active_ without a check.
Runtime::Runtime()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      sequences_(MakeSequenceRunner()) {}

// Systems are called in the order they were added, and a second add of the same one is ignored.
// The pointer is only borrowed: remove the system before it is destroyed.
void Runtime::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Runtime::RemoveSystem(System* s) { std::erase(systems_, s); }

// New providers go to the front, so the latest one is asked first and can override a scene name.
// Positions shift with each insert, which is why removal goes by id.
int Runtime::AddSceneProvider(SceneProvider p) {
    int id = nextProviderId_++;
    providers_.insert(providers_.begin(), {id, std::move(p)});
    return id;
}

void Runtime::RemoveSceneProvider(int id) {
    std::erase_if(providers_, [id](auto& e) { return e.first == id; });
}

std::optional<Runtime::SceneText> Runtime::FindScene(const std::string& name) const {
    for (auto& [id, p] : providers_)
        if (auto t = p(name)) return t;
    return std::nullopt;
}

// Costs a full lookup: the provider hands over the scene text, which is then dropped.
bool Runtime::SceneExists(const std::string& name) const { return FindScene(name).has_value(); }

// --- Phases ------------------------------------------------------------------------------------

void Runtime::RegisterPhases(Component* c) {
    // Bit k of phases_ selects list k, numbered as in RunPhase: a value of 5 (bits 0 and 2) means
    // Update and LateUpdate.
    for (int k = 0; k < 4; ++k)
        if (c->phases_ & (1 << k)) {
            c->phaseIndex_[k] = std::int32_t(phaseLists_[k].size());
            phaseLists_[k].push_back(c);
        }
}

void Runtime::UnregisterPhases(Component* c) {
    for (int k = 0; k < 4; ++k)
        if (c->phaseIndex_[k] >= 0) {
            // The slot is emptied, not erased: RunPhase may be walking this list, and a shift
            // would make it skip a component. EndOfFrame closes the holes later.
            phaseLists_[k][size_t(c->phaseIndex_[k])] = nullptr;
            c->phaseIndex_[k] = -1;
            ++phaseHoles_;
        }
}

void Runtime::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void Runtime::QueueDestroy(Object* o) {
    if (o->destroyPending_) return;
    o->destroyPending_ = true;
    // Queues the life block, not the object, so one that is deleted before EndOfFrame reads as
    // null there.
    destroyQueue_.push_back(o->life());
}

void Runtime::FlushStarts() {
    // Start may create objects whose Start is queued behind: index, do not iterate.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the enabled check; otherwise QueueStart would refuse a component that was
        // disabled now and enabled later.
        c->startQueued_ = false;
        if (c->started_ || !c->activeAndEnabled_) continue;  // re-queued when enabled again
        // Set before the call, so that a QueueStart made from inside Start does nothing.
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

void Runtime::RunPhase(int k) {
    auto& list = phaseLists_[k];
    // Components added during the phase are appended; they wait for their Start.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Checked just before each call, so a component disabled or unregistered by an earlier one
        // in the same pass is left out.
        if (!c || !c->activeAndEnabled_ || !c->started_) continue;
        switch (k) {
            case 0: c->Update(); break;
            case 1: c->FixedUpdate(); break;
            case 2: c->LateUpdate(); break;
            case 3: c->OnGUI(); break;
        }
    }
}

void Runtime::RunGuiPass() {
    ++guiPasses_;
    RunPhase(3);
}

void Runtime::Frame(double unscaledDt, double idleSeconds) {
    Time::BeginFrame(unscaledDt);
    guiPasses_ = 0;

    for (auto* s : systems_) s->PollInput();
    FlushStarts();

    // Fixed steps follow game time; at time scale 0 there are none.
    const double fixed = Time::fixedDeltaTime();
    // Time slept on purpose must not come back as a burst of fixed steps. idleSeconds is real
    // time, hence the scaling: at scale 1, a delta of 0.5 with 0.4 idle adds 0.1, which is five
    // steps of 0.02 instead of 25. The outer max covers a delta smaller than the idle share.
    fixedAccumulator_ += std::max(0.0, Time::deltaTime() - std::max(0.0, idleSeconds) * Time::timeScale());
    int steps = 0;
    // The epsilon lets a sum that rounding left just short of a step still count as one.
    while (fixedAccumulator_ + Time::kEpsilon >= fixed && steps < maxFixedStepsPerFrame) {
        Time::SetFixedStep(true);
        for (auto* s : systems_) s->FixedStep(fixed);
        RunPhase(1);
        Time::SetFixedStep(false);
        // Components created in this step get their Start now, so they can take part in the next
        // one.
        FlushStarts();
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    // Drops the backlog when the cap was hit, so slow frames do not pile up work. With a cap of 5
    // and steps of 0.02, 0.2 leaves 0.1 after the loop, cut to 0.02: one step for the next frame.
    if (steps == maxFixedStepsPerFrame && fixedAccumulator_ > fixed) fixedAccumulator_ = fixed;

    FlushStarts();
    RunPhase(0);
    sequences_->RunDue();
    RunPhase(2);
    for (auto* s : systems_) s->AfterLateUpdate();
    for (auto* s : systems_) s->Render();
    bool guiRan = false;
    // Gui() stands left of the || so that each system is called; the other way round, the first
    // true would skip the rest.
    for (auto* s : systems_) guiRan = s->Gui() || guiRan;
    if (!guiRan) RunGuiPass();

    EndOfFrame();
}

namespace {
std::string TypeNameOf(const System& s) {
    const char* raw = typeid(s).name();
    int status = 0;
    // The demangled name is allocated with malloc, so it has to go back through free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : raw;
}
}  // namespace

// The earliest answer wins: 2.0 from a system, 0.5 from a timer and 3.0 from a component give 0.5.
// `why` names the part that gave it and is left untouched when the result is kIdleForever.
double Runtime::IdleSeconds(std::string* why) const {
    auto busy = [why](const char* what) {
        if (why) *why = what;
        return 0.0;
    };
    if (quit_) return busy("a quit was asked for");
    if (!startQueue_.empty() || !destroyQueue_.empty()) return busy("starts or destroys are pending");
    if (!loads_.empty()) return busy("a scene is loading");
    double idle = kIdleForever;
    // Keeps the earliest answer; true once one needs the next frame.
    auto take = [&](double s, auto&& name) {
        // The name is passed as a callable, so its text is built only when `why` was asked for.
        if (s < idle) {
            idle = std::max(0.0, s);
            if (why) *why = name();
        }
        return idle <= 0;
    };
    for (const System* s : systems_)
        if (take(s->IdleSeconds(), [s] { return "system " + TypeNameOf(*s); })) return 0;
    if (take(sequences_->IdleSeconds(), [] { return std::string("a sequence or timer"); })) return 0;
    for (const auto& list : phaseLists_)
        for (const Component* c : list) {
            if (!c || !c->activeAndEnabled_ || !c->started_) continue;
            if (take(c->IdleSeconds(), [c] { return c->gameObject().Path() + " (" + c->TypeName() + ")"; })) return 0;
        }
    return idle;
}

void Runtime::EndOfFrame() {
    sequences_->RunEndOfFrame();

    // Deferred destroys; a destroy may queue another, so index.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Null when the object went earlier, for example along with another entry of this queue.
        Object* o = destroyQueue_[i]->object;
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            go->DestroyNow();
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            GameObject::DestroyImmediate(c);
        }
    }
    destroyQueue_.clear();

    // Comes after the destroys, so anything queued for destruction while a scene is swapped waits
    // for the next frame's end.
    AdvanceLoads();
    for (auto* s : systems_) s->EndFrame();

    // Compacting is done here because no phase is walking the lists, and only past 64 holes to
    // spare most frames the work. [A, null, B] becomes [A, B], and B's phaseIndex_ must go from 2
    // to 1, or UnregisterPhases would clear the wrong slot.
    if (phaseHoles_ > 64) {
        for (int k = 0; k < 4; ++k) {
            auto& list = phaseLists_[k];
            size_t w = 0;
            for (size_t r = 0; r < list.size(); ++r)
                if (list[r]) {
                    list[r]->phaseIndex_[k] = std::int32_t(w);
                    list[w++] = list[r];
                }
            list.resize(w);
        }
        phaseHoles_ = 0;
    }
}

// --- Scenes --------------------------------------------------------------------------------------

std::unique_ptr<Scene> Runtime::BuildScene(const std::string& name, const SceneText& text) {
    auto scene = std::make_unique<Scene>(name);
    if (!ContentLoader::BuildScene(text.text, text.origin, *scene)) return nullptr;
    return scene;
}

// Builds the whole scene at once, so a bad name or bad content shows in the result. True means
// queued, not active: the swap waits for AdvanceLoads and for loads queued earlier.
bool Runtime::LoadScene(const std::string& name) {
    auto text = FindScene(name);
    if (!text) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the resource folder or an open bundle");
        return false;
    }
    auto scene = BuildScene(name, *text);
    if (!scene) return false;
    auto p = std::make_unique<PendingScene>();
    p->load = std::make_shared<SceneLoad>();
    p->load->name = name;
    p->load->progress = 0.9f;
    p->scene = std::move(scene);
    p->stage = 2;
    loads_.push_back(std::move(p));
    return true;
}

// Does no lookup yet; an unknown name shows up later as `failed` on the returned handle.
std::shared_ptr<SceneLoad> Runtime::LoadSceneAsync(const std::string& name) {
    auto p = std::make_unique<PendingScene>();
    p->load = std::make_shared<SceneLoad>();
    p->load->name = name;
    auto load = p->load;
    loads_.push_back(std::move(p));
    return load;
}

void Runtime::AdvanceLoads() {
    // Each pending load moves one stage per frame; only the oldest may activate.
    for (size_t i = 0; i < loads_.size(); ++i) {
        // Refers to the record on the heap, so it stays valid if a callback below adds a load and
        // loads_ grows.
        PendingScene& p = *loads_[i];
        if (p.stage == 0) {
            p.text = FindScene(p.load->name);
            if (!p.text) {
                Log::Error("Scene '" + p.load->name + "' couldn't be loaded: it is not in the resource folder or an open bundle");
                // isDone is set on failure too, so a caller waiting for it does not wait for ever.
                p.load->failed = p.load->isDone = true;
                continue;
            }
            p.load->progress = 0.3f;
            p.stage = 1;
        } else if (p.stage == 1) {
            // A frame's share of the objects, so that a big scene never stalls a frame: the
            // loading bar moves from 0.3 to 0.9 as they are made.
            if (!p.builder) {
                // Holds the build back until the condition is true or the real-time deadline
                // passes. Past the deadline the build goes ahead without emptying the active
                // scene. The condition is then cleared, so this is settled once per load.
                if (p.load->emptyActiveWhen) {
                    if (!p.load->emptyActiveWhen()) {
                        if (Time::unscaledTime() < p.load->emptyWaitUntil) continue;
                    } else if (i == 0) {  // only the load that activates next may empty the scene
                        EmptyActiveScene();
                        if (p.load->emptied) p.load->emptied();
                    }
                    p.load->emptyActiveWhen = nullptr;
                }
                p.scene = std::make_unique<Scene>(p.load->name);
                p.builder = std::make_unique<ContentLoader::SceneBuilder>(std::move(p.text->text), p.text->origin, *p.scene);
                p.text.reset();
            }
            if (!p.builder->Step(std::max(sceneObjectsPerFrame, 1))) {
                p.builder.reset();
                p.scene.reset();
                p.load->failed = p.load->isDone = true;
                continue;
            }
            // Half the objects made gives 0.3 + 0.6 * 0.5 = 0.6.
            p.load->progress = 0.3f + 0.6f * p.builder->progress();
            if (!p.builder->done()) continue;
            p.builder.reset();
            p.load->progress = 0.9f;
            p.stage = 2;
        }
    }
    // Failed loads leave before the front is looked at, so they do not block those behind them.
    std::erase_if(loads_, [](auto& p) { return p->load->failed; });
    // Scenes activate in the order they were asked for: a front load that is held back also holds
    // the ready ones behind it. activateWhen is asked last, once nothing else stands in the way.
    if (!loads_.empty() && loads_.front()->stage == 2 && loads_.front()->load->allowSceneActivation &&
        (!loads_.front()->load->activateWhen || loads_.front()->load->activateWhen())) {
        // Taken off the queue first, because code run by Activate may ask for another load and
        // change loads_.
        std::unique_ptr<PendingScene> p = std::move(loads_.front());
        loads_.erase(loads_.begin());
        Activate(std::move(p->scene));
        p->load->progress = 1;
        p->load->isDone = true;
    }
}

void Runtime::Activate(std::unique_ptr<Scene> scene) {
    // Systems hear of the unloading while the old scene's objects still exist.
    for (auto* s : systems_) s->OnSceneUnloading(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    // The new scene is active while the old one is torn down, so that anything created by an
    // OnDestroy lands in the new scene rather than in a dying one.
    active_ = std::move(scene);
    old->DestroyAll();
    old.reset();
    // Waking a tree may create or destroy roots, so the loop walks a copy, and its Refs read as
    // empty for roots already gone.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : active_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) r->WakeTree();
    for (auto* s : systems_) s->OnSceneActivated(*active_);
    sceneLoaded_.Raise(*active_);
}

// Swaps in an empty scene of the same name. Systems get the same two calls as in Activate, but
// sceneLoaded_ is not raised, since no new scene has arrived.
void Runtime::EmptyActiveScene() {
    for (auto* s : systems_) s->OnSceneUnloading(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    // As at an activation: anything an OnDestroy creates lands in the empty scene.
    active_ = std::make_unique<Scene>(old->name());
    old->DestroyAll();
    old.reset();
    for (auto* s : systems_) s->OnSceneActivated(*active_);
}

// Objects are destroyed before the lists and queues are cleared, so whatever their teardown queues
// is dropped too. Systems and scene providers stay registered.
void Runtime::Reset() {
    loads_.clear();
    active_->DestroyAll();
    persistent_->DestroyAll();
    active_ = std::make_unique<Scene>("");
    sequences_->Clear();
    for (auto& l : phaseLists_) l.clear();
    phaseHoles_ = 0;
    startQueue_.clear();
    destroyQueue_.clear();
    fixedAccumulator_ = 0;
    quit_ = false;
    Time::Reset();
}

}  // namespace engine
