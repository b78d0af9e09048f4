// A frame's worth of entry calls through the host (20 scriplets, four
// entries each, a few parameters set between frames) against bare
// Prepare/SetArgFloat/Execute of the very same functions on the very same
// contexts. The Ratio benchmark interleaves both and reports host/bare.
#include <benchmark/benchmark.h>

#include <angelscript.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/script_families.h"
#include "script/demo_session.h"

namespace {

constexpr int scripletCount = 20;

const char* scripletSource =
    "extern float speed = 1.5;\r\n"
    "extern float angle;\r\n"
    "extern string label = intro;\r\n"
    "extern enum mode = off:0,on:1;\r\n"
    "float last;\r\n"
    "void begin() { last = 0; }\r\n"
    "void preRender(float t) { last = t; }\r\n"
    "void render(float t)\r\n"
    "{\r\n"
    "  float a = angle + (t - last) * speed;\r\n"
    "  if (mode == 1) a = a * 0.5;\r\n"
    "  angle = a;\r\n"
    "}\r\n"
    "void postRender(float t) { last = t; }\r\n";

const ScripletEntry frameEntries[] = {ScripletEntry::begin, ScripletEntry::preRender, ScripletEntry::render,
                                      ScripletEntry::postRender};

// What bare calls need, looked up once.
struct BareScriplet {
    asIScriptContext* context;
    asIScriptFunction* functions[4];
};

struct Scene {
    DemoSession session{playerScriptFamilies()};
    ScriptEngineHost& host = session.host;
    std::vector<std::string> names;
    std::vector<BareScriplet> bare;
    float time = 0.0f;
    int frame = 0;

    Scene()
    {
        for (int i = 0; i < scripletCount; ++i) {
            names.push_back("scene" + std::to_string(i));
            std::string error;
            if (!host.compileScriplet(scripletSource, names.back(), error))
                std::fprintf(stderr, "bench: %s\n", error.c_str());
        }
        for (const std::string& name : names) {
            const CompiledScriplet& record = host.scriplets.at(name);
            BareScriplet b{record.context, {}};
            for (int i = 0; i < 4; ++i)
                b.functions[i] = record.entryFunction(frameEntries[i]);
            bare.push_back(b);
        }
    }

    // What the timeline does between frames: a few parameters change.
    void touchParameters()
    {
        ++frame;
        char value[32];
        std::snprintf(value, sizeof value, "%d", frame % 7);
        for (int i = 0; i < 3; ++i)
            host.setParameter(names[static_cast<size_t>((frame + i * 7) % scripletCount)], "speed", value);
    }

    void hostFrame()
    {
        time += 0.016f;
        host.currentTime = time;
        for (const std::string& name : names)
            for (ScripletEntry entry : frameEntries)
                host.callEntry(name, entry);
    }

    void bareFrame()
    {
        time += 0.016f;
        for (const BareScriplet& b : bare) {
            for (int i = 0; i < 4; ++i) {
                b.context->Prepare(b.functions[i]);
                if (i != 0)
                    b.context->SetArgFloat(0, time);
                b.context->Execute();
            }
        }
    }
};

Scene& scene()
{
    static Scene* shared = new Scene;
    return *shared;
}

void HostFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.touchParameters();
        s.hostFrame();
    }
}
BENCHMARK(HostFrame);

void BareFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.bareFrame();
}
BENCHMARK(BareFrame);

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both in the same loop, alternating, timed in this thread's CPU time so
// other processes on the machine do not skew one side.
void Ratio(benchmark::State& state)
{
    Scene& s = scene();
    double hostTime = 0.0;
    double bareTime = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        s.touchParameters();
        s.hostFrame();
        const double t1 = threadSeconds();
        s.bareFrame();
        const double t2 = threadSeconds();
        hostTime += t1 - t0;
        bareTime += t2 - t1;
    }
    state.counters["host_over_bare"] = hostTime / bareTime;
}
BENCHMARK(Ratio)->MinTime(1.0);

// Compiling one scriplet: new engine, the whole registration, preprocessing,
// build and initGlobals.
void CompileScriplet(benchmark::State& state)
{
    DemoSession session(playerScriptFamilies());
    ScriptEngineHost& host = session.host;
    int n = 0;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(host.compileScriplet(scripletSource, "compiled" + std::to_string(n++ % 4), error));
    }
}
BENCHMARK(CompileScriplet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
