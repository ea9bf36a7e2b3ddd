// The archive dialogs, run from the menu as the user runs them, in a private
// folder that the tests make the current directory.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "form_screen_support.h"
#include "machine/keyboard.h"
#include "motor/motor_record.h"
#include "screens/archive_dialogs.h"
#include "support/file_testing.h"
#include "support/motors.h"
#include "support/replay_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace form_testing;
using file_testing::fileBytes;
using file_testing::writeBytes;
using testing_support::replay;
using testing_support::ReplayResult;

const char* const missingMessage = "ARCHIVIO INESISTENTE O DATI INCOMPATIBILI !!";
const char* const badNameMessage = "NOME NON CONFORME ALLE SPECIFICHE MS-DOS !!!";
const char* const writeFailedMessage = "ERRORE DI SCRITTURA: ARCHIVIO NON SALVATO !!";

// The form left at once with the sample motor, so that saving is offered.
const std::string validData = menuClick(1) + "key ESC\n";

std::string save(const std::string& typed) { return dialog(9, typed); }
std::string load(const std::string& typed) { return dialog(8, typed); }
// A save over an archive of that name: the question "L'ARCHIVIO ESISTE
// GIA'..." answered yes.
std::string saveOver(const std::string& typed) { return save(typed) + "key S\n"; }

// Two phases of a blinking message, then the key that ends it. The typed name
// reaches the dialog at its cursor's next full blink, 149 ms after the script
// time of the name, and the message starts then: its two 200 ms phases end
// 349 and 549 ms after that script time.
const std::string twoPhases = "wait 300\nshot phase1\nwait 200\nshot phase2\nkey ESC\n";

// An archive of a motor unlike the sample in every field (whose data fail a check).
std::string otherArchive() {
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field))
            motor::textField(r, field) = "OTHER" + std::to_string(field);
        else
            motor::numericField(r, field) *= 2;
    }
    std::ostringstream out;
    EXPECT_TRUE(archive::writeArchive(out, r));
    return out.str();
}

// The blinking failure message in both phases: yellow text on a light blue,
// then a blue bar.
void expectMessage(const std::map<std::string, Frame>& shots, const std::string& message) {
    const struct {
        const char* shot;
        int bar;
    } phases[] = {{"phase1", platform::LightBlue}, {"phase2", platform::Blue}};
    for (const auto& phase : phases) {
        const Frame& f = shotNamed(shots, phase.shot);
        EXPECT_TRUE(textAt(f, 90, strip + 35, message, platform::Yellow)) << phase.shot;
        EXPECT_EQ(pixel(f, 90, strip + 30), phase.bar) << phase.shot;
        EXPECT_EQ(pixel(f, 440, strip + 44), phase.bar) << phase.shot;
        EXPECT_EQ(pixel(f, 89, strip + 30), platform::Blue) << phase.shot;
    }
}

class ArchiveDialog : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/asincrono-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    // The names in the folder, apart from the test's own sub-folders.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path folder_;
    fs::path previous_;
};

TEST_F(ArchiveDialog, SaveTheSampleAsMat1) {
    const auto run = replay(validData + menuClick(9) +
                            "wait 400\nshot red\nwait 200\nshot lightred\ntype 1\nshot typed\nkey ENTER\n");
    const Frame& red = run.shots.at("red");
    EXPECT_TRUE(textAt(red, 2, strip + 5, "Denomina l'archivio nel quale salvare i dati :", platform::Yellow));
    EXPECT_TRUE(textAt(red, 2, strip + 35, "ARCHIVIO : MAT", platform::Yellow));
    // The two shots fall into the two phases of the cursor, in either order.
    const Frame& other = run.shots.at("lightred");
    auto cursor = [](const Frame& f, int colour) {
        return testing_support::countColour(f, 115, strip + 40, 125, strip + 42, colour);
    };
    EXPECT_EQ(cursor(red, platform::Red) + cursor(other, platform::Red), 33);
    EXPECT_EQ(cursor(red, platform::LightRed) + cursor(other, platform::LightRed), 33);
    const Frame& typed = run.shots.at("typed");
    EXPECT_TRUE(textAt(typed, 115, strip + 35, "1", platform::Yellow));
    EXPECT_EQ(pixel(typed, 124, strip + 41), platform::Blue) << "the cursor is gone";
    EXPECT_EQ(pixel(typed, 125, strip + 42), platform::Blue) << "the cursor is gone";

    EXPECT_EQ(files(), std::vector<std::string>{"MAT1"});
    const auto bytes = fileBytes("MAT1");
    ASSERT_EQ(bytes.size(), 2560u);
    const std::vector<char> start(bytes.begin(), bytes.begin() + 6);
    EXPECT_EQ(start, (std::vector<char>{'\x8E', 0, 0, 0, '\xC0', '\x0F'}));
    const std::vector<char> block2(bytes.begin() + 128, bytes.begin() + 134);
    EXPECT_EQ(block2, (std::vector<char>{'\x89', 0, 0, 0, 0, '\x3E'}));
}

TEST_F(ArchiveDialog, EnterAtOnceNamesTheFileMat) {
    replay(validData + save(""));
    EXPECT_EQ(files(), std::vector<std::string>{"MAT"});
}

// The name is "MAT" and every character typed, saved in capitals, as many
// as the input area shows (35): more are refused with the tone. Backspace
// takes back the last one and its glyph; no other control byte and no
// extended key enters a name.
TEST_F(ArchiveDialog, NameTakesCharactersOnly) {
    const auto run = replay(validData + menuClick(9) + "wait 1000\ntype X\nkey LEFT TAB #1 #127 F1\ntype Y\nwait 400\nshot typed\n" +
                            "key BS\ntype Z\nkey ENTER\n");
    EXPECT_EQ(files(), std::vector<std::string>{"MATXZ"});
    const Frame& f = run.shots.at("typed");
    EXPECT_TRUE(textAt(f, 115, strip + 35, "X", platform::Yellow));
    EXPECT_TRUE(textAt(f, 125, strip + 35, "Y", platform::Yellow));
    EXPECT_EQ(testing_support::countColour(f, 135, strip + 35, 468, strip + 42, platform::Blue), 334 * 8);
    EXPECT_EQ(countTones(run.tones, 400), 1) << "Tab found no archive to complete";

    const auto erased = replay(validData + menuClick(9) + "wait 1000\nkey BS\ntype AB\nkey BS\ntype C\nkey ENTER\n");
    EXPECT_TRUE(fs::exists("MATAC"));

    const auto full = replay(validData + save(std::string(40, 'a')));
    EXPECT_TRUE(fs::exists("MAT" + std::string(35, 'A')));
    EXPECT_EQ(countTones(full.tones, 400), 1) << "five refused, all while the first refusal sounds";
}

// ESC in the name abandons the dialog: nothing loaded, nothing saved, and
// the menu comes back.
TEST_F(ArchiveDialog, EscAbandonsTheDialog) {
    writeBytes("MATO", archiveOf(testing_support::fourPoleMotor));
    for (const std::string& script : {validData + menuClick(9) + "wait 1000\ntype 1\nkey ESC\n",
                                      validData + menuClick(8) + "wait 1000\ntype O\nkey ESC\n"}) {
        const auto run = replay(script + menuClick(10));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(files(), std::vector<std::string>{"MATO"});
        EXPECT_EQ(run.session.record.ratedPower, 9200);
        EXPECT_EQ(countTones(run.tones, 100), 3);
    }
}

TEST_F(ArchiveDialog, SaveThenLoadRestoresTheFieldsAfterEditing) {
    // Save with a new manufacturer, edit fields 1 and 7 again, load it back.
    const auto run = replay(menuClick(1) + "key DOWN DOWN DOWN DOWN DOWN DOWN\ntype ROSSI\nkey ENTER ESC\n" + save("1") +
           menuClick(1) + "type 5000\nkey ENTER\nkey DOWN DOWN DOWN DOWN DOWN DOWN\ntype VERDI\nkey ENTER ESC\n" +
           load("1") + "shot loaded\n" + menuClick(1) + "shot form\n");
    const motor::MotorRecord loaded = run.session.record;
    EXPECT_EQ(loaded.ratedPower, 9200);
    EXPECT_EQ(loaded.manufacturer, "ROSSI");
    // The form opened after the load shows the archive's values again.
    const Frame& form = run.shots.at("form");
    EXPECT_TRUE(textAt(form, 202, 20, " 9.200E+03", platform::Black));
    EXPECT_TRUE(textAt(form, 210, 110, "ROSSI", platform::Black));

    // Bit for bit what the form had handed over when the archive was saved.
    const auto valid = replay(validData);
    motor::MotorRecord loadedCopy = loaded;
    motor::MotorRecord validCopy = valid.session.record;
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) continue;
        EXPECT_EQ(motor::numericField(loadedCopy, field), motor::numericField(validCopy, field)) << field;
    }
}

// A load is checked at once, as leaving the form checks: valid data are
// modelled and every button answers, the result screens showing the loaded
// motor; data that fail a rule blink the warning and leave only three
// buttons.
TEST_F(ArchiveDialog, LoadChecksTheDataAtOnce) {
    writeBytes("MATFOUR", archiveOf(testing_support::fourPoleMotor));
    const auto valid = replay(load("FOUR") + menuClick(2) + "shot results\n");
    EXPECT_EQ(valid.session.record.dataValid, 1);
    EXPECT_EQ(valid.session.record.fieldText[1], " 3.000E+04");
    EXPECT_EQ(valid.session.modelled.ratedPower, 30000);
    EXPECT_EQ(valid.session.modelled.radius, valid.session.record.radius);
    EXPECT_EQ(countTones(valid.tones, 100), 2) << "the results button answered";
    EXPECT_EQ(countTones(valid.tones, 400), 0);
    const auto sample = replay(validData + menuClick(2) + "shot results\n");
    EXPECT_GT(testing_support::countColour(valid.shots.at("results"), 0, 0, 469, 430, platform::Black),
              0);
    EXPECT_NE(valid.shots.at("results"), sample.shots.at("results"));

    writeBytes("MATO", otherArchive());
    const auto invalid = replay(validData + load("O") + "wait 500\nshot warning\nkey x\n" + menuClick(2) +
                                "shot locked\n");
    EXPECT_EQ(invalid.session.record.dataValid, 0);
    EXPECT_EQ(invalid.session.record.ratedPower, 18400);
    const Frame& warning = invalid.shots.at("warning");
    EXPECT_TRUE(textAt(warning, 180, strip + 5, "ATTENZIONE :", platform::LightRed) ||
                textAt(warning, 180, strip + 5, "ATTENZIONE :", platform::Red));
    EXPECT_EQ(countTones(invalid.tones, 400), 1);
    EXPECT_EQ(countTones(invalid.tones, 100), 2) << "the results button did not answer";
    // The results of the sample, checked before the load, are not shown for it.
    EXPECT_EQ(invalid.session.modelled.ratedPower, 9200);
}

TEST_F(ArchiveDialog, EditedManufacturerSurvivesSaveAndLoad) {
    replay(menuClick(1) + "key DOWN DOWN DOWN DOWN DOWN DOWN\ntype ROSSI\nkey ENTER ESC\n" + save("R"));
    motor::MotorRecord r;
    std::ifstream in("MATR", std::ios::binary);
    EXPECT_TRUE(archive::readArchive(in, r).complete());
    EXPECT_EQ(r.manufacturer, "ROSSI");

    const auto run = replay(load("R") + menuClick(1) + "shot form\n");
    EXPECT_EQ(run.session.record.manufacturer, "ROSSI");
    EXPECT_TRUE(textAt(run.shots.at("form"), 210, 110, "ROSSI", platform::Black));
}

// A missing file, a folder, an empty file and a file one byte short: the
// message blinks and no field changes (the short file once replaced 19).
struct BadArchive {
    const char* name;
    int size;  // bytes of otherArchive() in MATBAD; -1: no file, -2: a folder
};

class LoadFailure : public ArchiveDialog, public testing::WithParamInterface<BadArchive> {};

TEST_P(LoadFailure, BlinksTheMessage) {
    if (GetParam().size >= 0) {
        auto bytes = otherArchive();
        bytes.resize(static_cast<std::size_t>(GetParam().size));
        writeBytes("MATBAD", bytes);
    } else if (GetParam().size == -2) {
        fs::create_directory("MATBAD");
    }
    const auto run = replay(load("BAD") + twoPhases + menuClick(10));
    EXPECT_TRUE(textAt(run.shots.at("phase1"), 2, strip + 5, "Denomina l'archivio dal quale caricare i dati :",
                       platform::Yellow));
    expectMessage(run.shots, missingMessage);
    EXPECT_EQ(run.exitCode, 0);

    motor::MotorRecord sample;
    motor::initSampleMotor(sample);
    motor::MotorRecord loaded = run.session.record;
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) {
            EXPECT_EQ(motor::textField(loaded, field), motor::textField(sample, field)) << field;
        } else {
            EXPECT_EQ(motor::numericField(loaded, field), motor::numericField(sample, field)) << field;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure,
                         testing::Values(BadArchive{"Missing", -1}, BadArchive{"Folder", -2}, BadArchive{"Empty", 0},
                                         BadArchive{"OneByteShort", 2559}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names ignore letter case: a save writes capitals, a load finds the archive
// under any case, also one an earlier version wrote in small letters. A name
// is one file in the folder: with a folder MATd there, `d/../../outside` is
// refused with the name message and nothing is written outside.
TEST_F(ArchiveDialog, NamesAreOneFileInCapitals) {
    fs::create_directory("w");
    fs::current_path("w");
    fs::create_directory("MATd");
    const auto refused = replay(validData + save("d/../../outside") + twoPhases + menuClick(10));
    expectMessage(refused.shots, badNameMessage);
    EXPECT_FALSE(fs::exists(folder_ / "outside"));
    EXPECT_TRUE(fs::is_empty("MATd"));

    replay(validData + save("prova"));
    EXPECT_TRUE(fs::exists("MATPROVA"));
    EXPECT_FALSE(fs::exists("MATprova"));

    writeBytes("MATvecchio", otherArchive());
    EXPECT_EQ(replay(validData + load("VECCHIO")).session.record.manufacturer, "OTHER7");
}

TEST_F(ArchiveDialog, LongerFileLoadsWithoutMessage) {
    auto bytes = otherArchive();
    bytes.resize(3000, '\x55');
    writeBytes("MATLONG", bytes);
    const auto run = replay(load("LONG") + "shot after\n");
    EXPECT_EQ(run.session.record.referenceTemp, 150);
    EXPECT_EQ(testing_support::countColour(run.shots.at("after"), 90, strip + 30, 440, strip + 44, platform::LightBlue), 0);
}

// The key that stops a failure message is taken by it: it starts no name
// in the next dialog, an arrow key whole, and the dialog run alone leaves
// nothing queued.
TEST_F(ArchiveDialog, KeyThatStopsAMessageIsTaken) {
    for (const std::string stop : {"key Z\n", "key LEFT\n", "key ESC\n"}) {
        const auto run = replay(validData + load("NONE") + "wait 500\n" + stop + save("2"));
        EXPECT_EQ(run.exitCode, 3) << stop;
        EXPECT_EQ(files(), std::vector<std::string>{"MAT2"}) << stop;
        fs::remove("MAT2");
    }

    const auto run = runScreen([](motor::MotorRecord& r) { screens::loadArchive(r); },
                               "wait 1\ntype NONE\nkey ENTER\nwait 500\nkey Q\n");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(platform::queuedKeyCount(), 0);
}

// A key typed right after clicking the button, while the cursor blinks, is
// part of the name: nothing is thrown away that was not waiting when the
// dialog opened.
TEST_F(ArchiveDialog, KeyTypedRightAfterTheClickIsPartOfTheName) {
    for (const std::string between : {"", "wait 300\n"}) {
        replay(validData + "click 555 335\n" + between + "type 1\nkey ENTER\n");
        EXPECT_EQ(files(), std::vector<std::string>{"MAT1"}) << between;
        for (const std::string& name : files()) fs::remove(name);
    }
}

// Whatever the outcome, both dialogs leave the prompt strip as viewport, a
// blue fill and yellow ink for whoever draws next.
TEST_F(ArchiveDialog, LeaveTheStripBlueFillAndYellowInk) {
    screen_testing::record = motor::MotorRecord{};
    motor::initSampleMotor(screen_testing::record);
    writeBytes("MATOK", otherArchive());
    const struct {
        const char* name;
        void (*dialog)(motor::MotorRecord&);
        const char* typed;
    } cases[] = {{"saved", [](motor::MotorRecord& r) { screens::saveArchive(r); }, "S"},
                 {"bad name", [](motor::MotorRecord& r) { screens::saveArchive(r); }, "NODIR/A"},
                 {"loaded", [](motor::MotorRecord& r) { screens::loadArchive(r); }, "OK"},
                 {"missing", [](motor::MotorRecord& r) { screens::loadArchive(r); }, "NONE"}};
    for (const auto& c : cases) {
        const auto run = runScreen(c.dialog, std::string("wait 1\ntype ") + c.typed + "\nkey ENTER\nwait 500\nkey Q\n");
        EXPECT_TRUE(run.returned) << c.name;
        platform::clearKeyQueue();
        platform::ViewPortType view;
        platform::GetViewSettings(view);
        EXPECT_EQ(std::vector<int>({view.x1, view.y1, view.x2, view.y2}), std::vector<int>({0, 431, 469, 479}))
            << c.name;
        EXPECT_EQ(platform::GetColor(), platform::Yellow) << c.name;
        platform::Bar(0, 0, 0, 0);
        EXPECT_EQ(platform::GetPixel(0, 0), platform::Blue) << c.name;
    }
}

// Runs the rest of a test with the permission bits in force, which root
// ignores: as root the effective user becomes "nobody" until the end of scope.
class WithoutPrivileges {
public:
    WithoutPrivileges() {
        if (geteuid() == 0) {
            dropped_ = seteuid(65534) == 0;
            usable_ = dropped_;
        }
    }
    ~WithoutPrivileges() {
        if (dropped_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    bool usable() const { return usable_; }

private:
    bool dropped_ = false;
    bool usable_ = true;
};

// Names that cannot be created: a new name in a folder we may not write (the
// test's own, to the unprivileged user), a read-only archive, a name through a
// folder (read-only or missing: a "/" is never part of a name), a name that is
// a folder. The message of a bad name blinks and an existing archive is
// untouched.
struct CreateFailure {
    const char* name;
    const char* typed;
    bool replacing;  // an archive of that name is there: the question is answered yes
};

class SaveCreateFailure : public ArchiveDialog, public testing::WithParamInterface<CreateFailure> {};

TEST_P(SaveCreateFailure, KeepsTheBadNameMessageAndTheOldArchive) {
    const auto earlier = otherArchive();
    fs::create_directory("MATRO");
    writeBytes("MATRO/A", earlier);
    writeBytes("MATLOCKED", earlier);
    fs::create_directory("MATDIR");
    fs::permissions("MATLOCKED", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions("MATRO", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    ReplayResult run;
    {
        WithoutPrivileges unprivileged;
        if (!unprivileged.usable()) GTEST_SKIP() << "cannot give up root to make permission bits count";
        run = replay(validData + (GetParam().replacing ? saveOver(GetParam().typed) : save(GetParam().typed)) +
                     twoPhases + menuClick(10));
    }
    expectMessage(run.shots, badNameMessage);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fileBytes("MATRO/A"), earlier);
    EXPECT_EQ(fileBytes("MATLOCKED"), earlier);
    EXPECT_EQ(files(), std::vector<std::string>{"MATLOCKED"}) << "no file left behind";
    EXPECT_EQ(std::distance(fs::directory_iterator("MATRO"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty("MATDIR"));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveCreateFailure,
                         testing::Values(CreateFailure{"NoPermissionInTheFolder", "NEW", false},
                                         CreateFailure{"ReadOnlyFolder", "RO/A", false},
                                         CreateFailure{"ReadOnlyArchive", "LOCKED", true},
                                         CreateFailure{"MissingFolder", "NODIR/A", false},
                                         CreateFailure{"NameOfAFolder", "DIR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails after the file was created: here the file size limit of
// the process, which turns the write past 1,000 bytes into an error (EFBIG),
// the same for root. The earlier archive survives, nothing is left behind,
// and the program goes on to its exit.
TEST_F(ArchiveDialog, WriteFailureKeepsTheEarlierArchive) {
    const auto earlier = otherArchive();
    writeBytes("MATW", earlier);
    ReplayResult run;
    {
        const file_testing::FileSizeLimit limit(1000);
        run = replay(validData + saveOver("W") + twoPhases + menuClick(10));
    }

    expectMessage(run.shots, writeFailedMessage);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fileBytes("MATW"), earlier);
    EXPECT_EQ(files(), std::vector<std::string>{"MATW"});
}

// The same on real file systems, the archives folder a tmpfs already holding
// the earlier archive: with no room for the bytes the write fails; with no
// inode for a new file the file cannot be created, which is the name's
// message. Needs the right to mount; skipped without it.
struct FullFileSystem {
    const char* name;
    const char* options;
    bool inodesUsedUp;
    const char* message;
};

class SaveOnAFullFileSystem : public ArchiveDialog, public testing::WithParamInterface<FullFileSystem> {};

TEST_P(SaveOnAFullFileSystem, KeepsTheEarlierArchive) {
    const file_testing::SmallFileSystem full("FULL", GetParam().options);
    if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    fs::current_path("FULL");
    const auto earlier = otherArchive();
    writeBytes("MATA", earlier);
    ASSERT_EQ(fileBytes("MATA"), earlier);
    for (int i = 0; GetParam().inodesUsedUp; ++i) {
        std::ofstream fill("FILL" + std::to_string(i));
        if (!fill) break;
    }
    const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());

    const auto run = replay(validData + saveOver("A") + twoPhases + menuClick(10));
    expectMessage(run.shots, GetParam().message);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fileBytes("MATA"), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
    fs::current_path(folder_);
}

INSTANTIATE_TEST_SUITE_P(
    Tmpfs, SaveOnAFullFileSystem,
    testing::Values(FullFileSystem{"NoRoomForTheBytes", "size=4k", false, writeFailedMessage},
                    FullFileSystem{"NoFreeInode", "size=1m,nr_inodes=6", true, badNameMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving over an earlier archive, once the question is answered yes,
// replaces it whole and keeps its permissions.
TEST_F(ArchiveDialog, SaveReplacesAnEarlierArchive) {
    writeBytes("MAT1", otherArchive());
    fs::permissions("MAT1", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    replay(validData + saveOver("1"));
    motor::MotorRecord r;
    std::ifstream in("MAT1", std::ios::binary);
    EXPECT_TRUE(archive::readArchive(in, r).complete());
    EXPECT_EQ(r.ratedPower, 9200);
    EXPECT_EQ(fs::status("MAT1").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(files(), std::vector<std::string>{"MAT1"});
}

}  // namespace
