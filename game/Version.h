/*
 * Gives every file that includes it the same version constant.
 */
#pragma once
namespace game {
inline constexpr const char* kVersion = "0.1.0";
}
