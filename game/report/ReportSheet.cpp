/*
 * Saves the report as a picture and a table under one dated name. Save picks the folder and calls
 * WriteTo, which reads the figures once, fills the hidden page, draws it with its own camera and
 * then writes the table from the same figures. Both files are first written under a .part name and
 * then renamed. Failures travel back as a reason in `why`, which Save logs, while the user sees a
 * short notice. The grades are the exception to the figures: Fill takes them from the pillar
 * windows, as WindowShow last left them.
 */
#include "game/report/ReportSheet.h"

#include <fstream>
#include <system_error>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Registry.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/PictureFile.h"
#include "engine/render/TextRenderer.h"
#include "game/flow/LocalizedText.h"
#include "game/report/PillarWindow.h"
#include "game/report/ReportFigures.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ReportSheet);

namespace {

// A text of the device's language with {1}, {2}, ... replaced by `args`; the key itself when
// the text is missing (Lookup has said so).
std::string Say(const std::string& key, std::initializer_list<std::string> args = {}) {
    // Falling back to the key keeps the notice or label from being blank.
    std::string text = LocalizedText::Lookup(LocalizedText::DeviceLanguage(), key).value_or(key);
    int i = 0;
    for (const auto& a : args) {
        std::string mark = "{";
        mark.append(std::to_string(++i)).append("}");
        // The search goes on behind the inserted text, so an argument that holds the mark itself,
        // such as a folder named "{1}", cannot make the loop run forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + a.size())) text.replace(at, mark.size(), a);
    }
    return text;
}

void SetText(const engine::Ref<engine::TextRenderer>& t, const std::string& text) {
    if (t) t->SetText(text);
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string Field(const std::string& s) {
    // Plain values pass through untouched. Otherwise the whole field is quoted and each inner
    // quote doubled: a"b becomes "a""b".
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Files are written beside their place as NAME.part and renamed over it once whole: a kill
// leaves the old file or the new one, never half of one.
std::filesystem::path PartOf(const std::filesystem::path& file) { return file.string() + ".part"; }

// Expects the .part file to be complete and closed. The rename replaces an older report of the
// same name.
bool Publish(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    std::filesystem::rename(PartOf(file), file, ec);
    if (!ec) return true;
    // The message is built before the clean-up, because remove reuses `ec` and would overwrite the
    // cause. The result of remove itself is ignored.
    why = "cannot write " + file.string() + ": " + ec.message();
    std::filesystem::remove(PartOf(file), ec);
    return false;
}

bool WriteWhole(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    // The braces below end the stream's life before Publish renames the file.
    const std::filesystem::path part = PartOf(file);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closed before the test, because buffered bytes may reach the disk only now; a full disk
        // can show up at this point and not at the write. The one test covers open, write and
        // close.
        out.close();
        if (!out) {
            why = "cannot write " + part.string();
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    return Publish(file, why);
}

}  // namespace

void ReportSheet::Read(engine::Fields& f) {
    f.Ref("page", page);
    f.Ref("sheetCamera", sheetCamera);
    f.Read("pictureWidth", pictureWidth);
    f.Read("pictureHeight", pictureHeight);
    f.Read("pillarHeight", pillarHeight);
    f.Read("pointHeight", pointHeight);
    f.Read("pointSpacing", pointSpacing);
    f.Ref("dateText", dateText);
    f.Ref("totalsText", totalsText);
    f.Ref("pillarBodies", pillarBodies);
    f.Ref("pillarTexts", pillarTexts);
    f.Ref("levelTexts", levelTexts);
    f.Ref("gradeTexts", gradeTexts);
    f.Ref("pillarWindows", pillarWindows);
    f.Ref("points", points);
    f.Ref("pointTexts", pointTexts);
    f.Ref("pointLine", pointLine);
    f.Ref("notice", notice);
    f.Ref("noticeText", noticeText);
    f.Read("noticeSeconds", noticeSeconds);
}

void ReportSheet::Awake() {
    // The page's camera draws only when the page is written.
    if (sheetCamera) sheetCamera->SetEnabled(false);
    // Scale 0 is the notice's hidden state; ShowNotice grows it to 1 and shrinks it back.
    if (notice) notice->transform().SetLocalScale({0, 0, 0});
}

// Puts the figures on the page's objects. Each list is checked for its length and its empty
// references, so a page with fewer texts or points still fills.
void ReportSheet::Fill(const ReportFigures& figures) {
    SetText(dateText, engine::LocalDate());
    for (size_t i = 0; i < figures.islands.size(); ++i) {
        const auto& island = figures.islands[i];
        // The bar grows in proportion to the accuracy: with a pillarHeight of 4, 75 % gives a y
        // scale of 3, and 0 % flattens it.
        if (i < pillarBodies.size() && pillarBodies[i])
            pillarBodies[i]->transform().SetLocalScale({1, pillarHeight * float(island.accuracy) * 0.01f, 1});
        if (i < pillarTexts.size()) SetText(pillarTexts[i], std::to_string(island.accuracy) + "%");
        // Built afresh for each island, with three spaces between levels, so islands 2 and 3 show
        // three entries and the others two.
        std::string levels;
        for (const auto& l : island.levels)
            levels += (levels.empty() ? "" : "   ") + Say("report.level", {std::to_string(l.level)}) + " " + std::to_string(l.accuracy) + "%";
        if (i < levelTexts.size()) SetText(levelTexts[i], levels);
        std::string grade;
        // An empty rating means the window has no grade to give. The line then stays empty, which
        // also clears text left from an earlier save.
        if (i < pillarWindows.size())
            if (auto* w = pillarWindows[i].get(); w && !w->shownRating.empty()) grade = w->shownRating + " " + w->shownSum;
        if (i < gradeTexts.size()) SetText(gradeTexts[i], grade);
    }
    std::vector<engine::Vec3> line;
    for (size_t k = 0; k < points.size(); ++k) {
        auto* p = points[k].get();
        if (!p) continue;
        const bool used = k < figures.shownAccuracy.size();
        // Set both ways, because a point hidden by one save may be needed by the next.
        p->SetActive(used);
        if (!used) continue;
        const int a = figures.shownAccuracy[k];
        p->transform().SetLocalPosition({pointSpacing * float(k), pointHeight * float(a) * 0.01f, 0});
        if (k < pointTexts.size()) SetText(pointTexts[k], std::to_string(a));
        // The line takes world positions, so the point must be placed first; reading before
        // SetLocalPosition would give the former place.
        line.push_back(p->transform().position());
    }
    if (pointLine) pointLine->SetPositions(line);
    SetText(totalsText, Say("report.totals", {std::to_string(figures.freeBattles), std::to_string(figures.freeAll),
                                              std::to_string(figures.freeRight), std::to_string(figures.freeAccuracy)}));
}

// The name holds just the day, so a second save on the same day replaces the first.
std::string ReportSheet::BaseName(const std::string& date) { return "twentyisles-report-" + date; }

// Builds the CSV text. The header has eight columns and every row must keep that number, so the
// runs of commas stand for columns that do not apply to a kind of row.
std::string ReportSheet::Table(const ReportFigures& f, const std::string& date) {
    // Every row carries the day, so that tables saved on several days can be put together.
    const std::string day = Field(date) + ",";
    auto row = [&](const std::string& rest) { return day + rest + "\n"; };
    auto n = [](int v) { return std::to_string(v); };
    std::string out = "date,kind,island,level,battle,answered,right,accuracy_percent\n";
    for (size_t i = 0; i < f.islands.size(); ++i) {
        const auto& is = f.islands[i];
        const std::string t = n(int(i) + 1);
        // Level and battle stay empty here: island 2 with 30 right of 40 and 75 % gives the date
        // followed by island,2,,,40,30,75.
        out += row("island," + t + ",,," + n(is.all) + "," + n(is.right) + "," + n(is.accuracy));
        for (const auto& l : is.levels)
            out += row("level," + t + "," + n(l.level) + ",," + n(l.all) + "," + n(l.right) + "," + n(l.accuracy));
    }
    out += row("free_battles,,,," + n(f.freeAll) + "," + n(f.freeRight) + "," + n(f.freeAccuracy));
    // The battle's real number is the first shown plus the place in the list: with firstShown 6,
    // the third value belongs to battle 8. Answered and right stay empty, since only the
    // percentage is kept per battle.
    for (size_t k = 0; k < f.shownAccuracy.size(); ++k) out += row("free_battle,,," + n(f.firstShown + int(k)) + ",,," + n(f.shownAccuracy[k]));
    return out;
}

std::filesystem::path ReportSheet::SaveFolder() {
    // An empty path means there is no pictures folder; the data folder is then used, and Save
    // checks that one for being empty too.
    if (auto pictures = engine::PicturesDir(); !pictures.empty()) return pictures;
    return engine::Paths::DataDir();
}

bool ReportSheet::WriteTo(const std::filesystem::path& folder, std::string& why) {
    if (!sheetCamera) {
        why = gameObject().Path() + ": ReportSheet has no sheetCamera";
        return false;
    }
    const ReportFigures figures = ReportFigures::Read();
    // Asked once, so the picture's name, the table's name and the table's rows agree even if
    // midnight passes during the save.
    const std::string date = engine::LocalDate();
    const std::filesystem::path base = folder / BaseName(date);
    const std::filesystem::path png = base.string() + ".png";
    // The page exists for the screen only within this call: no frame ever draws it.
    if (page) page->SetActive(true);
    // Comes after the page is switched on and before the camera draws, so the picture shows the
    // figures just read.
    Fill(figures);
    const bool drawn = engine::WriteCameraPicture(*sheetCamera, pictureWidth, pictureHeight, PartOf(png), why);
    // Switched off before the result is looked at, so the page is hidden again after a failed
    // drawing too.
    if (page) page->SetActive(false);
    // A picture that fails ends the save before the table is begun. Once published, the picture
    // stays, even if the table then fails.
    if (!drawn || !Publish(png, why)) return false;
    return WriteWhole(base.string() + ".csv", Table(figures, date), why);
}

bool ReportSheet::Save() {
    const std::filesystem::path folder = SaveFolder();
    std::string why;
    if (folder.empty()) {
        engine::Log::Warning("report: no folder to save the report in");
        ShowNotice(Say("report.nowhere"));
        return false;
    }
    // The log gets the exact reason, the notice only the folder.
    if (!WriteTo(folder, why)) {
        engine::Log::Warning("report: the report could not be saved in " + folder.string() + ": " + why);
        ShowNotice(Say("report.save_failed", {folder.string()}));
        return false;
    }
    engine::Log::Info("report: saved " + (folder / BaseName(engine::LocalDate())).string() + ".png and .csv");
    ShowNotice(Say("report.saved", {folder.string()}));
    return true;
}

void ReportSheet::ShowNotice(const std::string& text) {
    SetText(noticeText, text);
    if (!notice) return;
    MyTween::ScalePlay(notice.get(), 0.2f, 1, 1, 1, engine::TweenMethod::EaseOut, engine::TweenStyle::Once);
    // A second notice may come while the first still shows. Its timer must be dropped, or it would
    // hide the new text too early.
    CancelInvoke("HideNotice");
    // Invoked under the same name that CancelInvoke uses above; the two must stay equal.
    Invoke("HideNotice", noticeSeconds, [this] {
        if (notice) MyTween::ScalePlay(notice.get(), 0.2f, 0, 0, 0, engine::TweenMethod::EaseIn, engine::TweenStyle::Once);
    });
}

}  // namespace game
