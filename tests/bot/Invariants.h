#pragma once
// What must hold of any settings file the game leaves, whenever it stopped: the island totals
// are the sums of their battle levels, battles counted only on levels that are open, accuracy
// figures that match their counts, machine parts within their need, and collectable machines
// earned in their order. Works on the file's rows, so a store left by a kill is read as it is.
#include <map>
#include <string>
#include <vector>

#include "game/app/GameData.h"
#include "game/machines/MachineCatalogue.h"

namespace bot {

inline std::vector<std::string> BrokenInvariants(const std::map<std::string, std::string>& rows) {
    std::vector<std::string> out;
    auto num = [&](const std::string& key) {
        auto it = rows.find(key);
        return it == rows.end() ? 0 : std::atoi(it->second.c_str());
    };
    auto n = [](int i) { return std::to_string(i); };
    for (int island = 1; island <= 6; ++island) {
        int all = 0, right = 0;
        const int highest = std::max(1, num("MaxBoxThemeLevel" + n(island)));
        for (int level = 1; level <= 15; ++level) {
            const std::string key = n(island) + "-" + n(level);
            const int a = num("BasicDetailAllTopicCount" + key), r = num("BasicDetailRightTopicCount" + key);
            if (r > a) out.push_back("battle " + key + " has more right answers than answers");
            if (a > 0 && level > highest) out.push_back("battle " + key + " counted, but island " + n(island) + " is open to " + n(highest));
            all += a, right += r;
        }
        if (num("BasicAllTopicCount" + n(island)) != all) out.push_back("island " + n(island) + "'s answers are not the sum of its battles'");
        if (num("BasicRightTopicCount" + n(island)) != right)
            out.push_back("island " + n(island) + "'s right answers are not the sum of its battles'");
        if (highest > 15) out.push_back("island " + n(island) + " open beyond level 15");
    }
    const int fAll = num("FreedomAllTopicCount"), fRight = num("FreedomRightTopicCount"), battles = num("FreedomPKNumber");
    if (fRight > fAll) out.push_back("more right free-battle answers than answers");
    if (num("FreedomAllAccuracy") != game::GameData::Accuracy(fRight, fAll)) out.push_back("the free-battle accuracy does not match its counts");
    if (battles > 0 && !rows.count("FreedomOnceAccuracy" + n(battles))) out.push_back("the last free battle has no accuracy");
    if (rows.count("FreedomOnceAccuracy" + n(battles + 1))) out.push_back("an accuracy stored for a free battle not counted");
    bool lockedBefore = false;
    for (int key = game::MachineCatalogue::kFirstCollectable; key <= game::MachineCatalogue::kLastKey; ++key) {
        const int parts = num("MachinePartNumber" + n(key)), need = game::MachineCatalogue::PartsNeeded(key);
        const bool unlocked = num("MachineLock" + n(key)) >= 1;
        if (parts < 0 || parts > need) out.push_back("machine " + n(key) + " holds " + n(parts) + " of " + n(need) + " parts");
        if (unlocked && lockedBefore) out.push_back("machine " + n(key) + " earned before the one ahead of it");
        if (lockedBefore && parts > 0) out.push_back("machine " + n(key) + " has parts while one ahead of it is still collected");
        if (!unlocked) lockedBefore = true;
    }
    if (num("EnterGameNum") >= 1 && num("MachineLock15") < 1) out.push_back("the teaching scene is done but its present is locked");
    return out;
}

}  // namespace bot
