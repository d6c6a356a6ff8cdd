#pragma once
// Reading JSON text. The parser is a large template: it is made once, in Json.cpp, instead of
// in every source that reads a file, which keeps the build short.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonError {
    std::string message;
    std::size_t byte = 0;  // where the reader stopped
};

// The document; when the text is not JSON, a discarded value (is_discarded()) and, when asked
// for, what is wrong and where.
nlohmann::json ParseJson(std::string_view text, JsonError* error = nullptr);

}  // namespace engine
