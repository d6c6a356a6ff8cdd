#pragma once
// The on-screen log console of test builds: collects the engine's log messages, coloured by
// severity, and draws the most recent ones in a scrolling panel (Dear ImGui).
//
// Content may place it in a scene; with --console every scene gets one when it loads.
// The entry lists are class-wide: they keep their entries across scene changes, and every
// console adds its own start entry.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace game {

class TestConsole : public engine::Component {
    ENGINE_COMPONENT(TestConsole)

public:
    // Severities as the console tells them apart; the engine's log knows the first four kinds
    // it ever sends as Error, Warning and Log.
    enum class LogType { Error, Assert, Warning, Log, Exception };

    std::string output;  // the last accepted message, after colouring
    std::string stack;   // its stack trace, after colouring
    bool isError = true, isLog = true, isWarning = true, isException = true;
    inline static int messagesNum = 20;  // capacity of the panel

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);

    // The panel, on the console's own object.
    class MyDebug : public engine::Component {
        ENGINE_COMPONENT(MyDebug)

    public:
        engine::Vec2 ScrollPos;
        inline static std::vector<std::string> names, messages;
        inline static bool isShow = false;

        static void Add(const std::string& name, const std::string& message);

        // Runs the capacity rule at every GUI pass, and draws when a GUI is there to draw into
        // (headless runs have none).
        void OnGUI() override;

        // Layout of a pass on a screen `screenWidth` × `screenHeight` pixels.
        static int LabelWidth(int screenWidth) { return (screenWidth / 720) * 600; }
        static int LabelFontSize(int screenWidth) { return (screenWidth / 720) * 10; }
        static float ContentHeight(size_t entries);
        // One pass of the capacity rule: above messagesNum entries, entry 1 goes (the start
        // entry at 0 stays). Returns whether one went.
        static bool TrimOnce();

    private:
        void Draw(int width, int height, float contentHeight);
        engine::Vec2 appliedScroll_{-1, -1};
    };

private:
    engine::Subscription logSub_;
};

}  // namespace game
