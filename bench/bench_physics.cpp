// Cost of one physics step.
//   build/bench/bench_physics
// Step200BodiesWithTriggers (target: ≤ 0.6 ms): 200 bodies fly about without gravity inside
// four walls, bouncing off each other; each has a solid box and a larger trigger around it,
// and a listener that counts its notifications, so every step has many touching pairs,
// trigger overlaps and enter/stay/exit deliveries.
// ScaleChurn/0 and /1 (target: /1 at most twice /0): 300 fixed colliders (buttons, scenery)
// with 50 bodies bouncing among them; in /1 every one of the 300 changes its scale before
// every step, as a pulsing button does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"

using namespace engine;

namespace {

// Fills a walled, gravity-free arena with colliders and times single physics steps of 0.02 s. Both
// benchmarks reset the shared Runtime, seed the random generator with a fixed number, place bodies
// on a grid with random velocities and run 50 untimed steps before the loop. This component adds
// up the callbacks it receives in the first benchmark, while the second compares fixed and
// changing collider scales. The runtime is reset again only after the counters have been read from
// the live world.
class Counter : public Component, public ContactListener2D {
    ENGINE_COMPONENT(Counter)
public:
    long events = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++events; }
    void OnTriggerStay2D(Collider2D&) override { ++events; }
    void OnTriggerExit2D(Collider2D&) override { ++events; }
    void OnCollisionEnter2D(const Collision2D&) override { ++events; }
    void OnCollisionStay2D(const Collision2D&) override { ++events; }
    void OnCollisionExit2D(const Collision2D&) override { ++events; }
};

// Has a collider but no RigidBody2D. Full bounciness and no friction let bodies rebound without
// being slowed along the wall.
void Wall(Vec2 pos, Vec2 size) {
    GameObject* g = GameObject::Create("Wall");
    g->transform().SetLocalPosition(pos);
    auto* c = g->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetBounciness(1);
    c->SetFriction(0);
}

void BM_Step200BodiesWithTriggers(benchmark::State& state) {
    Log::SetEcho(false);
    Random::Seed(3);
    Runtime& rt = Runtime::Get();
    rt.Reset();
    // Must follow Reset, so that the setting lands on the scene the bodies are then created in.
    rt.activeScene().gravityX = rt.activeScene().gravityY = 0;
    // Centred 16 out and 2 thick, the walls have their inner faces at 15. Their length of 34
    // reaches 17 each way, so they overlap at the corners and leave no gap.
    Wall({0, -16}, {34, 2});
    Wall({0, 16}, {34, 2});
    Wall({-16, 0}, {2, 34});
    Wall({16, 0}, {2, 34});
    for (int z = 0; z < 4; ++z) {  // fixed trigger zones
        GameObject* g = GameObject::Create("Zone");
        // Centres at -7.5, -2.5, 2.5 and 7.5 with a width of 3 leave gaps of 2, so bodies flying
        // across keep entering and leaving zones.
        g->transform().SetLocalPosition({-7.5f + 5.0f * float(z), 0, 0});
        auto* c = g->AddComponent<BoxCollider2D>();
        c->SetSize({3, 30});
        c->SetTrigger(true);
    }
    std::vector<Counter*> counters;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = GameObject::Create("Body");
        // 20 columns by 10 rows: body 45 is in column 5, row 2, at (-6.5, -7.2). Columns are 1.3
        // apart, so the solid boxes of 0.6 start clear of each other while the triggers of 1.6
        // already overlap.
        g->transform().SetLocalPosition({-13.0f + 1.3f * float(i % 20), -12.0f + 2.4f * float(i / 20), 0});
        auto* solid = g->AddComponent<BoxCollider2D>();
        solid->SetSize({0.6f, 0.6f});
        solid->SetBounciness(1);
        solid->SetFriction(0);
        GameObject* sense = GameObject::Create("Sense", g);
        auto* trigger = sense->AddComponent<BoxCollider2D>();
        trigger->SetSize({1.6f, 1.6f});
        trigger->SetTrigger(true);
        auto* rb = g->AddComponent<RigidBody2D>();
        rb->SetVelocity({Random::Range(-6.0f, 6.0f), Random::Range(-6.0f, 6.0f)});
        rb->SetDrag(0);
        counters.push_back(g->AddComponent<Counter>());
    }
    for (int i = 0; i < 50; ++i) Physics2D::Step(0.02);  // mixed up, not in the starting grid
    // The untimed steps have raised the counters too, so their sum is taken here and subtracted
    // afterwards. Both sums are made outside the timed loop.
    long before = 0;
    for (auto* c : counters) before += c->events;
    for (auto _ : state) Physics2D::Step(0.02);
    long after = 0;
    for (auto* c : counters) after += c->events;
    state.counters["notifications/step"] =
        benchmark::Counter(double(after - before) / double(state.iterations()));
    state.counters["bodies"] = double(Physics2D::bodyCount());
    rt.Reset();
}
BENCHMARK(BM_Step200BodiesWithTriggers)->Unit(benchmark::kMicrosecond);

void BM_ScaleChurn(benchmark::State& state) {
    const bool animate = state.range(0) != 0;
    Log::SetEcho(false);
    Random::Seed(5);
    Runtime& rt = Runtime::Get();
    rt.Reset();
    rt.activeScene().gravityX = rt.activeScene().gravityY = 0;
    Wall({0, -16}, {34, 2});
    Wall({0, 16}, {34, 2});
    Wall({-16, 0}, {2, 34});
    Wall({16, 0}, {2, 34});
    std::vector<GameObject*> pulsing;
    for (int i = 0; i < 300; ++i) {
        GameObject* g = GameObject::Create("Pad");
        // 20 columns by 15 rows, from -14 to 12.6 both ways, which keeps the pads inside the
        // walls.
        g->transform().SetLocalPosition({-14.0f + 1.4f * float(i % 20), -14.0f + 1.9f * float(i / 20), 0});
        g->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        pulsing.push_back(g);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* g = GameObject::Create("Body");
        // 10 columns by 5 rows. The x positions fall halfway between two pad columns, 0.7 from
        // each, so a body of half width 0.2 starts clear of pads of half width 0.25.
        g->transform().SetLocalPosition({-13.3f + 2.8f * float(i % 10), -13.0f + 5.7f * float(i / 10), 0});
        auto* c = g->AddComponent<BoxCollider2D>();
        c->SetSize({0.4f, 0.4f});
        c->SetBounciness(1);
        c->SetFriction(0);
        auto* rb = g->AddComponent<RigidBody2D>();
        rb->SetVelocity({Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)});
    }
    for (int i = 0; i < 50; ++i) Physics2D::Step(0.02);
    long frame = 0;
    for (auto _ : state) {
        if (animate) {
            // The scale swings between 0.7 and 1.3, about 31 steps to a cycle. The first step
            // gives 1 + 0.3 * sin(0.2), about 1.06, and each later step a new value, so the pads
            // never keep their size from one step to the next.
            const float s = 1.0f + 0.3f * std::sin(0.2f * float(++frame));
            for (GameObject* g : pulsing) g->transform().SetLocalScale({s, s, 1});
        }
        Physics2D::Step(0.02);
    }
    state.counters["bodies"] = double(Physics2D::bodyCount());
    rt.Reset();
}
BENCHMARK(BM_ScaleChurn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
