#pragma once
// The object dialogs are added under: the scene's UI root when it has one.
#include "engine/core/GameObject.h"

namespace game {
engine::GameObject* FindUiRoot();
}
