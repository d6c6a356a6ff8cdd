#pragma once
// One pillar of the island chart or one point of the free-battle line: it grows to its
// accuracy whenever it comes into view and shrinks back to nothing when it leaves it, so a
// grown-up always sees the figures rise. A pillar also opens its island's window when pressed
// and carries the "played since you last looked" marker.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class DigitalValue;
class PillarWindow;
class ReportManage;

enum class DisplayStyle : std::int32_t { Pillar = 0, Point = 1 };

class AccuracyDisplay : public engine::Component {
    ENGINE_COMPONENT(AccuracyDisplay)

public:
    // Full height of the line chart, in the chart's units: a point of 100 % stands this high.
    static constexpr float kPointHeight = 4.6f;
    static constexpr float kGrowSeconds = 0.8f;

    DisplayStyle displayStyle = DisplayStyle::Pillar;
    engine::Ref<engine::GameObject> tweenObject;  // what grows: the pillar's body or the point
    engine::Ref<DigitalValue> accuracyValue;
    float accuracyNumber = 0;  // percentage × 0.01
    engine::Ref<engine::GameObject> textObject;  // accuracyValue's object, shown or hidden
    engine::Ref<engine::GameObject> pillarObject;
    int theme = 0;
    engine::Ref<engine::GameObject> pillarWindow;
    engine::Ref<engine::GameObject> flagPoint;
    engine::Ref<ReportManage> reportManage;
    bool canPress = true;

    void Read(engine::Fields& f) override;
    void Start() override;

    void SetAccuracyNumber(int p);
    void AccuracyShow(bool show);
    void WindowHide();

private:
    void Grow();
    void Shrink();
    void OnPress(bool down);
    engine::Subscription visibleSub_, invisibleSub_, pressSub_;
};

}  // namespace game
