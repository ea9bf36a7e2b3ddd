// Archive names: one file in the folder whatever is typed, letter case
// ignored as on the PC (saved in capitals, found in any case), and what the
// dialogs ask of the folder (does it exist, which names start so).
#include "archive/archive_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive_test_support.h"

namespace archive {
namespace {

using namespace archive_testing;
using motor::MotorRecord;

// Each test in a folder of its own, the current folder meanwhile.
class ArchiveNames : public TestFolder {
protected:
    ArchiveNames() : TestFolder(true) {}
    // Plain files named `names`, each holding an archive whose manufacturer
    // is its name, so that a load tells which one it read.
    void makeArchives(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            MotorRecord r = sampleMotor();
            r.manufacturer = name;
            writeBytes(name, archiveOf(r));
        }
    }
};

// Capitals of code page 437: the ASCII letters and the eight accented small
// letters the code page has a capital for; every other byte stays.
TEST(ArchiveCapitals, OfCodePage437) {
    const struct {
        const char* small;
        const char* capital;
    } letters[] = {
        {"prova", "PROVA"},
        {"x.dat", "X.DAT"},
        {"Zz09 _-~", "ZZ09 _-~"},
        {"\x84", "\x8E"},  // ä Ä
        {"\x94", "\x99"},  // ö Ö
        {"\x81", "\x9A"},  // ü Ü
        {"\x82", "\x90"},  // é É
        {"\x86", "\x8F"},  // å Å
        {"\x87", "\x80"},  // ç Ç
        {"\x91", "\x92"},  // æ Æ
        {"\xA4", "\xA5"},  // ñ Ñ
        {"citt\x85", "CITT\x85"},      // à has no capital in code page 437
        {"caff\x8A", "CAFF\x8A"},      // è neither
        {"\x83\x88\x8B\x93\x96\x98\xA0\xA1\xA2\xA3", "\x83\x88\x8B\x93\x96\x98\xA0\xA1\xA2\xA3"},
        {"\xE1\xE5\xED", "\xE1\xE5\xED"},  // ß, and σ φ: signs here
    };
    for (const auto& l : letters) EXPECT_EQ(inCapitals(l.small), l.capital) << l.small;

    // A capital is its own capital, and no two bytes share one unless one of
    // them is the capital itself: case is all that is lost.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(capitalOf(capitalOf(byte)), capitalOf(byte)) << b;
        EXPECT_EQ(b < 128, static_cast<unsigned char>(capitalOf(byte)) < 128) << b;
        for (int other = b + 1; other < 256; ++other) {
            const char second = static_cast<char>(other);
            if (capitalOf(byte) == capitalOf(second)) {
                EXPECT_TRUE(capitalOf(byte) == byte || capitalOf(second) == second) << b << " " << other;
            }
        }
    }
}

// What a save writes: "MAT" and the typed bytes in capitals, up to the first
// byte 0; nothing at all for a name that is not one file in the folder.
TEST(ArchiveNamesSaved, AreMatAndTheTypedBytesInCapitals) {
    const struct {
        std::string typed;
        std::optional<std::string> saved;
    } cases[] = {
        {"", "MAT"},
        {"1", "MAT1"},
        {".DAT", "MAT.DAT"},
        {"x.dat", "MATX.DAT"},
        {"prova", "MATPROVA"},
        {"PROVA\x8A", "MATPROVA\x8A"},
        {std::string("X\0Y", 3), "MATX"},
        {std::string("X\0/Y", 4), "MATX"},
        {"a/b", std::nullopt},
        {"/", std::nullopt},
        {"d/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(savedFileName(c.typed), c.saved) << c.typed;
}

// Names that once led out of the folder (kept in tests/data/archives/names/,
// one a line): `d/../../outside` wrote ../outside when a folder MATd existed.
// Each is refused as a name, saved and loaded, whether or not such folders
// exist, and nothing is written anywhere.
TEST_F(ArchiveNames, NoTypedNameLeavesTheFolder) {
    std::ifstream list(std::string(ASINCRONO_TEST_DATA) + "/archives/names/leaving_the_folder.txt");
    std::vector<std::string> typed;
    for (std::string line; std::getline(list, line);) typed.push_back(line);
    ASSERT_FALSE(typed.empty());
    // The archives folder two levels down, so that "../.." stays in ours.
    const fs::path work = folder_ / "a" / "b";
    fs::create_directories(work);
    fs::current_path(work);
    writeBytes(folder_ / "a" / "outside", archiveOf(otherMotor()));
    for (const bool folders : {false, true}) {
        SCOPED_TRACE(folders ? "with MAT folders" : "without");
        if (folders)
            for (const char* name : {"MATd", "MAT", "MATD"}) fs::create_directory(name);
        for (const std::string& name : typed) {
            EXPECT_EQ(saveNamedArchive(name, sampleMotor()), SaveResult::cannotCreate) << name;
            MotorRecord r = sampleMotor();
            EXPECT_FALSE(loadNamedArchive(name, r)) << name;
            EXPECT_EQ(archiveOf(r), archiveOf(sampleMotor())) << name;
            EXPECT_FALSE(archiveExists(name)) << name;
            EXPECT_TRUE(archiveNamesStartingWith(name).empty()) << name;
        }
        EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"a"});
        EXPECT_EQ(namesIn(folder_ / "a"), (std::vector<std::string>{"b", "outside"}));
        EXPECT_EQ(fileBytes(folder_ / "a" / "outside"), archiveOf(otherMotor()));
        for (const auto& entry : fs::recursive_directory_iterator(work))
            EXPECT_TRUE(entry.is_directory()) << entry.path() << " was written";
    }
}

// A load finds the archive whatever the case of the typed name or of the
// file's: the file named exactly as typed wins, else the one in capitals,
// else the first in byte order. Only plain files count.
TEST_F(ArchiveNames, LoadFindsAnyCase) {
    const struct {
        std::vector<std::string> files;
        std::string typed;
        std::optional<std::string> found;
    } cases[] = {
        {{"MATprova"}, "PROVA", "MATprova"},
        {{"MATprova"}, "prova", "MATprova"},
        {{"MATprova"}, "Prova", "MATprova"},
        {{"matprova"}, "PROVA", "matprova"},
        {{"MATPROVA"}, "prova", "MATPROVA"},
        {{"MATprova", "MATPROVA"}, "prova", "MATprova"},
        {{"MATprova", "MATPROVA"}, "PROVA", "MATPROVA"},
        {{"MATprova", "MATPROVA"}, "Prova", "MATPROVA"},
        {{"MATprova", "MATProva"}, "PROVA", "MATProva"},
        {{"MATprova", "MATProva"}, "pROVA", "MATProva"},
        {{"MAT\x84"}, "\x8E", "MAT\x84"},
        {{"MATcitt\x85"}, "CITT\x85", "MATcitt\x85"},
        {{"MATcitt\x85"}, "CITTA", std::nullopt},
        {{"MATprova"}, "prov", std::nullopt},
        {{"MATprova"}, "prova2", std::nullopt},
        {{}, "prova", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const auto& name : names()) fs::remove_all(name);
        makeArchives(c.files);
        EXPECT_EQ(foundArchiveFile(c.typed), c.found);
        MotorRecord r = otherMotor();
        EXPECT_EQ(loadNamedArchive(c.typed, r), c.found.has_value());
        EXPECT_EQ(r.manufacturer, c.found ? *c.found : otherMotor().manufacturer);
    }

    // A folder of that name is no archive, in any case.
    for (const auto& name : names()) fs::remove_all(name);
    fs::create_directory("MATPROVA");
    fs::create_directory("MATprova");
    EXPECT_EQ(foundArchiveFile("prova"), std::nullopt);
    makeArchives({"MATProva"});
    EXPECT_EQ(foundArchiveFile("prova"), "MATProva");
}

// A save writes the name in capitals and finds it again under any case; an
// older file in small letters stays beside it, and is what its exact name
// loads.
TEST_F(ArchiveNames, SaveWritesCapitalsThatLoadUnderAnyCase) {
    ASSERT_EQ(saveNamedArchive("prova", otherMotor()), SaveResult::saved);
    EXPECT_EQ(names(), std::vector<std::string>{"MATPROVA"});
    for (const char* typed : {"prova", "PROVA", "pRoVa"}) {
        MotorRecord r = sampleMotor();
        EXPECT_TRUE(loadNamedArchive(typed, r)) << typed;
        EXPECT_EQ(archiveOf(r), archiveOf(otherMotor())) << typed;
    }

    makeArchives({"MATvecchio"});
    ASSERT_EQ(saveNamedArchive("vecchio", otherMotor()), SaveResult::saved);
    EXPECT_EQ(names(), (std::vector<std::string>{"MATPROVA", "MATVECCHIO", "MATvecchio"}));
    MotorRecord r = sampleMotor();
    ASSERT_TRUE(loadNamedArchive("vecchio", r));
    EXPECT_EQ(r.manufacturer, "MATvecchio");
    ASSERT_TRUE(loadNamedArchive("VECCHIO", r));
    EXPECT_EQ(r.manufacturer, otherMotor().manufacturer);
}

// Whether a save would replace an archive: a plain file under the name the
// save writes, in capitals.
TEST_F(ArchiveNames, ExistsWhereTheSaveWouldReplaceAFile) {
    makeArchives({"MATPROVA", "MATpiccolo"});
    fs::create_directory("MATDIR");
    const struct {
        const char* typed;
        bool exists;
    } cases[] = {
        {"PROVA", true}, {"prova", true}, {"piccolo", false}, {"PICCOLO", false},
        {"dir", false},  {"nuovo", false}, {"PROVA/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(archiveExists(c.typed), c.exists) << c.typed;
}

// The names for completing what is typed: what follows "MAT" in every plain
// file whose name starts with "MAT" and the prefix, case ignored, as on disk,
// ordered by their capitals, and in byte order between spellings of one name.
TEST_F(ArchiveNames, ListingForCompletion) {
    makeArchives({"MATPROVA", "MATprova", "MATPROVA2", "MATalfa", "MATBETA", "matpiccolo", "MAT", "OTHER",
                  ".MAT-1-0.tmp", "MA"});
    fs::create_directory("MATPDIR");
    const struct {
        const char* prefix;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"", "alfa", "BETA", "piccolo", "PROVA", "prova", "PROVA2"}},
        {"p", {"piccolo", "PROVA", "prova", "PROVA2"}},
        {"PROVA", {"PROVA", "prova", "PROVA2"}},
        {"prova2", {"PROVA2"}},
        {"A", {"alfa"}},
        {"x", {}},
        {"p/", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(archiveNamesStartingWith(c.prefix), c.names) << c.prefix;
}

}  // namespace
}  // namespace archive
