#pragma once
// "The current scene's controller": the one manager of a scene (the island map, a box level, a
// battle, the report, ...) that the scene's other components reach by its type while it lives.
//
//     class ReportManage : public engine::Component, public SceneController<ReportManage> { ... };
//     void ReportManage::Awake() { BecomeCurrent(); }
//     void ReportManage::OnDestroy() { StopBeingCurrent(); }
//     if (ReportManage* report = ReportManage::instance()) report->...;
//
// The controller says when it takes over (in Awake, or in its constructor when a component of
// the scene may ask before any Awake runs) and when it lets go (OnDestroy, or its destructor).
// instance() is null between scenes and after the controller is destroyed: the slot is a Ref,
// so a second tap after the scene went finds nothing rather than a dangling pointer. A newer
// controller keeps the slot when an older one lets go late.
#include "engine/core/Ref.h"

namespace game {

template <typename T>
class SceneController {
public:
    static T* instance() { return current_.get(); }

protected:
    void BecomeCurrent() { current_ = static_cast<T*>(this); }
    void StopBeingCurrent() {
        if (current_.get() == static_cast<T*>(this)) current_.Reset();
    }

private:
    inline static engine::Ref<T> current_;
};

}  // namespace game
