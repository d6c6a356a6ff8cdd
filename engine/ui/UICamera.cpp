/*
 * Turns the finger events of Input into press, drag and click notifications for the object under
 * the finger. Enabled UICamera components join one shared dispatcher. On a press it asks them in
 * turn, topmost first, and holds the object and camera that answered; later moves and the release
 * go to that held object, wherever the finger is by then. Handlers may destroy objects or switch
 * cameras off while being notified, so references are looked up again between steps, and changes
 * to the camera list wait until the outermost notification is over.
 */
#include "engine/ui/UICamera.h"

#include <algorithm>
#include <map>

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIEventListener.h"

namespace engine {

struct UIDispatch {
    struct Held {
        UITouch touch;
        Ref<UICamera> camera;
    };
    std::vector<Ref<UICamera>> cameras;
    // Joining and leaving wait while a notification is out.
    std::vector<std::pair<Ref<UICamera>, bool>> pending;
    // Holds only touches that began on an object; moves and releases of other fingers find no
    // entry and are ignored.
    std::map<int, Held> touches;
    bool subscribed = false;
    Subscription subs[3];  // the dispatcher lives for the run; its handlers touch only itself

    static UIDispatch& Get() {
        static UIDispatch d;
        return d;
    }

    // A camera that is switched off during a notification stays listed until Flush, but Ordered
    // already skips it because it checks the enabled state itself.
    void Join(UICamera* c, bool join) {
        if (UICamera::dispatching_ > 0) {
            pending.push_back({Ref<UICamera>(c), join});
            return;
        }
        Apply(c, join);
    }
    void Apply(UICamera* c, bool join) {
        // Removing before adding keeps a camera from being listed twice, and drops destroyed ones
        // on the way.
        std::erase_if(cameras, [c](const Ref<UICamera>& r) { return !r || r.get() == c; });
        if (join && c) cameras.emplace_back(c);
    }
    void Flush() {
        // Replays the changes in the order they were asked for, so the last request for a camera
        // wins. One destroyed in the meantime has an empty reference and is not added.
        auto list = std::move(pending);
        pending.clear();
        for (auto& [ref, join] : list) Apply(ref.get(), join && ref);
        std::erase_if(cameras, [](const Ref<UICamera>& r) { return !r; });
    }

    void Subscribe() {
        if (subscribed) return;
        subscribed = true;
        subs[0] = Input::fingerDown().SubscribeGlobal([](int f, Vec2 p) { Get().Down(f, p); });
        subs[1] = Input::fingerMove().SubscribeGlobal([](int f, Vec2 p, Vec2 d) { Get().Move(f, p, d); });
        subs[2] = Input::fingerUp().SubscribeGlobal([](int f, Vec2 p) { Get().Up(f, p); });
    }

    std::vector<UICamera*> Ordered() const {
        struct Entry {
            UICamera* ui;
            float depth;
            std::uint64_t serial;
        };
        std::vector<Entry> e;
        for (auto& r : cameras) {
            UICamera* ui = r.get();
            if (!ui || !ui->isActiveAndEnabled()) continue;
            Camera* cam = ui->camera();
            if (!cam || !cam->isActiveAndEnabled()) continue;
            e.push_back({ui, cam->depth(), cam->serial()});
        }
        // Drawn last first: higher depth, then the later camera.
        std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) {
            // A camera of depth 2 comes before one of depth 1; at equal depth, the larger serial
            // comes first.
            return a.depth != b.depth ? a.depth > b.depth : a.serial > b.serial;
        });
        std::vector<UICamera*> out;
        for (auto& x : e) out.push_back(x.ui);
        return out;
    }

    // What the object hears, in order: its UIHandler components, then its listener.
    template <typename ToHandler, typename ToListener>
    static void Send(GameObject& go, UICamera* cam, const UITouch& touch, ToHandler toHandler, ToListener toListener) {
        // Everything is collected as references before the first call, since a handler may add or
        // remove components, or destroy the object, while the loop runs.
        Ref<GameObject> target(&go);
        std::vector<Ref<Component>> handlers;
        for (auto& c : go.components())
            if (dynamic_cast<UIHandler*>(c.get())) handlers.emplace_back(c.get());
        Ref<UIEventListener> listener(go.GetComponent<UIEventListener>());

        // Saved and restored because a handler can cause another notification inside this one; the
        // outer one must find its own camera and touch again afterwards.
        UICamera* savedCam = UICamera::current_;
        const UITouch* savedTouch = UICamera::currentTouch_;
        UICamera::current_ = cam;
        UICamera::currentTouch_ = &touch;
        ++UICamera::dispatching_;
        for (auto& h : handlers) {
            Component* c = h.get();
            if (!c || !target || !c->isActiveAndEnabled()) continue;
            toHandler(*dynamic_cast<UIHandler*>(c));
        }
        if (target && listener && listener->isActiveAndEnabled()) {
            auto events = listener->share();  // outlives the listener if a handler destroys it
            toListener(*events, *target);
        }
        --UICamera::dispatching_;
        UICamera::current_ = savedCam;
        UICamera::currentTouch_ = savedTouch;
        // Only the outermost notification applies the waiting changes.
        if (UICamera::dispatching_ == 0 && !Get().pending.empty()) Get().Flush();
    }

    static float DragThreshold(const UICamera& c, int finger) {
        // Finger 0 goes by the mouse thresholds, any other finger by the touch ones.
        return finger == 0 ? c.mouseDragThreshold : c.touchDragThreshold;
    }
    static float ClickThreshold(const UICamera& c, int finger) {
        return finger == 0 ? c.mouseClickThreshold : c.touchClickThreshold;
    }

    void Down(int finger, Vec2 pos) {
        if (touches.count(finger)) Up(finger, touches[finger].touch.position);  // a lost release
        Held h;
        h.touch.id = finger;
        h.touch.position = h.touch.start = pos;
        for (UICamera* c : Ordered()) {
            // The first camera with a hit takes the touch, so objects seen by lower cameras are
            // not pressed through it.
            if (GameObject* hit = c->RaycastHere(pos)) {
                h.touch.pressed = hit;
                h.camera = c;
                break;
            }
        }
        if (!h.camera) return;  // nothing under the finger: no touch of ours
        auto& held = touches[finger] = std::move(h);
        GameObject* target = held.touch.pressed.get();
        // A handler may end this touch and so erase its map entry; the copy keeps the data valid
        // for the whole notification.
        UITouch copy = held.touch;
        Send(*target, held.camera.get(), copy, [](UIHandler& u) { u.OnPress(true); },
             [](UIEventListener::Events& e, GameObject& g) { e.press.Raise(g, true); });
    }

    void Move(int finger, Vec2 pos, Vec2 delta) {
        auto it = touches.find(finger);
        if (it == touches.end()) return;
        Held& h = it->second;
        h.touch.position = pos;
        h.touch.delta = delta;
        UICamera* cam = h.camera.get();
        if (!cam || !cam->isActiveAndEnabled()) return;
        const float moved = (pos - h.touch.start).Length();
        // Never set back during the touch: with a threshold of 10, moving 15 away and returning to
        // the start still gives no click.
        if (moved > ClickThreshold(*cam, finger)) h.touch.clickable = false;
        GameObject* target = h.touch.pressed.get();
        if (!target) return;
        // Drag start is sent once per touch. The move that crosses the threshold then goes on to
        // send its OnDrag as well.
        if (!h.touch.dragging && moved > DragThreshold(*cam, finger)) {
            h.touch.dragging = true;
            UITouch copy = h.touch;
            Send(*target, cam, copy, [](UIHandler& u) { u.OnDragStart(); },
                 [](UIEventListener::Events& e, GameObject& g) { e.dragStart.Raise(g); });
        }
        auto again = touches.find(finger);  // a handler may have ended the touch
        if (again == touches.end() || !again->second.touch.dragging) return;
        target = again->second.touch.pressed.get();
        cam = again->second.camera.get();
        if (!target || !cam || !cam->isActiveAndEnabled()) return;
        UITouch copy = again->second.touch;
        Send(*target, cam, copy, [delta](UIHandler& u) { u.OnDrag(delta); },
             [delta](UIEventListener::Events& e, GameObject& g) { e.drag.Raise(g, delta); });
    }

    void Up(int finger, Vec2 pos) {
        auto it = touches.find(finger);
        if (it == touches.end()) return;
        // The entry is taken out before any handler runs, so touch() already returns null for this
        // finger during the release, click and drag end; handlers get the data through the current
        // touch instead.
        Held h = std::move(it->second);
        touches.erase(it);
        h.touch.position = pos;
        UICamera* cam = h.camera.get();
        const bool live = cam && cam->isActiveAndEnabled();
        // Checked again here because the release position may be further away than the last move
        // reported.
        if (live && (pos - h.touch.start).Length() > ClickThreshold(*cam, finger)) h.touch.clickable = false;
        // The object hears its release even if the camera is gone or switched off, so it isn't
        // left in a pressed state; the current camera may then be null.
        if (GameObject* target = h.touch.pressed.get())
            Send(*target, cam, h.touch, [](UIHandler& u) { u.OnPress(false); },
                 [](UIEventListener::Events& e, GameObject& g) { e.press.Raise(g, false); });
        cam = h.camera.get();  // the release may have switched it off or destroyed it
        if (!live || !cam || !cam->isActiveAndEnabled()) return;
        GameObject* target = h.touch.pressed.get();
        // A click needs the release to hit the pressed object itself, as seen by the camera that
        // took the press.
        if (target && h.touch.clickable && cam->RaycastHere(pos) == target)
            Send(*target, cam, h.touch, [](UIHandler& u) { u.OnClick(); },
                 [](UIEventListener::Events& e, GameObject& g) { e.click.Raise(g); });
        // Fetched again, as the click may have destroyed either of them.
        target = h.touch.pressed.get();
        cam = h.camera.get();
        if (target && cam && h.touch.dragging)
            Send(*target, cam, h.touch, [](UIHandler& u) { u.OnDragEnd(); },
                 [](UIEventListener::Events& e, GameObject& g) { e.dragEnd.Raise(g); });
    }
};

namespace {
// The renderer that decides whether a camera sees a collider's object.
const Renderer* LayerRenderer(const GameObject& go) {
    // The object's own renderer goes first, then one below it, then one above it; null if there is
    // none.
    if (auto* r = go.GetComponent<Renderer>()) return r;
    if (auto* r = go.GetComponentInChildren<Renderer>()) return r;
    return go.GetComponentInParent<Renderer>();
}
}  // namespace

Camera* UICamera::camera() const { return gameObject().GetComponent<Camera>(); }

GameObject* UICamera::RaycastHere(Vec2 screen) const {
    Camera* cam = camera();
    if (!cam) return nullptr;
    const Vec2 world = cam->ScreenToWorld(screen);
    const std::uint32_t drawn = cam->cullingMask();
    std::vector<Collider2D*> hits;
    Physics2D::OverlapPointAll(world, hits, eventReceiverMask, [drawn](const Collider2D& c) {
        const Renderer* r = LayerRenderer(c.gameObject());
        // Tests the bit of the renderer's layer in the camera's culling mask: layer 5 passes if
        // the mask contains 32. A collider without a renderer counts as layer 0.
        return (drawn >> (r ? r->layer() : 0)) & 1u;
    });
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

GameObject* UICamera::Raycast(Vec2 screen) {
    for (UICamera* c : UIDispatch::Get().Ordered())
        if (GameObject* g = c->RaycastHere(screen)) return g;
    return nullptr;
}

std::vector<UICamera*> UICamera::eventCameras() { return UIDispatch::Get().Ordered(); }

const UITouch* UICamera::touch(int fingerId) {
    auto& t = UIDispatch::Get().touches;
    auto it = t.find(fingerId);
    // The pointer leads into the dispatcher's map and is valid only until that touch ends, so it
    // should not be kept across frames.
    return it == t.end() ? nullptr : &it->second.touch;
}

void UICamera::Read(Fields& f) {
    if (f.Has("eventReceiverMask")) {
        std::vector<std::string> names;
        long long bits = 0;
        if (RawJson(f, "eventReceiverMask")->is_number()) {  // a number: the layer bits themselves
            // Cut to 32 bits, so −1 selects all layers.
            if (f.Read("eventReceiverMask", bits)) eventReceiverMask = std::uint32_t(bits);
        } else if (f.Read("eventReceiverMask", names)) {
            // Cleared first, so the names replace the default mask instead of adding to it. Layers
            // 1 and 3 give 2 | 8 = 10.
            eventReceiverMask = 0;
            for (const auto& n : names) {
                const int layer = CollisionLayers::Find(n);
                if (layer < 0) f.Fail("eventReceiverMask", "no collision layer named '" + n + "'");
                else eventReceiverMask |= 1u << layer;
            }
        }
    }
    f.Read("mouseDragThreshold", mouseDragThreshold);
    f.Read("mouseClickThreshold", mouseClickThreshold);
    f.Read("touchDragThreshold", touchDragThreshold);
    f.Read("touchClickThreshold", touchClickThreshold);
    bool on = true;
    // Without the field the enabled state is left as it was.
    if (f.Read("enabled", on)) SetEnabled(on);
}

void UICamera::OnEnable() {
    UIDispatch::Get().Subscribe();
    UIDispatch::Get().Join(this, true);
}

void UICamera::OnDisable() { UIDispatch::Get().Join(this, false); }
// Leaving a second time after OnDisable finds nothing to remove.
void UICamera::OnDestroy() { UIDispatch::Get().Join(this, false); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UICamera);
