#pragma once
// The browser page around the game (the browser build only): its frames, its data folder in
// the browser's storage, and what the page's script is told.
#include <filesystem>
#include <functional>

namespace engine::page {

// Where the page keeps what the game writes: a folder of the browser's IndexedDB, loaded into
// memory before the game starts (shell.html) and copied back after every kept settings write.
std::filesystem::path DataDir();

// Installs what the page needs before the first scene: the copy after every settings write.
void Open();

// Calls `frame` once per display frame of the browser from now on; does not return.
void RunFrames(std::function<void()> frame);
// Tells the page's script that a frame ran (it counts them; the first one that drew the first
// scene is the launch's first drawn frame).
void FrameRan(bool firstSceneDrawn);
// No more frames after the one running now (the run is over).
void StopFrames();

}  // namespace engine::page
