/*
 * Runs the report scene: fills the pillars, totals and line chart once, then answers the buttons.
 * Start reads all figures in one go through ReportFigures and hands them to the AccuracyDisplay
 * objects. LateUpdate then redraws the chart's line from where the points are, so the line follows
 * them as they move. Saving goes through ParentGate to ReportSheet, and leaving goes through
 * MgrLevel.
 */
#include "game/report/ReportManage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ParentGate.h"
#include "game/report/AccuracyDisplay.h"
#include "game/report/ReportFigures.h"
#include "game/report/ReportSheet.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ReportManage);

void ReportManage::Read(engine::Fields& f) {
    f.Ref("backButton", backButton);
    f.Ref("pillarAccuracyDisplay", pillarAccuracyDisplay);
    f.Ref("pointLineTran", pointLineTran);
    f.Ref("allTopicText", allTopicText);
    f.Ref("rightTopicText", rightTopicText);
    f.Ref("allPKAccuracyText", allPKAccuracyText);
    f.Ref("lineRenderer", lineRenderer);
    f.Ref("pointAccuracyButton", pointAccuracyButton);
    f.Ref("pointAccuracyDisplay", pointAccuracyDisplay);
    // The chart can show up to kShownBattles battles and needs a point for each. More points are
    // allowed; Start switches the spare ones off.
    if (pointAccuracyDisplay.size() < size_t(ReportFigures::kShownBattles))
        f.Fail("pointAccuracyDisplay", "expected at least " + std::to_string(ReportFigures::kShownBattles) + " points, found " +
                                           std::to_string(pointAccuracyDisplay.size()));
    f.Ref("saveButton", saveButton);
    f.Ref("reportSheet", reportSheet);
}

// Paired with StopBeingCurrent in OnDestroy. Done in Awake, ahead of Start.
void ReportManage::Awake() { BecomeCurrent(); }

void ReportManage::OnDestroy() {
    StopBeingCurrent();
}

void ReportManage::Start() {
    App::MgrAudio().Play("report_fall_down", false, 1, 1);
    if (backButton) {
        float left = -10;
        // Screen x 0 is the left edge, so the button sits one unit inside it whatever the window's
        // shape. Without a main camera the edge is taken to be at -10.
        if (auto* cam = engine::Camera::main()) left = cam->ScreenToWorldPoint({0, 0, 10}).x;
        backButton->transform().SetPosition({left + 1, 6.7f, 0});
        backSub_ = engine::UIEventListener::Get(*backButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnBack(); });
    }
    if (pointAccuracyButton)
        switchSub_ = engine::UIEventListener::Get(*pointAccuracyButton).onPress().Subscribe(*this, [this](engine::GameObject&, bool down) {
            if (down) PointAccuracySwitch();
        });
    if (saveButton)
        saveSub_ = engine::UIEventListener::Get(*saveButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnSave(); });

    const ReportFigures figures = ReportFigures::Read();
    // Bounded by both lists, so fewer pillars than islands is allowed. The order of the list
    // decides which island a pillar shows.
    for (size_t i = 0; i < pillarAccuracyDisplay.size() && i < figures.islands.size(); ++i)
        if (auto* p = pillarAccuracyDisplay[i].get()) p->SetAccuracyNumber(figures.islands[i].accuracy);

    if (lineRenderer) lineRenderer->SetSortingOrder(91);
    // One slot per point, used or not, so that LateUpdate can write by the point's own index.
    linePoints.assign(pointAccuracyDisplay.size(), {});

    allTopicCount = figures.freeAll;
    rightTopicCount = figures.freeRight;
    allPKAccuracy = figures.freeAccuracy;
    if (allTopicText) allTopicText->SetText(std::to_string(allTopicCount));
    if (rightTopicText) rightTopicText->SetText(std::to_string(rightTopicCount));
    if (allPKAccuracyText) allPKAccuracyText->SetText(std::to_string(allPKAccuracy) + "%");

    // Collects just the points that stand for a battle. Its size is the number of points the line
    // joins, and PointAccuracySwitch goes through it, so unused points never get a number.
    accuracyDisplayList.clear();
    for (size_t k = 0; k < figures.shownAccuracy.size() && k < pointAccuracyDisplay.size(); ++k)
        if (auto* p = pointAccuracyDisplay[k].get()) {
            p->SetAccuracyNumber(figures.shownAccuracy[k]);
            accuracyDisplayList.push_back(p);
        }
    // Points of battles not played stay off the chart: the line joins the battles played only,
    // so it never runs along the base past the chart's edge.
    for (size_t k = accuracyDisplayList.size(); k < pointAccuracyDisplay.size(); ++k)
        if (auto* p = pointAccuracyDisplay[k].get()) p->gameObject().SetActive(false);
    // Moves the parent of the chart's points sideways. The shift depends on all battles finished,
    // not on how many are shown.
    if (pointLineTran) pointLineTran->transform().SetLocalPosition({ReportFigures::LineShift(figures.freeBattles), 0, 0});
}

// Runs after the frame's updates, so a point that was moved in this frame is joined at its new
// place.
void ReportManage::LateUpdate() {
    for (size_t i = 0; i < pointAccuracyDisplay.size() && i < linePoints.size(); ++i)
        if (auto* p = pointAccuracyDisplay[i].get(); p && p->tweenObject) linePoints[i] = p->tweenObject->transform().position();
    // Only the leading positions in use are passed on: with 7 battles played and 20 points, the
    // first 7. The smaller of the two sizes keeps the range inside linePoints, also while that is
    // still empty.
    if (lineRenderer)
        lineRenderer->SetPositions(std::vector<engine::Vec3>(linePoints.begin(), linePoints.begin() + std::ptrdiff_t(std::min(accuracyDisplayList.size(), linePoints.size()))));
}

// Keeps at most one pillar as the current one: the former pillar's window is hidden before the new
// one takes its place. Pressing the current pillar again hides nothing here.
void ReportManage::PillarBeClick(AccuracyDisplay& pillar) {
    canClickPillar = false;
    if (auto* open = nowAccuracyDisplay.get(); open && open != &pillar) open->WindowHide();
    nowAccuracyDisplay = &pillar;
    // The flag set at the top is lifted after 0.2 seconds. It only signals that a press is being
    // handled; this method does not test it, so callers have to.
    App::MgrTool().YieldMethod(*this, 0.2f, [this] { canClickPillar = true; });
}

void ReportManage::PointAccuracySwitch() {
    // Flipped first, because the numbers, the knob's place and the sound below all follow the new
    // state.
    isOpenAccuracy = !isOpenAccuracy;
    for (auto& p : accuracyDisplayList)
        if (p) p->AccuracyShow(isOpenAccuracy);
    // The knob goes to x -0.27 when on and 0.27 when off.
    if (pointAccuracyButton) MyTween::PositionPlay(pointAccuracyButton.get(), 0.1f, isOpenAccuracy ? -0.27f : 0.27f, 0, 0);
    App::MgrAudio().Play(isOpenAccuracy ? "button_switch_on" : "button_switch_off", false, 1, 1);
}

void ReportManage::OnBack() {
    App::MgrAudio().Play("button_return", false, 1, 1);
    App::MgrTool().TweenPress(backButton.get(), 0.2f, 1.2f);
    App::MgrLevel().Load("selectgame", 0, LoadType::StreamFadeAsync);
}

void ReportManage::OnSave() {
    if (!reportSheet) return;
    App::MgrTool().TweenPress(saveButton.get(), 0.2f, 1.2f);
    // Files leave the game only with a grown-up's consent.
    ParentGate::Ask(*this, [this] {
        // Runs when the gate gives its consent, not within OnSave, so the reference is tested
        // again here.
        if (reportSheet) reportSheet->Save();
    });
}

}  // namespace game
