// Skeleton files: what each field means once read, looks that extend a skeleton, curves,
// and the error line a broken file gets.
#include <string>

#include <gtest/gtest.h>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Curve.h"
#include "engine/skeleton/SkeletonCache.h"
#include "engine/skeleton/SkeletonJson.h"
#include "skeleton_fixture.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Parses a text as skeleton "t" from "t.json", which is why expected errors begin with "t.json: "
// and why a file that extends "t" extends itself. A text that extends another skeleton needs a
// base loader passed in.
ParseResult Parse(const std::string& text, const BaseLoader& base = {}) { return ParseSkeleton(text, "t", "t.json", base); }

// Starting at 0 and ending at 1 is what lets an animation meet its keys exactly, whichever curve
// lies between them. In between a curve may leave that range, as backOut does.
TEST(SkeletonCurve, NamedEasingsAndBeziersRunFromZeroToOne) {
    for (const char* name : {"linear", "easeIn", "easeOut", "easeInOut", "cubicInOut", "sineInOut", "backOut", "bounceOut", "elasticOut"}) {
        auto c = CurveByName(name);
        ASSERT_TRUE(c) << name;
        EXPECT_NEAR(c->Apply(0), 0, 1e-5) << name;
        EXPECT_NEAR(c->Apply(1), 1, 1e-5) << name;
    }
    // An unknown name gives an empty result rather than a fallback curve.
    EXPECT_FALSE(CurveByName("wobbly"));
    EXPECT_LT(CurveByName("easeIn")->Apply(0.5f), 0.5f);
    EXPECT_GT(CurveByName("easeOut")->Apply(0.5f), 0.5f);
    EXPECT_GT(CurveByName("backOut")->Apply(0.7f), 1.0f);  // overshoots, for bouncy landings
    // A stepped curve holds the first key's value up to the next key, so it is still 0 at 99
    // percent of the way.
    EXPECT_FLOAT_EQ(Curve::Stepped().Apply(0.99f), 0.0f);
    // A symmetric ease-in-out bezier passes through the middle, and a straight one is linear.
    EXPECT_NEAR(Curve::Bezier(0.42f, 0, 0.58f, 1).Apply(0.5f), 0.5f, 1e-4);
    EXPECT_NEAR(Curve::Bezier(0.25f, 0.25f, 0.75f, 0.75f).Apply(0.3f), 0.3f, 1e-4);
    // The arguments are the two inner control points, x1, y1, x2, y2, between the fixed ends (0,
    // 0) and (1, 1). With the first on the x axis and the second at the end, the curve starts
    // slowly and lies below the diagonal.
    EXPECT_LT(Curve::Bezier(0.42f, 0, 1, 1).Apply(0.25f), 0.25f);
}

// Checks the parsed data directly, without sprites or the cache. Bones and slots are addressed by
// their place in the file: root, body and arm are 0, 1 and 2, so the arm's parent is 1.
TEST(SkeletonFile, FieldsAreRead) {
    auto r = Parse(skeleton_test::kToy);
    ASSERT_TRUE(r.data) << r.error;
    const SkeletonData& d = *r.data;
    EXPECT_EQ(d.kind, "toy");
    ASSERT_EQ(d.bones.size(), 3u);
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(d.bones[2].x, 0.5f);
    ASSERT_EQ(d.slots.size(), 2u);
    EXPECT_NEAR(d.slots[0].color.g, 128 / 255.0f, 1e-5);
    EXPECT_EQ(d.slots[1].attachment, "arm");
    // The middle argument is the slot's index. "arm_up" is not what the slot shows at first, but a
    // skin gives it to the slot, so it can be found and an animation can switch to it.
    ASSERT_NE(d.FindAttachment(0, 1, "arm_up"), nullptr);
    EXPECT_EQ(d.FindAttachment(0, 1, "arm_up")->sprite, "test/arm_up");
    EXPECT_FLOAT_EQ(d.FindAnimation("wave")->duration, 1.0f);  // the last key
    EXPECT_FLOAT_EQ(d.FindAnimation("blink")->duration, 1.0f);
    const Animation& wave = *d.FindAnimation("wave");
    ASSERT_EQ(wave.events.size(), 2u);
    EXPECT_EQ(wave.events[0].stringValue, "left");   // the event's own default
    EXPECT_EQ(wave.events[1].stringValue, "right");  // the key's text
    EXPECT_FLOAT_EQ(d.defaultMix, 0.0f);
}

// Keys may be short arrays or objects, and a timeline may be a bare list or an object with a
// default curve and its keys. "angle" and "value" mean the same for a rotation, and a scale key
// with a single "value" sets both axes.
TEST(SkeletonFile, ObjectKeysAndTimelineDefaultsMeanTheSameAsShortKeys) {
    auto r = Parse(R"({
      "bones": [{"name": "root"}, {"name": "b", "parent": "root", "rotation": 10, "scale": [2, 1]}],
      "animations": {"a": {"bones": {"b": {
          "rotate": {"curve": "easeIn", "keys": [{"time": 0, "angle": 0}, {"time": 1, "angle": 40, "curve": "linear"}, {"time": 2, "value": 0}]},
          "scale": [{"time": 0, "value": 1}, {"time": 1, "x": 2, "y": 3}],
          "translate": [[0, 1, 2]]}}}}})");
    ASSERT_TRUE(r.data) << r.error;
    Pose pose(r.data);
    const Animation& a = *r.data->FindAnimation("a");
    pose.SetToSetupPose();
    // Half way to the second key, ease-in gives 0.5² = 0.25, so the rotation is 10 + 40 × 0.25 =
    // 20. The scale keys are at 1.5 and 2 there, and times the setup scale of 2 and 1 that makes 3
    // and 2.
    ApplyAnimation(a, 0.5f, pose);
    EXPECT_NEAR(pose.bones[1].rotation, 10 + 40 * 0.25f, 1e-4);  // ease-in from the timeline's default
    EXPECT_NEAR(pose.bones[1].scaleX, 2 * 1.5f, 1e-4);            // multiplies the setup scale
    EXPECT_NEAR(pose.bones[1].scaleY, 1 * 2.0f, 1e-4);
    EXPECT_NEAR(pose.bones[1].x, 1.0f, 1e-5);  // a single key holds for the whole animation
    EXPECT_NEAR(pose.bones[1].y, 2.0f, 1e-5);
    // Applied on top of the last result without going back to the setup pose. The rotation is
    // worked out from the setup angle each time, 10 + 20 = 30; adding to the previous 20 would
    // give 40.
    ApplyAnimation(a, 1.5f, pose);
    EXPECT_NEAR(pose.bones[1].rotation, 10 + 20, 1e-4);  // the second key's own curve: linear
}

// Attachments switch at their keys and hold in between, while the body's alpha falls steadily: the
// expected value is 1 minus the time in each case.
TEST(SkeletonFile, SlotTimelinesSwitchAttachmentsFadeAndReorder) {
    auto r = Parse(skeleton_test::kToy);
    ASSERT_TRUE(r.data) << r.error;
    Pose pose(r.data);
    const Animation& blink = *r.data->FindAnimation("blink");
    struct Case {
        float time;
        const char* arm;  // attachment name, nullptr: nothing
        float bodyAlpha;
    };
    for (const Case& c : {Case{0.2f, "arm", 0.8f}, Case{0.4f, "arm_up", 0.6f}, Case{0.7f, nullptr, 0.3f}, Case{0.9f, "arm", 0.1f}}) {
        // Each sample starts from the setup pose, so no case can pass on what the one before it
        // left behind.
        pose.SetToSetupPose();
        ApplyAnimation(blink, c.time, pose);
        // At 0.7 s the slot shows nothing and its attachment is null, so the name may be read in
        // the other cases only.
        if (c.arm) {
            ASSERT_NE(pose.slots[1].attachment, nullptr) << c.time;
            EXPECT_EQ(pose.slots[1].attachment->name, c.arm) << c.time;
        } else {
            EXPECT_EQ(pose.slots[1].attachment, nullptr) << c.time;
        }
        EXPECT_NEAR(pose.slots[0].color.a, c.bodyAlpha, 1e-5) << c.time;
        EXPECT_NEAR(pose.slots[0].color.g, 128 / 255.0f, 1e-5) << "alpha leaves the colour alone";
    }
    // The draw order is a list of slot indices. It does not blend: at 0.2 s it is still the setup
    // order, and at 0.6 s the swapped one.
    const Animation& swap = *r.data->FindAnimation("swap");
    pose.SetToSetupPose();
    ApplyAnimation(swap, 0.2f, pose);
    EXPECT_EQ(pose.drawOrder, (std::vector<int>{0, 1}));
    ApplyAnimation(swap, 0.6f, pose);
    EXPECT_EQ(pose.drawOrder, (std::vector<int>{1, 0}));
}

// The listed slots share out the places they already hold, in the order listed. Slots b and d hold
// places 1 and 3, so the list d, b puts d (index 3) at place 1 and b (index 1) at place 3, while a
// and c stay put.
TEST(SkeletonFile, APartialDrawOrderSwapsOnlyTheListedSlots) {
    auto r = Parse(R"({"bones": [{"name": "root"}],
      "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"}, {"name": "d", "bone": "root"}],
      "animations": {"x": {"drawOrder": [{"time": 0, "order": ["d", "b"]}, {"time": 1}]}}})");
    ASSERT_TRUE(r.data) << r.error;
    Pose pose(r.data);
    ApplyAnimation(*r.data->FindAnimation("x"), 0.5f, pose);
    EXPECT_EQ(pose.drawOrder, (std::vector<int>{0, 3, 2, 1}));  // b and d trade places
    pose.SetToSetupPose();
    ApplyAnimation(*r.data->FindAnimation("x"), 1.0f, pose);
    EXPECT_EQ(pose.drawOrder, (std::vector<int>{0, 1, 2, 3}));  // a key without order: setup order
}

// The root's 90 degree turn sends the child's x of 2 straight up to (0, 2). A bone's scale acts on
// its children and not on its own position: the tip's 2 units shrink to 1 and end at y = 3. The
// rotation is passed down to the tip unchanged.
TEST(SkeletonFile, WorldTransformsComposeThroughTheHierarchy) {
    auto r = Parse(R"({"bones": [{"name": "root", "rotation": 90}, {"name": "child", "parent": "root", "x": 2, "scale": 0.5},
                                 {"name": "tip", "parent": "child", "x": 2}]})");
    ASSERT_TRUE(r.data) << r.error;
    Pose pose(r.data);
    pose.UpdateWorld();
    EXPECT_NEAR(pose.world[1].x, 0, 1e-5);
    EXPECT_NEAR(pose.world[1].y, 2, 1e-5);
    EXPECT_NEAR(pose.world[2].x, 0, 1e-5);
    EXPECT_NEAR(pose.world[2].y, 3, 1e-5);  // 2 units along a half-scaled child
    EXPECT_NEAR(pose.world[2].RotationDegrees(), 90, 1e-4);
}

// A look is a copy of its base with some fields replaced. In a look, bones and slots are objects
// keyed by name, since they change existing ones, where a full skeleton lists them in arrays.
TEST(SkeletonFile, ALookChangesPicturesAndSetupButKeepsTheAnimations) {
    auto base = Parse(skeleton_test::kToy);
    ASSERT_TRUE(base.data) << base.error;
    // Stands in for the folder of skeletons. A loader returns the data, or null with the reason in
    // why, which the parser can put into its error.
    BaseLoader loader = [&](const std::string& name, std::string& why) -> SkeletonDataPtr {
        if (name == "toy") return base.data;
        why = "unknown";
        return nullptr;
    };
    auto look = Parse(R"({"extends": "toy",
        "bones": {"arm": {"x": 0.75}},
        "slots": {"body": {"color": "#ffffff"}, "arm": {"attachment": "claw"}},
        "skin": {"arm": {"claw": {"sprite": "test/claw", "rotation": 15}}, "body": {"body": {"sprite": "test/big_body"}}}})",
                      loader);
    ASSERT_TRUE(look.data) << look.error;
    const SkeletonData& d = *look.data;
    // The look has its own name but keeps the base's kind, so code that asks for the kind sees a
    // toy in both.
    EXPECT_EQ(d.name, "t");
    EXPECT_EQ(d.kind, "toy");
    EXPECT_FLOAT_EQ(d.bones[2].x, 0.75f);
    EXPECT_FLOAT_EQ(d.bones[1].y, 1.0f);  // untouched bones keep the base's setup
    // "claw" is valid as the arm's attachment because the look's own "skin" block adds it. That
    // block is merged into the base's skin, so "arm_up" can still be found.
    EXPECT_EQ(d.slots[1].attachment, "claw");
    EXPECT_EQ(d.FindAttachment(0, 0, "body")->sprite, "test/big_body");
    EXPECT_EQ(d.FindAttachment(0, 1, "arm_up")->sprite, "test/arm_up");
    EXPECT_EQ(d.animations.size(), base.data->animations.size());
    EXPECT_EQ(d.FindAnimation("wave")->events.size(), 2u);
    EXPECT_EQ(base.data->FindAttachment(0, 0, "body")->sprite, "test/body") << "the base is not changed";
}

// The red skin gives a picture for slot a only. Slot b finds no entry there and takes the default
// skin's, so a skin needs to list just what differs.
TEST(SkeletonFile, SkinsFallBackToTheDefaultSkin) {
    auto r = Parse(R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root", "attachment": "p"}, {"name": "b", "bone": "root", "attachment": "q"}],
      "skins": {"default": {"a": {"p": {"sprite": "x/p"}}, "b": {"q": {"sprite": "x/q"}}}, "red": {"a": {"p": {"sprite": "red/p"}}}}})");
    ASSERT_TRUE(r.data) << r.error;
    Pose pose(r.data);
    pose.SetSkin(r.data->FindSkin("red"));
    EXPECT_EQ(pose.slots[0].attachment->sprite, "red/p");
    EXPECT_EQ(pose.slots[1].attachment->sprite, "x/q");
}

// Each broken file names the file and the field.
struct BrokenCase {
    // Also ends the test's name, so it must be unique and made of letters, digits and underscores.
    const char* name;
    const char* text;
    const char* expected;  // part of the error after "t.json: "
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Needs no assets or cache, as each case is parsed from text in memory.
class SkeletonBrokenFile : public ::testing::TestWithParam<BrokenCase> {};

// A broken file must give no data at all, not a half-read skeleton. The file name has to stand at
// the very start of the error, while the expected text may appear anywhere after it.
TEST_P(SkeletonBrokenFile, GivesOneErrorNamingTheField) {
    const BrokenCase& c = GetParam();
    // Refuses every base. Its reason must come back in the error of the case that extends
    // "machine".
    BaseLoader none = [](const std::string&, std::string& why) -> SkeletonDataPtr {
        why = "no such skeleton";
        return nullptr;
    };
    auto r = Parse(c.text, none);
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error.rfind("t.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
}

// Has no braces around it, so a case can put it between "{" and more fields; neighbouring string
// literals join into one JSON text. It declares the bones root and arm.
#define BONES R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])"
// Goes after BONES, because its slot sits on the bone "arm". The default skin gives that slot the
// attachment "a" and no other, so a key naming "b" must fail.
#define SLOTS R"("slots": [{"name": "arm", "bone": "arm", "attachment": "a"}], "skins": {"default": {"arm": {"a": {"sprite": "x/a"}}}})"

// Paths use an index for arrays and a name for objects: rotate[1][0] is the time of the second
// key. A bezier's x values must lie in 0 to 1, so 2 is refused. The number 1e999 does not fit a
// double and fails as JSON, while 1e39 does fit one but exceeds a float's limit of about 3.4e38,
// so it gets an error for its field. The deeply nested text never closes its brackets, yet the
// error must be about depth, so the depth has to be checked before the end of the text is reached.
INSTANTIATE_TEST_SUITE_P(
    Skeleton, SkeletonBrokenFile,
    ::testing::Values(
        BrokenCase{"not_json", R"({"bones": [)", "not valid JSON"},
        BrokenCase{"no_bones", R"({"slots": []})", "bones: a skeleton needs its bones"},
        BrokenCase{"unknown_parent", R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "body"}]})", "bones[1].parent: no bone \"body\""},
        BrokenCase{"bone_without_name", R"({"bones": [{"x": 1}]})", "bones[0].name"},
        BrokenCase{"twice_the_same_bone", R"({"bones": [{"name": "root"}, {"name": "root"}]})", "bones[1].name: a second bone"},
        BrokenCase{"typo_in_a_field", R"({"bones": [{"name": "root", "rotaton": 5}]})", "bones[0].rotaton: unknown field"},
        BrokenCase{"slot_on_unknown_bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})", "slots[0].bone"},
        BrokenCase{"wrong_colour", "{" BONES R"(, "slots": [{"name": "s", "bone": "arm", "color": "red"}]})", "slots[0].color: expected a colour"},
        BrokenCase{"sorting_offset_not_whole", "{" BONES R"(, "slots": [{"name": "s", "bone": "arm", "sortingOffset": 1.5}]})",
                   "slots[0].sortingOffset: expected a whole number"},
        BrokenCase{"attachment_in_no_skin", "{" BONES R"(, "slots": [{"name": "arm", "bone": "arm", "attachment": "paw"}]})",
                   "slots.arm.attachment: no skin gives slot \"arm\" an attachment named \"paw\""},
        BrokenCase{"attachment_without_sprite", "{" BONES R"(, "slots": [{"name": "arm", "bone": "arm"}], "skins": {"default": {"arm": {"a": {"x": 1}}}}})",
                   "skins.default.arm.a.sprite"},
        BrokenCase{"sprite_path_climbs_out", "{" BONES R"(, "slots": [{"name": "arm", "bone": "arm"}], "skins": {"default": {"arm": {"a": {"sprite": "../x"}}}}})",
                   "skins.default.arm.a.sprite: expected a plain path"},
        BrokenCase{"key_time_not_a_number", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"rotate": [[0, 0], ["soon", 5]]}}}}})",
                   "animations.wave.bones.arm.rotate[1][0]: expected a number"},
        BrokenCase{"keys_out_of_order", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"rotate": [[1, 0], [0.5, 5]]}}}}})",
                   "animations.wave.bones.arm.rotate[1]: keys must be in time order"},
        BrokenCase{"unknown_curve", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"rotate": [[0, 0, "wobbly"], [1, 5]]}}}}})",
                   "animations.wave.bones.arm.rotate[0][2]: unknown curve \"wobbly\""},
        BrokenCase{"bezier_x_outside", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"translate": [{"time": 0, "curve": [2, 0, 1, 1]}]}}}}})",
                   "animations.wave.bones.arm.translate[0].curve"},
        BrokenCase{"animation_of_unknown_bone", "{" BONES R"(, "animations": {"wave": {"bones": {"leg": {"rotate": [[0, 0]]}}}}})",
                   "animations.wave.bones.leg: no bone named \"leg\""},
        BrokenCase{"unknown_timeline", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"spin": [[0, 0]]}}}}})",
                   "animations.wave.bones.arm.spin: unknown field"},
        BrokenCase{"empty_timeline", "{" BONES R"(, "animations": {"wave": {"bones": {"arm": {"rotate": []}}}}})",
                   "animations.wave.bones.arm.rotate: a timeline needs at least one key"},
        BrokenCase{"undeclared_event", "{" BONES R"(, "animations": {"shoot": {"events": [[0.2, "atack_1"]]}}})",
                   "animations.shoot.events[0]: no event named \"atack_1\""},
        BrokenCase{"attachment_key_unknown", "{" BONES ", " SLOTS R"(, "animations": {"blink": {"slots": {"arm": {"attachment": [[0, "b"]]}}}}})",
                   "animations.blink.slots.arm.attachment[0]: no skin gives slot \"arm\" an attachment named \"b\""},
        BrokenCase{"duration_before_last_key", "{" BONES R"(, "animations": {"wave": {"duration": 0.5, "bones": {"arm": {"rotate": [[0, 0], [1, 5]]}}}}})",
                   "animations.wave.duration"},
        BrokenCase{"draw_order_unknown_slot", "{" BONES ", " SLOTS R"(, "animations": {"x": {"drawOrder": [{"time": 0, "order": ["leg"]}]}}})",
                   "animations.x.drawOrder[0].order[0]: no slot named \"leg\""},
        BrokenCase{"mix_of_unknown_animation", "{" BONES R"(, "mix": {"pairs": [{"from": "a", "to": "b", "duration": 0.1}]}})",
                   "mix.pairs[0].from: no animation named \"a\""},
        BrokenCase{"look_of_a_missing_skeleton", R"({"extends": "machine"})", "extends: cannot use skeleton \"machine\": no such skeleton"},
        BrokenCase{"look_extends_itself", R"({"extends": "t"})", "extends: a look cannot extend itself"},
        BrokenCase{"number_beyond_a_double", R"({"bones": [{"name": "root", "x": 1e999}]})", "not valid JSON at line 1"},
        BrokenCase{"number_beyond_a_float", R"({"bones": [{"name": "root", "x": 1e39}]})", "bones[0].x: the number is too large"},
        BrokenCase{"bone_name_a_number", R"({"bones": [{"name": 5}]})", "bones[0].name: expected a text, found a number"},
        BrokenCase{"nested_too_deep", R"({"bones": [{"name": "root", "x": )" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                   "nest deeper than"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

// A look may change only bones its base has, so a misspelt name is an error and does not add a new
// bone. The loader here returns the toy whatever name is asked for.
TEST(SkeletonFile, ALookOfAnUnknownBoneIsNamed) {
    auto base = Parse(skeleton_test::kToy);
    ASSERT_TRUE(base.data) << base.error;
    auto r = Parse(R"({"extends": "toy", "bones": {"leg": {"x": 1}}})", [&](const std::string&, std::string&) { return base.data; });
    EXPECT_FALSE(r.data);
    EXPECT_NE(r.error.find("t.json: bones.leg: the skeleton this look extends has no bone \"leg\""), std::string::npos) << r.error;
}

// For tests that go through real files and the cache: looks found by name in the folder, and
// sprites that give attachments their size. No runtime or object is needed.
class SkeletonFiles : public ::testing::Test {
protected:
    // The cache is shared by the whole program and is emptied before and after each test, or a
    // test could get a skeleton loaded from another test's files.
    void SetUp() override {
        SkeletonCache::Clear();
        skeleton_test::WriteSprites(assets);
        assets.Resource("Animations/toy", skeleton_test::kToy);
        ASSERT_TRUE(assets.Mount());
    }
    void TearDown() override { SkeletonCache::Clear(); }
    testing_support::TempAssets assets;
};

TEST_F(SkeletonFiles, AttachmentsTakeSizeAndPivotFromTheirSprites) {
    auto d = SkeletonCache::Load("toy");
    ASSERT_TRUE(d);
    // The toy gives no size for the body, so it comes from the sprite: 1 by 2 units with the pivot
    // at the bottom middle. The sized flag tells that a sprite was found.
    const Attachment* body = d->FindAttachment(0, 0, "body");
    EXPECT_TRUE(body->sized);
    EXPECT_FLOAT_EQ(body->width, 1.0f);
    EXPECT_FLOAT_EQ(body->height, 2.0f);
    EXPECT_FLOAT_EQ(body->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(body->pivot.y, 0.0f);
    // Compares pointers, not contents: the short name and the name with its folder must lead to
    // the same cached skeleton.
    EXPECT_EQ(SkeletonCache::Load("Animations/toy"), d) << "loaded once and shared";
}

// The blue look changes one colour, yet its inherited body must still get its size from the
// sprite. The other two files extend each other, so loading either would never end unless the
// loader noticed a name it is already loading.
TEST_F(SkeletonFiles, LooksAreResolvedFromTheFolderAndCirclesAreCaught) {
    assets.Resource("Animations/toy_blue", R"({"extends": "toy", "slots": {"body": {"color": "#8080ff"}}})");
    assets.Resource("Animations/loop_a", R"({"extends": "loop_b"})");
    assets.Resource("Animations/loop_b", R"({"extends": "loop_a"})");
    auto blue = SkeletonCache::Load("toy_blue");
    ASSERT_TRUE(blue);
    EXPECT_NEAR(blue->slots[0].color.b, 1.0f, 1e-5);
    EXPECT_TRUE(blue->FindAttachment(0, 0, "body")->sized);
    std::string error;
    // This overload hands the message back to the caller, which lets the test read it without
    // capturing the log.
    EXPECT_FALSE(SkeletonCache::Load("loop_a", error));
    EXPECT_NE(error.find("in a circle"), std::string::npos) << error;
}

TEST_F(SkeletonFiles, AMissingSpriteIsReportedAndThePartIsNotDrawn) {
    // Replaces the picture of the arm's starting attachment with a sprite that was never written.
    // The look says "skin", but the error path names the skin it is merged into, "skins.default".
    assets.Resource("Animations/toy_claw", R"({"extends": "toy", "skin": {"arm": {"arm": {"sprite": "test/claw"}}}})");
    testing_support::LogCapture log;
    auto d = SkeletonCache::Load("toy_claw");
    ASSERT_TRUE(d) << "the skeleton still works";
    EXPECT_TRUE(log.Contains("toy_claw.json: skins.default.arm.arm.sprite: no sprite \"Textures/test/claw\"")) << log.Errors();
    Pose pose(d);
    std::vector<Quad> quads;
    // A part without its sprite is left out and is not drawn empty. Of the toy's two parts only
    // the body remains, and its quad still carries slot index 0.
    pose.BuildQuads(quads, Color::White());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].slot, 0);
}

}  // namespace
