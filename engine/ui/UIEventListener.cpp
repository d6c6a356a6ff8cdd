#include "engine/ui/UIEventListener.h"

#include "engine/core/Registry.h"

namespace engine {

UIEventListener& UIEventListener::Get(GameObject& go) {
    if (auto* l = go.GetComponent<UIEventListener>()) return *l;
    return *go.AddComponent<UIEventListener>();
}

void UIEventListener::OnDestroy() {
    // Handlers often capture their owners: drop them now, not when the memory goes.
    events_->click.Clear();
    events_->press.Clear();
    events_->dragStart.Clear();
    events_->drag.Clear();
    events_->dragEnd.Clear();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UIEventListener);
