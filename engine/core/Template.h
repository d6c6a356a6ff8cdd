#pragma once
// A parsed template: what ContentLoader::Instantiate builds objects from.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"

namespace engine {

struct Template {
    std::string name;
    std::string origin;  // file or bundle entry, for messages
    nlohmann::json data;
};

}  // namespace engine
