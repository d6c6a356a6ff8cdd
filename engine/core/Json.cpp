/*
 * Parses JSON text, turning the library's parse exception into a discarded value and an optional
 * error for the caller.
 */
#include "engine/core/Json.h"

namespace engine {

nlohmann::json ParseJson(std::string_view text, JsonError* error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = {e.what(), e.byte};
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace engine
