#pragma once
// The report ("report"): for a grown-up, how well the child answers. One pillar per island
// (pressing one opens the island's window with each battle level's accuracy and a grade), and
// the line of the last 20 free battles with the totals of all of them and a switch that shows
// the number at every point. The scene only reads the statistics, and clears the islands'
// "played since you last looked" marks.
//
// Behind the parent gate, the save button writes the whole report as a picture and as a table
// (ReportSheet) and tells where in a small notice.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/app/SceneController.h"

namespace engine {
class LineRenderer;
class TextRenderer;
}  // namespace engine

namespace game {

class AccuracyDisplay;
class ReportSheet;

class ReportManage : public engine::Component, public SceneController<ReportManage> {
    ENGINE_COMPONENT(ReportManage)

public:
    engine::Ref<engine::GameObject> backButton;
    std::vector<engine::Ref<AccuracyDisplay>> pillarAccuracyDisplay;  // island 1 first
    bool canClickPillar = true;
    engine::Ref<AccuracyDisplay> nowAccuracyDisplay;
    engine::Ref<engine::GameObject> pointLineTran;
    engine::Ref<engine::TextRenderer> allTopicText, rightTopicText, allPKAccuracyText;
    int allTopicCount = 0, rightTopicCount = 0, allPKAccuracy = 0;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::GameObject> pointAccuracyButton;
    bool isOpenAccuracy = false;
    std::vector<engine::Ref<AccuracyDisplay>> pointAccuracyDisplay;  // at least 20
    std::vector<engine::Ref<AccuracyDisplay>> accuracyDisplayList;  // the points in use
    std::vector<engine::Vec3> linePoints;

    engine::Ref<engine::GameObject> saveButton;
    engine::Ref<ReportSheet> reportSheet;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void PillarBeClick(AccuracyDisplay& pillar);
    // The switch: shows or hides the number at every point in use.
    void PointAccuracySwitch();

private:
    void OnBack();
    void OnSave();
    engine::Subscription backSub_, switchSub_, saveSub_;
};

}  // namespace game
