#include "engine/core/Json.h"

namespace engine {

nlohmann::json ParseJson(std::string_view text, JsonError* error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = {e.what(), e.byte};
    } catch (const nlohmann::json::exception& e) {
        // A number beyond what a double holds (1e999) is refused with an out-of-range error,
        // not a parse error; it is bad text all the same, not a reason to stop the game.
        if (error) *error = {e.what(), 0};
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace engine
