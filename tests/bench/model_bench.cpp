// How long one pass of the motor model takes: both steps on a scratch copy,
// the soundness checks over the 130 operating points, and the commit; then the
// 130 operating points a plot screen evaluates.
#include <benchmark/benchmark.h>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"

namespace {

motor::MotorRecord sampleRecord() {
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    return r;
}

void computeMotorModelSample(benchmark::State& state) {
    motor::MotorRecord r = sampleRecord();
    for (auto _ : state) {
        bool committed = model::computeMotorModel(r);
        benchmark::DoNotOptimize(committed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(computeMotorModelSample);

void computeMotorModelAndOperatingPoints(benchmark::State& state) {
    motor::MotorRecord r = sampleRecord();
    for (auto _ : state) {
        bool committed = model::computeMotorModel(r);
        benchmark::DoNotOptimize(committed);
        for (int i = model::noLoadEntry; i <= model::shortCircuitEntry; ++i) {
            model::OperatingPoint op = model::evaluateOperatingPoint(r, i);
            benchmark::DoNotOptimize(op);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(computeMotorModelAndOperatingPoints);

}  // namespace

BENCHMARK_MAIN();
