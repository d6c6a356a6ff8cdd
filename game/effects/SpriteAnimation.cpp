#include "game/effects/SpriteAnimation.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/UIWidget.h"
#include "game/app/App.h"
#include <nlohmann/json.hpp>

namespace game {

ENGINE_REGISTER_COMPONENT(SpriteAnimation);

void SpriteAnimation::Read(engine::Fields& f) {
    f.Read("m_Delay", m_Delay);
    f.Read("m_Prefix", m_Prefix);
    f.Read("m_Loop", m_Loop);
    f.Read("m_AutoPlay", m_AutoPlay);
    f.Read("m_StartHide", m_StartHide);
    f.Read("m_PixelPerfect", m_PixelPerfect);
    f.ReadNamed("m_LastFrameType", m_LastFrameType, {"Null", "Empty", "FirstFrame"});
    f.Read("m_DefaultDelta", m_DefaultDelta);
    f.Read("m_StartFrame", m_StartFrame);
    f.Read("m_FixedDeltas", m_FixedDeltas);
    f.Ref("_Sprite", _Sprite);
}

std::string SpriteAnimation::AtlasOf(const std::string& spriteName) {
    auto slash = spriteName.rfind('/');
    return slash == std::string::npos ? std::string() : spriteName.substr(0, slash);
}

std::vector<std::string> SpriteAnimation::AtlasSpriteNames(const std::string& atlas) {
    std::vector<std::string> names;
    if (atlas.empty() || !engine::Resources::SafeRelative(atlas)) return names;
    if (auto file = engine::Resources::Locate("Textures/" + atlas, {".atlas.json"})) {
        auto text = engine::Resources::ReadFile(*file);
        auto doc = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
        if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_object()) {
            for (auto& [name, v] : doc["sprites"].items()) names.push_back(name);
        } else {
            App::LogError(file->string() + ": sprites: expected an object of regions");
        }
        return names;
    }
    std::error_code ec;
    const auto folder = engine::Resources::resourceFolder() / "Textures" / atlas;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() == ".png") names.push_back(p.stem().string());
    }
    return names;
}

engine::UISprite* SpriteAnimation::SpriteWidget() {
    if (!_Sprite) {
        auto* s = gameObject().GetComponent<engine::UISprite>();
        if (!s) s = gameObject().AddComponent<engine::UISprite>();
        _Sprite = s;
    }
    return _Sprite.get();
}

void SpriteAnimation::RebuildSpriteList() {
    auto* sprite = SpriteWidget();
    _SpriteNames.clear();
    if (sprite) {
        // The atlas is fixed by the first sprite the widget showed: frames of one atlas only.
        if (atlas_.empty()) atlas_ = AtlasOf(sprite->spriteName());
        for (auto& name : AtlasSpriteNames(atlas_))
            if (m_Prefix.empty() || name.rfind(m_Prefix, 0) == 0) _SpriteNames.push_back(name);
        std::sort(_SpriteNames.begin(), _SpriteNames.end());
    }
    if (m_FixedDeltas.empty()) FixDeltas();
}

void SpriteAnimation::FixDeltas() { m_FixedDeltas.assign(_SpriteNames.size(), m_DefaultDelta); }

void SpriteAnimation::SetNamePrefix(const std::string& prefix) {
    if (prefix == m_Prefix) return;
    m_Prefix = prefix;
    RebuildSpriteList();
}

void SpriteAnimation::Start() {
    RebuildSpriteList();
    if (m_LastFrameType == LastFrameType::Empty || m_LastFrameType == LastFrameType::FirstFrame) m_Loop = false;
    if (m_StartHide) Disappear();
    if (m_AutoPlay) Play(true);
}

void SpriteAnimation::Play(bool forward) {
    _IsForward = forward;
    RebuildSpriteList();
    if (m_Delay > 0)
        Invoke("Appear", m_Delay, [this] { Appear(); });
    else
        Appear();
    _Active = true;
    _TempDelta = -m_Delay;  // the first frame lasts the delay and its own duration
    const int n = int(_SpriteNames.size());
    if (forward)
        _Index = m_StartFrame;
    else if (_Index == 0)
        _Index = n - 1;
    if (n > 0) _Index = std::clamp(_Index, 0, n - 1);
    ShowFrame(_Index);
}

double SpriteAnimation::IdleSeconds() const {
    if (!_Active || _SpriteNames.size() < 2 || m_FixedDeltas.size() < 2) return engine::kIdleForever;
    const size_t i = size_t(std::clamp(_Index, 0, int(m_FixedDeltas.size()) - 1));
    // It turns the picture once more than the frame's delta has run.
    const double left = double(m_FixedDeltas[i]) - double(_TempDelta);
    return left > 0 ? engine::IdleForGameSeconds(left) : 0;
}

void SpriteAnimation::Update() {
    const int n = int(_SpriteNames.size());
    if (!_Active || n < 2 || m_FixedDeltas.size() < 2) return;
    _TempDelta += float(engine::Time::deltaTime());
    const size_t i = size_t(std::clamp(_Index, 0, int(m_FixedDeltas.size()) - 1));
    if (_TempDelta <= m_FixedDeltas[i]) return;
    _TempDelta = 0;
    _Index += _IsForward ? 1 : -1;
    if (_Index >= n || _Index < 0) {
        if (m_LastFrameType == LastFrameType::FirstFrame) {
            _Active = false;
            ShowFrame(0);
        } else if (m_LastFrameType == LastFrameType::Empty) {
            Disappear();
        }
        _Index = std::clamp(m_StartFrame, 0, n - 1);
        _Active = m_Loop;
    }
    if (_Active) ShowFrame(_Index);
}

void SpriteAnimation::ShowFrame(int index) {
    auto* sprite = SpriteWidget();
    if (!sprite || index < 0 || index >= int(_SpriteNames.size())) return;
    sprite->SetSprite(atlas_.empty() ? _SpriteNames[size_t(index)] : atlas_ + "/" + _SpriteNames[size_t(index)]);
    if (m_PixelPerfect) sprite->MakePixelPerfect();
}

void SpriteAnimation::Stop() {
    _Active = false;
    _Index = 0;
    ShowFrame(0);
}

void SpriteAnimation::Stop(int frame) {
    _Active = false;
    _Index = frame;
    ShowFrame(frame);
    Appear();
    if (m_PixelPerfect && SpriteWidget()) SpriteWidget()->MakePixelPerfect();
}

void SpriteAnimation::Appear() { engine::UIRect::SetAlphaOf(gameObject(), 1); }
void SpriteAnimation::Disappear() { engine::UIRect::SetAlphaOf(gameObject(), 0); }
bool SpriteAnimation::m_IsHide() const { return engine::UIRect::AlphaOf(gameObject()) <= 0; }

}  // namespace game
