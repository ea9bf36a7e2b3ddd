// CPU time of the plot screens on the in-memory machine: each screen drawn
// completely (keys queued beforehand so it returns at once), and a whole
// session replayed from start-up to the exit button.
//
// Run: asincrono_bench --benchmark_filter='Screen|Session'   (targets: at most
// 150 us a screen, 15 ms the session)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "backends/memory/memory_backend.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"
#include "screens/archive_dialogs.h"
#include "screens/circle_diagram_screen.h"
#include "screens/data_entry_screen.h"
#include "screens/mechanical_screen.h"
#include "screens/power_curves_screen.h"
#include "screens/results_screen.h"
#include "screens/slip_pf_efficiency_screen.h"
#include "shell/information_screen.h"
#include "shell/main_program.h"

namespace {

// What the screens are shown and keep, as the program's session holds them.
motor::MotorRecord record;
screens::ReadingCursor cursor;

// The sample motor as the data-entry form leaves it, model computed, graphics open.
bool prepareSampleMotor() {
    platform::memory::reset();
    record = motor::MotorRecord{};
    auto& r = record;
    motor::initSampleMotor(r);
    for (int i = 1; i <= motor::fieldCount; ++i)
        r.fieldText[static_cast<std::size_t>(i)] = motor::isTextField(i)
                                                       ? motor::textField(r, i)
                                                       : motor::scientificText(motor::numericField(r, i), 10);
    motor::checkMotorData(r);
    if (r.dataValid != 1 || !model::computeMotorModel(r)) return false;
    platform::InitGraph();
    return true;
}

void queue(std::initializer_list<std::uint8_t> bytes, int repeat = 1) {
    for (int i = 0; i < repeat; ++i)
        for (std::uint8_t b : bytes) platform::queueKeyByte(b);
}

template <void (*screen)(const motor::MotorRecord&), void (*keysToEnd)()>
void screenBenchmark(benchmark::State& state) {
    if (!prepareSampleMotor()) {
        state.SkipWithError("sample motor did not compute");
        return;
    }
    for (auto _ : state) {
        keysToEnd();
        screen(record);
        benchmark::ClobberMemory();
    }
}

// Seven construction keys, then ESC in the reading phase.
void circleKeys() {
    queue({'a'}, 7);
    queue({27});
}
void escapeKey() { queue({27}); }
void anyKey() { queue({'x'}); }

void circleDiagram(const motor::MotorRecord& r) { screens::showCircleDiagram(r, cursor); }
void mechanical(const motor::MotorRecord& r) { screens::showMechanicalCharacteristic(r, cursor); }
BENCHMARK(screenBenchmark<circleDiagram, circleKeys>)->Name("Screen/CircleDiagram");
BENCHMARK(screenBenchmark<mechanical, escapeKey>)->Name("Screen/Mechanical");
BENCHMARK(screenBenchmark<screens::showSlipPfEfficiency, anyKey>)->Name("Screen/SlipPfEfficiency");
BENCHMARK(screenBenchmark<screens::showPowerCurves, anyKey>)->Name("Screen/PowerCurves");
BENCHMARK(screenBenchmark<screens::showResultsScreen, escapeKey>)->Name("Screen/Results");

void information(const motor::MotorRecord&) { shell::showInformation(); }
BENCHMARK(screenBenchmark<information, anyKey>)->Name("Screen/Information");

// Left at once: the field texts written back, the checks and the model run.
void dataEntry(const motor::MotorRecord&) { screens::enterMotorData(record); }
BENCHMARK(screenBenchmark<dataEntry, escapeKey>)->Name("Screen/DataEntry");

// A name that no archive has: the dialog, the typed name and one blink of
// the failure message, ended by the key already waiting.
void missingArchiveKeys() {
    for (char c : std::string("NONE")) queue({static_cast<std::uint8_t>(c)});
    queue({13, 'x'});
}
void loadArchive(const motor::MotorRecord&) { screens::loadArchive(record); }
BENCHMARK(screenBenchmark<loadArchive, missingArchiveKeys>)->Name("Screen/LoadArchiveMissing");

// One cursor step each way along the whole arc, as a user holding an arrow key.
void cursorWalk(benchmark::State& state) {
    if (!prepareSampleMotor()) {
        state.SkipWithError("sample motor did not compute");
        return;
    }
    for (auto _ : state) {
        queue({0, 77}, 49);
        queue({0, 75}, 129);
        queue({27});
        screens::showMechanicalCharacteristic(record, cursor);
    }
    state.SetItemsProcessed(state.iterations() * (49 + 129));
}
BENCHMARK(cursorWalk)->Name("Screen/MechanicalCursorWalk");

std::string repeated(const std::string& key, int n) {
    std::string s = "key";
    for (int i = 0; i < n; ++i) s += " " + key;
    return s + "\n";
}

std::string menuClick(int i) { return "wait 1\nclick 555 " + std::to_string(55 + 35 * (i - 1)) + "\n"; }

// Data entry left at once, every screen, both cursors walked end to end, exit.
std::string sessionScript() {
    return menuClick(1) + "key ESC\n" + menuClick(2) + "key ESC\n" + menuClick(3) + repeated("a", 7) +
           repeated("RIGHT", 49) + repeated("LEFT", 129) + "key ESC\n" + menuClick(4) + repeated("RIGHT", 20) +
           repeated("LEFT", 129) + "key ESC\n" + menuClick(5) + "key x\n" + menuClick(6) + "key x\n" +
           menuClick(7) + "key x\n" + menuClick(10);
}

void wholeSession(benchmark::State& state) {
    const std::string script = sessionScript();
    for (auto _ : state) {
        platform::memory::reset();
        std::string error;
        if (!platform::memory::appendScript(script, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::ostringstream out;
        const int code = shell::runProgram(out);
        if (code != 0) {
            state.SkipWithError(("session ended with code " + std::to_string(code)).c_str());
            return;
        }
    }
    state.counters["tones"] = static_cast<double>(platform::memory::tones().size());
}
BENCHMARK(wholeSession)->Name("Session/WholeReplay")->Unit(benchmark::kMillisecond);

}  // namespace

// main() comes from the other benchmark file of this program (BENCHMARK_MAIN there).
