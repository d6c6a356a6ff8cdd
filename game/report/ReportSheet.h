#pragma once
// The report as a grown-up can keep it: one page with both charts, the totals, every battle
// level's accuracy with its grade, and the date, written as a PNG picture and, beside it, as a
// table (CSV) of the same figures. The page is laid out in the scene far from what the child
// sees and drawn by its own camera, which never draws on the screen; nothing on the screen
// changes while it is saved.
//
// The files go to the user's pictures folder, or the game's data folder when there is none,
// named after the day ("twentyisles-report-2027-01-04.png"); a small notice says where, or that
// they could not be written.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class LineRenderer;
class TextRenderer;
}  // namespace engine

namespace game {

class PillarWindow;
struct ReportFigures;

class ReportSheet : public engine::Component {
    ENGINE_COMPONENT(ReportSheet)

public:
    engine::Ref<engine::GameObject> page;     // switched on only while it is drawn
    engine::Ref<engine::Camera> sheetCamera;  // on the page, kept disabled
    int pictureWidth = 1600, pictureHeight = 1200;
    float pillarHeight = 4;   // world units of a 100 % pillar
    float pointHeight = 3.2f; // world units of a 100 % point
    float pointSpacing = 0.8f;
    engine::Ref<engine::TextRenderer> dateText, totalsText;
    std::vector<engine::Ref<engine::GameObject>> pillarBodies;  // six, scaled up from 0
    std::vector<engine::Ref<engine::TextRenderer>> pillarTexts, levelTexts, gradeTexts;  // six each
    std::vector<engine::Ref<PillarWindow>> pillarWindows;  // the report's windows, for the grades
    std::vector<engine::Ref<engine::GameObject>> points;  // twenty
    std::vector<engine::Ref<engine::TextRenderer>> pointTexts;
    engine::Ref<engine::LineRenderer> pointLine;
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::TextRenderer> noticeText;
    float noticeSeconds = 5;

    void Read(engine::Fields& f) override;
    void Awake() override;

    // Lays the page out for these figures.
    void Fill(const ReportFigures& figures);
    // Fills the page from the store, writes both files and shows the notice. True when both
    // were written.
    bool Save();
    // Writes the page and the table to `folder` (which must exist); false with the reason.
    bool WriteTo(const std::filesystem::path& folder, std::string& why);

    // The folder Save writes to: the pictures folder, else the data folder; empty when neither.
    static std::filesystem::path SaveFolder();
    // The files' name without extension, for a day: "twentyisles-report-2027-01-04".
    static std::string BaseName(const std::string& date);
    // The table of the figures.
    static std::string Table(const ReportFigures& figures, const std::string& date);

private:
    void ShowNotice(const std::string& text);
};

}  // namespace game
