#pragma once
// The JSON behind a Fields value, for the few engine components whose fields take shapes
// Fields::Read does not know (a number or a [min, max] pair, a list of records). Components
// that only Read, Ref and Asset need not include this.
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace engine {

// A FieldValue is the content's JSON value itself, seen through an opaque type.
inline const nlohmann::json& AsJson(const FieldValue& v) { return reinterpret_cast<const nlohmann::json&>(v); }
inline const FieldValue& AsFieldValue(const nlohmann::json& j) { return reinterpret_cast<const FieldValue&>(j); }

// A short description of a value for a message: a list or object by its size, never whole.
std::string DescribeJson(const nlohmann::json& v);

// The raw value of a field, or nullptr when the data has none (it counts as read).
inline const nlohmann::json* RawJson(const Fields& f, const char* key) {
    const FieldValue* v = f.Raw(key);
    return v ? &AsJson(*v) : nullptr;
}

}  // namespace engine
