// What sound costs a frame, against how many sources play, and what making the game's clips
// costs at start-up, in one run: compare the rows, not the numbers of another machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/scene/World.h"

namespace {

// One headless frame at 60 fps with n moving, looping, positional engines: the per-frame pass
// over the sources plus the mix itself.
void BM_HeadlessFrame(benchmark::State& state) {
    ak::World world;
    world.addSystem(std::make_unique<ak::AudioSystem>(ak::AudioOptions{ak::AudioOptions::Output::Headless}));
    auto clip = ak::Synth::engineIdle();
    std::vector<ak::SceneObject*> cars;
    for (int i = 0; i < state.range(0); ++i) {
        ak::SceneObject* o = world.createObject("car");
        auto* s = o->addComponent<ak::AudioSource>();
        s->setClip(clip);
        s->setLoop(true);
        s->setSpatialBlend(1.0f);
        s->setRolloff(i % 2 ? ak::AudioRolloff::Linear : ak::AudioRolloff::Logarithmic);
        s->setMaxDistance(100.0f);
        s->play();
        cars.push_back(o);
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < cars.size(); ++i)
            cars[i]->transform().setPosition({20 * std::sin(t + float(i)), 0, 20 * std::cos(t + float(i))});
        world.frame(1.0 / 60);
    }
    state.SetLabel(std::to_string(state.range(0)) + " sources");
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Every clip of the catalogue, as the game makes them once at start.
void BM_SynthCatalogue(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& e : ak::Synth::catalogue()) benchmark::DoNotOptimize(e.make());
}
BENCHMARK(BM_SynthCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
