#pragma once
// A small skeleton for the skeleton tests: a root, a body and an arm, two slots, a few short
// animations with events, written into a throw-away assets folder with sprite sidecars.
#include <string>

#include "support/TempAssets.h"

namespace skeleton_test {

// body: 1x2 units, pivot at the bottom middle; arm: 1x0.5, pivot at its left end.
inline void WriteSprites(const testing_support::TempAssets& assets) {
    assets.Write("resources/Textures/test/body.sprite.json", R"({"pivot": [0.5, 0], "ppu": 100, "size": [100, 200]})");
    assets.Write("resources/Textures/test/arm.sprite.json", R"({"pivot": [0, 0.5], "ppu": 100, "size": [100, 50]})");
    assets.Write("resources/Textures/test/arm_up.sprite.json", R"({"pivot": [0, 0.5], "ppu": 100, "size": [100, 50]})");
}

// Mix time 0, so poses are exact frame by frame; tests of the cross-fade set their own.
inline const char* kToy = R"({
  "kind": "toy",
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1},
    {"name": "arm", "parent": "body", "x": 0.5, "y": 1.5}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body", "color": "#ff8080"},
    {"name": "arm", "bone": "arm", "attachment": "arm"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"sprite": "test/body"}},
      "arm": {"arm": {"sprite": "test/arm"}, "arm_up": {"sprite": "test/arm_up", "color": "#80ff80"}}
    }
  },
  "events": {"step": {"string": "left"}, "start": {}, "end": {}},
  "mix": 0,
  "animations": {
    "wave": {
      "bones": {"arm": {"rotate": [[0, 0], [0.5, 90], [1, 0]]}},
      "events": [[0.25, "step"], [0.75, "step", "right"]]
    },
    "jump": {
      "bones": {"root": {"translate": [[0, 0, 0, "easeOut"], [0.25, 0, 1, "easeIn"], [0.5, 0, 0]]}},
      "events": [[0, "start"], [0.5, "end"]]
    },
    "blink": {
      "duration": 1,
      "slots": {"arm": {"attachment": [[0.4, "arm_up"], [0.6, null], [0.8, "arm"]]},
                "body": {"alpha": [[0, 1], [1, 0]]}}
    },
    "swap": {
      "duration": 1,
      "drawOrder": [{"time": 0.5, "order": ["arm", "body"]}]
    }
  }
})";

}  // namespace skeleton_test
