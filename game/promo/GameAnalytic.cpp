/*
 * Passes each named event straight on to the engine's analytics.
 */
#include "game/promo/GameAnalytic.h"

#include "engine/analytics/Analytics.h"

namespace game {

void GameAnalytic::LogEvent(const std::string& name) { engine::Analytics::LogEvent(name); }

}  // namespace game
