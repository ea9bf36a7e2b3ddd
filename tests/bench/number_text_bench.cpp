// How long the number texts take: the readouts of the sample motor's 130
// operating points as a report prints them (current, speed, torque and the
// powers in scientific width 10, power factor, slip and efficiency in fixed
// 7:4), and those three as percentages (fixed 5:1, as the results screen).
//
// Run: asincrono_bench --benchmark_filter=Text
#include <benchmark/benchmark.h>

#include <vector>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace {

struct Readout {
    motor::Real value;
    bool fixed;
};

// The 1,040 readouts of the sample motor's operating points.
std::vector<Readout> sampleReadouts() {
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    std::vector<Readout> readouts;
    if (!model::computeMotorModel(r)) return readouts;
    for (int i = model::noLoadEntry; i <= model::shortCircuitEntry; ++i) {
        const model::OperatingPoint p = model::evaluateOperatingPoint(r, i);
        for (motor::Real v : {p.current, p.speed, p.torque, p.outputPower, p.inputPower}) readouts.push_back({v, false});
        for (motor::Real v : {p.powerFactor, p.slip, p.efficiency}) readouts.push_back({v, true});
    }
    return readouts;
}

void operatingPointTexts(benchmark::State& state) {
    const std::vector<Readout> readouts = sampleReadouts();
    if (readouts.empty()) {
        state.SkipWithError("sample motor did not compute");
        return;
    }
    for (auto _ : state) {
        for (const Readout& r : readouts) {
            std::string text = r.fixed ? motor::fixedText(r.value, 7, 4) : motor::scientificText(r.value, 10);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(readouts.size()));
}
BENCHMARK(operatingPointTexts);

void percentageTexts(benchmark::State& state) {
    const std::vector<Readout> readouts = sampleReadouts();
    for (auto _ : state) {
        for (const Readout& r : readouts) {
            if (!r.fixed) continue;
            std::string text = motor::percentText(r.value * 100);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(readouts.size() * 3 / 8));
}
BENCHMARK(percentageTexts);

}  // namespace
