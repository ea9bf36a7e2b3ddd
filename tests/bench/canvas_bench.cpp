// The drawing primitives against what the memory can do: a full-frame bar
// beside a memset of the frame (the floor) and beside the frame drawn one
// PutPixel at a time (what every primitive cost when each pixel went through
// its own clipping and change count); text, straight and sloping lines, and
// the cursor's save and restore of a 21x21 block.
//
// Run: asincrono_bench --benchmark_filter=Canvas
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/memory/memory_backend.h"
#include "gfx/canvas.h"
#include "gfx/graphics.h"

namespace {

using namespace platform;

void openGraphics() {
    memory::reset();
    InitGraph();
}

// The floor: writing the 307,200 bytes of the frame.
void frameMemset(benchmark::State& state) {
    std::vector<std::uint8_t> frame(screenWidth * screenHeight);
    std::uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), value, frame.size());
        value = static_cast<std::uint8_t>((value + 1) & 15);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameMemset)->Name("Canvas/Fill/FrameMemset");

// Every pixel changes each time.
void fullFrameBar(benchmark::State& state) {
    openGraphics();
    int value = 0;
    for (auto _ : state) {
        SetFillStyle(SolidFill, value);
        Bar(0, 0, 639, 479);
        value = (value + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fullFrameBar)->Name("Canvas/Fill/FullFrameBar");

// The frame already has the colour: only read, nothing written.
void unchangedFullFrameBar(benchmark::State& state) {
    openGraphics();
    SetFillStyle(SolidFill, Cyan);
    for (auto _ : state) {
        Bar(0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(unchangedFullFrameBar)->Name("Canvas/Fill/UnchangedFullFrameBar");

// The frame pixel by pixel: the cost of a bar when every pixel was plotted alone.
void fullFramePutPixel(benchmark::State& state) {
    openGraphics();
    int value = 0;
    for (auto _ : state) {
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) PutPixel(x, y, value);
        value = (value + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fullFramePutPixel)->Name("Canvas/Fill/FullFramePutPixel");

// Sixty lines of 58 characters, the most the work area holds at size 1.
void textPage(benchmark::State& state) {
    openGraphics();
    const std::string text = "perdite meccaniche [W]             :  3.134E+02  ( 3.4%)  ";
    int value = 0;
    for (auto _ : state) {
        SetColor(value);
        for (int row = 0; row < 60; ++row) OutTextXY(2, row * 8, text);
        value = (value + 1) & 15;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 60 * static_cast<long long>(text.size()));
}
BENCHMARK(textPage)->Name("Canvas/TextPage");

// A grid of 48 horizontal and 64 vertical lines across the frame.
void straightLines(benchmark::State& state) {
    openGraphics();
    int value = 0;
    for (auto _ : state) {
        SetColor(value);
        for (int y = 0; y < screenHeight; y += 10) Line(0, y, 639, y);
        for (int x = 0; x < screenWidth; x += 10) Line(x, 0, x, 479);
        value = (value + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(straightLines)->Name("Canvas/StraightLines");

// A fan of 64 sloping lines from one corner, solid and dotted.
void slopingLines(benchmark::State& state) {
    openGraphics();
    SetLineStyle(static_cast<int>(state.range(0)), 0, NormWidth);
    int value = 0;
    for (auto _ : state) {
        SetColor(value);
        for (int i = 1; i <= 64; ++i) Line(0, 479, i * 10 - 1, 0);
        value = (value + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(slopingLines)->Name("Canvas/SlopingLines")->Arg(SolidLn)->Arg(DottedLn);

// The reading cursor's step: the block under it saved and put back.
void cursorBlock(benchmark::State& state) {
    openGraphics();
    std::vector<std::uint8_t> block(ImageSize(0, 0, 20, 20));
    for (auto _ : state) {
        GetImage(200, 200, 220, 220, block.data());
        PutImage(201, 200, block.data(), NormalPut);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(cursorBlock)->Name("Canvas/CursorBlock");

}  // namespace
