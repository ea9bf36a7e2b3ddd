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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "motor/motor_record.h"
#include "tools/exercise/exercise_random.h"
#include "tools/exercise/machine_catalogue.h"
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
    EfficiencyClass efficiencyClass = EfficiencyClass::ie3;
};

// Attempts at one exercise before the range is judged unable to give it.
constexpr int drawAttempts = 1000;
// Attempts with one rating and pole number before that kind of machine is
// judged out of reach for the rest of the set and not drawn again: some of
// the smallest machines of the lower classes fail the program's checks
// (their locked rotor's power factor above 0.7, or efficiency times power
// factor below 0.3) in nearly every draw.
constexpr int ratingAttempts = 100;

// Kinds of machine (rated power, pole pairs) found out of reach in a set.
using MachineKinds = std::set<std::pair<Real, int>>;

// The rated powers of the standard series, W, smallest first: 0.12 to 1000 kW,
// the ratings the efficiency classes cover.
const std::vector<Real>& ratingSeries();

// What a catalogue would list of a true machine: its rated point and its
// start, at rated voltage and reference temperature.
struct CatalogueFigures {
    Real efficiency = 0;        // at rated output
    EfficiencyBand band;        // of the class asked for
    Real ratedSlip = 0;
    Real ratedPowerFactor = 0;
    Real startTorque = 0;       // per unit of rated torque
    Real pullUpTorque = 0;      // per unit of rated torque
    Real breakdownTorque = 0;   // per unit of rated torque
    Real startCurrent = 0;      // per unit of rated current
    Real apparentPower = 0;     // locked-rotor kVA per kW of rated output
    Real frictionShare = 0;     // friction and windage at rated speed, share of the losses
    StartingRanges ranges;      // what its size and poles ask for
};
// Nothing when the machine cannot deliver its rated power.
std::optional<CatalogueFigures> catalogueFigures(const TrueMachine& m, EfficiencyClass c);

// True when the figures lie where the draws promise: the efficiency in its
// class's band, the start and the breakdown torque in their ranges, the
// pull-up torque and the locked-rotor apparent power within design N.
bool withinCatalogue(const CatalogueFigures& f);

// A rating in [minPower, maxPower] of the series, the pole pairs and the
// voltage, at the frequency asked for, of a kind not in `unreachable`: the
// rest of the machine is left empty. Nothing when every kind of the range is
// unreachable.
std::optional<TrueMachine> drawRating(Random& random, const Options& options, const MachineKinds& unreachable = {});

// A true machine of that rating, of the efficiency class asked for and with
// a design N start; nothing when the draw gives no such machine (the caller
// draws again).
std::optional<TrueMachine> drawMachine(Random& random, const TrueMachine& rating, const Options& options);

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
    Real circleStartCurrent = 0, exactStartCurrent = 0;
};

// The point of the circle diagram in `r` (a computed model) where the output
// power is `power`, on the motor arc: where the parallel to the power line at
// the height of that power meets the circle; nothing when the diagram never
// gives it.
std::optional<motor::CirclePoint> circlePointAtOutput(const motor::MotorRecord& r, Real power);
// The circle diagram's values at a point of its circle, read from its
// segments above the power and torque lines.
RatedOutput circleValues(const motor::MotorRecord& r, motor::CirclePoint p);
// circleValues at circlePointAtOutput.
std::optional<RatedOutput> circleAtOutput(const motor::MotorRecord& r, Real power);

struct Exercise {
    int number = 0;
    std::string name;        // "01": the archive is MAT + name
    TrueMachine machine;
    std::string archive;     // the 2,560 bytes
    motor::MotorRecord record;  // read back from the archive and computed
    report::Report report;
    Comparison comparison;
    CatalogueFigures figures;
    int attempts = 0;        // draws it took
    int ratings = 0;         // ratings and pole numbers drawn for it (1 but after a kind out of reach)
};

// Draws the machine again until its readings, stored in an archive, read back
// and computed as the program does, pass every check and give a circle
// diagram that reaches rated output; a kind that gives nothing in
// ratingAttempts draws joins `unreachable`. Nothing, with the reason in
// `error`, when the range gives no valid motor within drawAttempts or every
// kind of it is out of reach.
std::optional<Exercise> drawExercise(Random& random, const Options& options, int number, MachineKinds& unreachable,
                                     std::string& error);

std::optional<std::vector<Exercise>> drawExerciseSet(const Options& options, std::string& error);

// The archive name suffix of exercise `number` in a set of `count`: two
// digits, more when the set needs them.
std::string exerciseName(int number, int count);

}  // namespace exercise
