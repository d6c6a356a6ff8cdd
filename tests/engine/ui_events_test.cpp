// The UI event system: press, click and drag through the UI cameras, in draw order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"

using namespace engine;

namespace {

// Each test puts buttons in front of a UI camera, feeds finger events to Input and compares what
// was heard with an expected list. Events are delivered inside the Input calls, so no frame has to
// run before the check. Listener lambdas and PressHandler both append to this one list, which
// makes the order between them visible. SetUp empties it, and tests with several parts clear it
// between them.
std::vector<std::string> g_heard;

// A component that answers through UIHandler.
class PressHandler : public Component, public UIHandler {
    ENGINE_COMPONENT(PressHandler)
public:
    // The word "handler" in the entry sets these calls apart from those a listener on the same
    // object writes.
    void OnPress(bool down) override { g_heard.push_back(gameObject().name() + (down ? " handler down" : " handler up")); }
    void OnClick() override { g_heard.push_back(gameObject().name() + " handler click"); }
};

class UIEvents : public ::testing::Test {
protected:
    // The objects are made after the resets, which would otherwise clear them away. The screen
    // height fixes the pixel scale that Px relies on: 768 / (2 × 7.5) = 51.2.
    void SetUp() override {
        Runtime::Get().Reset();
        Input::Reset();
        Screen::SetSize(1024, 768);
        g_heard.clear();
        cameraObject = GameObject::Create("Main Camera");
        cam = cameraObject->AddComponent<Camera>();  // size 7.5: 51.2 pixels per unit, centre (512, 384)
        ui = cameraObject->AddComponent<UICamera>();
    }
    // Some tests end with a finger still down; resetting the input lets go of it before the next
    // test.
    void TearDown() override {
        Input::Reset();
        Runtime::Get().Reset();
    }
    // A 2×2 button at world (x, y) with a listener that writes what it hears.
    GameObject* Button(const std::string& name, float x, float y) {
        // The collider is what a touch hits; the button needs no renderer for that.
        GameObject* g = GameObject::Create(name);
        g->transform().SetLocalPosition({x, y, 0});
        g->AddComponent<BoxCollider2D>()->SetSize({2, 2});
        auto& l = UIEventListener::Get(*g);
        // The subscriptions go into subs so that they last as long as the fixture, beyond the end
        // of this method.
        subs.push_back(l.onPress().SubscribeGlobal([](GameObject& go, bool down) { g_heard.push_back(go.name() + (down ? " down" : " up")); }));
        subs.push_back(l.onClick().SubscribeGlobal([](GameObject& go) { g_heard.push_back(go.name() + " click"); }));
        subs.push_back(l.onDrag().SubscribeGlobal([](GameObject& go, Vec2 d) {
            // Movement is cut to whole pixels, so tests should drag by whole numbers of pixels.
            g_heard.push_back(go.name() + " drag " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
        }));
        return g;
    }
    // World to screen for the main camera at the origin. Screen y grows downwards, hence the
    // minus: world (0.2, 0.1) becomes (522.24, 378.88). Changing the screen size or camera size in
    // SetUp means changing these numbers too.
    static Vec2 Px(float worldX, float worldY) { return {512 + worldX * 51.2f, 384 - worldY * 51.2f}; }

    std::vector<Subscription> subs;
    GameObject* cameraObject = nullptr;
    Camera* cam = nullptr;
    UICamera* ui = nullptr;
};

using Heard = std::vector<std::string>;

TEST_F(UIEvents, ATapPressesReleasesAndClicks) {
    Button("Play", 0, 0);
    Input::FingerDown(0, Px(0.2f, 0.1f));
    EXPECT_EQ(g_heard, (Heard{"Play down"}));
    Input::FingerUp(0, Px(0.2f, 0.1f));
    EXPECT_EQ(g_heard, (Heard{"Play down", "Play up", "Play click"}));
}

TEST_F(UIEvents, ClickVersusDrag) {
    Button("Box", 0, 0);
    // A small wobble is still a click.
    Input::FingerDown(0, Px(0, 0));
    // 3 pixels stay below the distance at which a drag starts; the 6 pixels further down are
    // beyond it.
    Input::FingerMove(0, Px(0, 0) + Vec2{3, 0});
    Input::FingerUp(0, Px(0, 0) + Vec2{3, 0});
    EXPECT_EQ(g_heard, (Heard{"Box down", "Box up", "Box click"}));

    // Moving further drags, with the movement of each move, and is no click.
    g_heard.clear();
    Input::FingerDown(0, Px(0, 0));
    Input::FingerMove(0, Px(0, 0) + Vec2{6, 0});
    Input::FingerMove(0, Px(0, 0) + Vec2{16, -2});
    Input::FingerUp(0, Px(0, 0) + Vec2{16, -2});
    // Each drag carries the step since the last move, not the distance from the press: (16, -2) -
    // (6, 0) = (10, -2). The release at the same spot adds no drag.
    EXPECT_EQ(g_heard, (Heard{"Box down", "Box drag 6,0", "Box drag 10,-2", "Box up"}));
}

TEST_F(UIEvents, ReleaseOffTheObjectStillReleasesItButDoesNotClick) {
    Button("Left", -3, 0);
    Button("Right", 3, 0);
    Input::FingerDown(1, Px(-3, 0));
    Input::FingerMove(1, Px(3, 0));
    Input::FingerUp(1, Px(3, 0));
    // Stops the test here on a short list, since front() and back() need an element. Drags may lie
    // between the two, so only the ends are compared.
    ASSERT_GE(g_heard.size(), 2u);
    EXPECT_EQ(g_heard.front(), "Left down");
    EXPECT_EQ(g_heard.back(), "Left up") << "the release goes to the object that was pressed";
    for (auto& h : g_heard) EXPECT_EQ(h.find("Right"), std::string::npos) << h;
    for (auto& h : g_heard) EXPECT_EQ(h.find("click"), std::string::npos) << h;
}

TEST_F(UIEvents, Coming_backOverTheObjectAfterMovingFarIsNoClick) {
    Button("Box", 0, 0);
    Input::FingerDown(2, Px(0, 0));
    // The button reaches 51.2 pixels from its centre, so the finger is still over it at 45. It is
    // the distance that rules out the click, not leaving the object.
    Input::FingerMove(2, Px(0, 0) + Vec2{45, 0});  // past the touch click threshold
    Input::FingerMove(2, Px(0, 0));
    // Released where it was pressed: comparing the two end points alone would call this a click,
    // so having moved too far must be remembered.
    Input::FingerUp(2, Px(0, 0));
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), "Box click"), 0);
    EXPECT_EQ(g_heard.back(), "Box up");
}

TEST_F(UIEvents, TheTopmostColliderTakesTheTouch) {
    GameObject* back = Button("Back", 0, 0);
    GameObject* front = Button("Front", 0.5f, 0);
    // World x = 0.2 lies in both buttons: Back covers -1 to 1 and Front -0.5 to 1.5.
    Input::FingerDown(0, Px(0.2f, 0));
    Input::FingerUp(0, Px(0.2f, 0));
    EXPECT_EQ(g_heard.front(), "Front down") << "made later, so on top";

    // A sprite's sorting order puts the other one on top.
    back->AddComponent<SpriteRenderer>()->SetSortingOrder(2);
    front->AddComponent<SpriteRenderer>()->SetSortingOrder(1);
    g_heard.clear();
    Input::FingerDown(0, Px(0.2f, 0));
    Input::FingerUp(0, Px(0.2f, 0));
    EXPECT_EQ(g_heard.front(), "Back down");

    // Raycast gives the same answer as the touch, without sending an event.
    GameObject* under = UICamera::Raycast(Px(0.2f, 0));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->name(), "Back");
    EXPECT_EQ(UICamera::Raycast(Px(6, 6)), nullptr);
}

TEST_F(UIEvents, CamerasDrawnLaterAreAskedFirst) {
    // A UI camera drawn over the world camera sees the world 100 units away.
    GameObject* uiCam = GameObject::Create("UI Camera");
    // The screen centre now means world x = 0 to the main camera and x = 100 to this one, so a
    // single tap can hit a button of either.
    uiCam->transform().SetLocalPosition({100, 0, 0});
    auto* c = uiCam->AddComponent<Camera>();
    c->SetDepth(1);
    // Sees layer 5 alone, the layer the panel's renderer is put on below.
    c->SetCullingMask(1u << 5);
    uiCam->AddComponent<UICamera>();

    GameObject* world = Button("World", 0, 0);
    world->AddComponent<SpriteRenderer>();  // layer 0: the world camera's
    GameObject* panel = Button("Panel", 100, 0);
    panel->AddComponent<SpriteRenderer>()->SetLayer(5);

    Input::FingerDown(0, Px(0, 0));
    Input::FingerUp(0, Px(0, 0));
    EXPECT_EQ(g_heard.front(), "Panel down") << "the UI camera is on top";

    GameObject* hidden = Button("Hidden", 100, 0);  // no renderer: layer 0, not the UI camera's
    // With the panel inactive, "Hidden" is the one collider left under the tap for the UI camera,
    // and its layer is not in the mask.
    panel->SetActive(false);
    g_heard.clear();
    Input::FingerDown(0, Px(0, 0));
    Input::FingerUp(0, Px(0, 0));
    EXPECT_EQ(g_heard.front(), "World down") << "nothing of the UI there: the world camera's turn";
    (void)hidden;
}

TEST_F(UIEvents, EventHandlingCanBeSwitchedOff) {
    Button("Play", 0, 0);
    Input::FingerDown(0, Px(0, 0));
    ui->SetEnabled(false);  // switched off with a touch in hand: it still lets go, no click
    // The press was already delivered, so the button must still hear the release; otherwise it
    // would stay pressed.
    Input::FingerUp(0, Px(0, 0));
    EXPECT_EQ(g_heard, (Heard{"Play down", "Play up"}));
    g_heard.clear();
    // A touch that begins while the camera is disabled reaches nobody.
    Input::FingerDown(0, Px(0, 0));
    Input::FingerUp(0, Px(0, 0));
    EXPECT_TRUE(g_heard.empty());
    ui->SetEnabled(true);
    Input::FingerDown(0, Px(0, 0));
    EXPECT_EQ(g_heard, (Heard{"Play down"}));
}

TEST_F(UIEvents, TheCurrentEventNamesCameraTouchAndPosition) {
    GameObject* b = Button("Play", 0, 0);
    UICamera* seenCam = nullptr;
    // Starts at an id no finger here has, so a press that went unheard would show.
    int seenId = -1;
    Vec2 seenPos;
    auto keep4 = UIEventListener::Get(*b).onPress().SubscribeGlobal([&](GameObject&, bool) {
        seenCam = UICamera::current();
        seenId = UICamera::currentTouchId();
        seenPos = UICamera::currentTouchPosition();
    });
    // 18 pixels right of the centre and 6 below it, well inside the button.
    Input::FingerDown(3, {530, 390});
    EXPECT_EQ(seenCam, ui);
    EXPECT_EQ(seenId, 3);
    EXPECT_EQ(seenPos, (Vec2{530, 390}));
    EXPECT_EQ(UICamera::current(), nullptr) << "only while an event is delivered";
}

TEST_F(UIEvents, HandlerComponentsAndListenersBothHear) {
    GameObject* b = Button("Home", 0, 0);
    b->AddComponent<PressHandler>();
    Input::FingerDown(0, Px(0, 0));
    Input::FingerUp(0, Px(0, 0));
    // Within each event the handler component comes before the listener, and an event reaches both
    // before the next one is sent.
    EXPECT_EQ(g_heard, (Heard{"Home handler down", "Home down", "Home handler up", "Home up", "Home handler click",
                              "Home click"}));
}

TEST_F(UIEvents, ListenersAddedWhileDeliveringWaitForTheNextEvent) {
    GameObject* b = Button("Play", 0, 0);
    int late = 0;
    auto keep5 = UIEventListener::Get(*b).onPress().SubscribeGlobal([&](GameObject& go, bool) {
        // Runs on the press and again on the release, as onPress reports both. The subscriber
        // added on the press counts the release, and the one added on the release hears nothing
        // more, so late ends at 1.
        subs.push_back(UIEventListener::Get(go).onPress().SubscribeGlobal([&](GameObject&, bool) { ++late; }));
    });
    Input::FingerDown(0, Px(0, 0));
    EXPECT_EQ(late, 0);
    Input::FingerUp(0, Px(0, 0));
    EXPECT_EQ(late, 1);
}

TEST_F(UIEvents, DestroyingThePressedObjectInsideItsPressIsSafe) {
    GameObject* b = Button("Once", 0, 0);
    Ref<GameObject> ref(b);
    auto keep7 = UIEventListener::Get(*b).onPress().SubscribeGlobal([](GameObject& go, bool down) {
        // The button's own listener subscribed first, so "Once down" is written before the object
        // goes.
        if (down) GameObject::DestroyImmediate(&go);
    });
    Input::FingerDown(0, Px(0, 0));
    EXPECT_FALSE(ref);
    // The finger still holds a press on an object that no longer exists; the release must find
    // nobody and add no entry.
    Input::FingerUp(0, Px(0, 0));
    EXPECT_EQ(g_heard, (Heard{"Once down"}));

    // A camera switched off and destroyed from a handler leaves the list after the event.
    GameObject* c = Button("Closer", 0, 0);
    // Destroys the camera that is delivering this very click. From then on the fixture's
    // cameraObject, cam and ui must not be used.
    auto keep8 = UIEventListener::Get(*c).onClick().SubscribeGlobal([this](GameObject&) { GameObject::DestroyImmediate(cameraObject); });
    Input::FingerDown(0, Px(0, 0));
    Input::FingerUp(0, Px(0, 0));
    EXPECT_TRUE(UICamera::eventCameras().empty());
}

}  // namespace
