// A class set of exercises: true machines drawn as the market has them, the
// bench readings each would give, checked through the program's own archive,
// checks and model, and the answers beside the exact circuit's values.
//
//   exercise::Options options;            // 30 motors, 0.75-110 kW, 50 Hz
//   options.seed = 42;
//   std::string error;
//   auto set = exercise::drawExerciseSet(options, error);  // nothing: exit 2
//   for (const auto& e : *set) write e.archive to DIR/MAT + e.name
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motor/motor_record.h"
#include "tools/exercise/exercise_random.h"
#include "tools/exercise/true_machine.h"
#include "tools/report/report_data.h"

namespace exercise {

struct Options {
    int count = 30;
    std::uint64_t seed = 0;
    Real minPower = 750;     // W
    Real maxPower = 110000;  // W
    int frequency = 50;      // 50 or 60
    Real noisePercent = 0.5; // instrument error, +- percent of reading
    std::string date;        // DD/MM/YYYY, the archives' test date
};

// Attempts at one exercise before the range is judged unable to give it.
constexpr int drawAttempts = 200;

// The rated powers of the standard series, W, smallest first.
const std::vector<Real>& ratingSeries();

// A true machine of a rating in [minPower, maxPower] at that frequency.
TrueMachine drawMachine(Random& random, const Options& options);

// The twenty input fields a bench gives for the machine: nameplate, the two
// no-load tests, the locked-rotor test at rated current, the stator resistance
// measured cold; every reading at the four significant digits of an
// instrument, with the instrument error drawn from `random`. Nothing when the
// machine cannot deliver its rated power or run at no load.
std::optional<motor::MotorRecord> benchReadings(const TrueMachine& m, Random& random, Real noisePercent);

// Rated-output values of the circle diagram or of the true machine.
struct RatedOutput {
    Real current = 0;
    Real powerFactor = 0;
    Real efficiency = 0;
    Real slip = 0;
    Real torque = 0;
};

// The quantities compared between the circle diagram and the exact circuit.
struct Comparison {
    RatedOutput circle;     // the circle diagram where the output power is rated
    RatedOutput exact;      // the T circuit at rated output and reference temperature
    Real circleMaxTorque = 0, exactMaxTorque = 0;
    Real circleStartTorque = 0, exactStartTorque = 0;
};

// The point of the circle diagram in `r` (a computed model) where the output
// power is `power`, on the motor arc; nothing when the diagram never gives it.
std::optional<RatedOutput> circleAtOutput(const motor::MotorRecord& r, Real power);

struct Exercise {
    int number = 0;
    std::string name;        // "01": the archive is MAT + name
    TrueMachine machine;
    std::string archive;     // the 2,560 bytes
    motor::MotorRecord record;  // read back from the archive and computed
    report::Report report;
    Comparison comparison;
    int attempts = 0;        // draws it took
};

// Draws the machine again until its readings, stored in an archive, read back
// and computed as the program does, pass every check and give a circle
// diagram that reaches rated output. Nothing, with the reason in `error`, when
// the range gives no valid motor within drawAttempts.
std::optional<Exercise> drawExercise(Random& random, const Options& options, int number, std::string& error);

std::optional<std::vector<Exercise>> drawExerciseSet(const Options& options, std::string& error);

// The archive name suffix of exercise `number` in a set of `count`: two
// digits, more when the set needs them.
std::string exerciseName(int number, int count);

}  // namespace exercise
