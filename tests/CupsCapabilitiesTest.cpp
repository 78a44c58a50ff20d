#include "platform/unix/CupsCapabilities.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace papyra;
using namespace papyra::cups;

namespace {

template <typename Result> using Cases = std::vector<std::pair<const char*, Result>>;

// The Windows paper-size codes 1..41 by the names CUPS uses for them: PPD keys and the PWG names
// a queue publishes as media-default.
const Cases<int> kPaperSizes = {
    {"Letter", 1},
    {"na_letter_8.5x11in", 1},
    {"na-letter", 1},
    {"LetterSmall", 2},
    {"Tabloid", 3},
    {"na_ledger_11x17in", 3},
    {"Ledger", 4},
    {"Legal", 5},
    {"na_legal_8.5x14in", 5},
    {"Statement", 6},
    {"na_invoice_5.5x8.5in", 6},
    {"Executive", 7},
    {"na_executive_7.25x10.5in", 7},
    {"A3", 8},
    {"iso_a3_297x420mm", 8},
    {"A4", 9},
    {"iso_a4_210x297mm", 9},
    {"iso-a4", 9},
    {"a4", 9},
    {"A4Small", 10},
    {"A5", 11},
    {"iso_a5_148x210mm", 11},
    {"B4", 12},
    {"jis_b4_257x364mm", 12},
    {"B5", 13},
    {"jis_b5_182x257mm", 13},
    {"Quarto", 15},
    {"na_quarto_8.5x10.83in", 15},
    {"10x14", 16},
    {"na_10x14_10x14in", 16},
    {"Note", 18},
    {"Env9", 19},
    {"na_number-9_3.875x8.875in", 19},
    {"Env10", 20},
    {"na_number-10_4.125x9.5in", 20},
    {"Env11", 21},
    {"Env12", 22},
    {"Env14", 23},
    {"ARCHC", 24},
    {"ARCHD", 25},
    {"ARCHE", 26},
    {"EnvDL", 27},
    {"iso_dl_110x220mm", 27},
    {"EnvC5", 28},
    {"iso_c5_162x229mm", 28},
    {"EnvC3", 29},
    {"iso_c3_324x458mm", 29},
    {"EnvC4", 30},
    {"iso_c4_229x324mm", 30},
    {"EnvC6", 31},
    {"iso_c6_114x162mm", 31},
    {"EnvC65", 32},
    {"iso_c6c5_114x229mm", 32},
    {"EnvISOB4", 33},
    {"EnvISOB5", 34},
    {"iso_b5_176x250mm", 34},
    {"EnvISOB6", 35},
    {"EnvItalian", 36},
    {"om_italian_110x230mm", 36},
    {"EnvMonarch", 37},
    {"na_monarch_3.875x7.5in", 37},
    {"EnvPersonal", 38},
    {"na_personal_3.625x6.5in", 38},
    {"FanFoldUS", 39},
    {"FanFoldGerman", 40},
    {"na_fanfold-eur_8.5x12in", 40},
    {"FanFoldGermanLegal", 41},
    {"na_foolscap_8.5x13in", 41},
    // Sizes beyond the classic list keep Windows' own code.
    {"A6", 70},
    {"iso_a6_105x148mm", 70},
    // User-defined: custom sizes, sizes Windows has no code for, names nobody knows.
    {"custom_210x297mm_210x297mm", 256},
    {"Custom.595x842", 256},
    {"A0", 256},
    {"iso_a0_841x1189mm", 256},
    {"na_5x7_5x7in", 256},
    {"oe_photo-l_3.5x5in", 256},
    {"roll_max_36x432in", 256},
    {"no-such-paper", 256},
    {"", 256},
};

TEST(CupsCapabilities, PaperSizeFromEveryNamedMedia) {
    for (const auto& [media, code] : kPaperSizes)
        EXPECT_EQ(PaperSizeFromMedia(media), code) << media;
}

// PPD InputSlot choices and IPP media-source keywords.
const Cases<int> kPaperBins = {
    {"Tractor", 8},
    {"TractorFeed", 8},
    {"continuous", 8},
    {"continuous-long", 8},
    {"FanFold", 8},
    {"LargeCapacity", 11},
    {"large-capacity", 11},
    {"ManualEnvelope", 6},
    {"Envelope", 5},
    {"envelope", 5},
    {"Manual", 4},
    {"ManualFeed", 4},
    {"manual", 4},
    {"by-pass-tray", 4},
    {"Cassette", 14},
    {"cassette", 14},
    {"auto", 7},
    {"Auto", 7},
    {"AutoSelect", 7},
    {"Default", 7},
    {"", 7},
    {"Upper", 1},
    {"top", 1},
    {"main", 1},
    {"tray-1", 1},
    {"Tray1", 1},
    {"Lower", 2},
    {"bottom", 2},
    {"Middle", 3},
    {"middle", 3},
    {"tray-2", 15},
    {"tray-10", 15},
    {"side", 15},
    {"alternate", 15},
    {"Photo", 15},
};

TEST(CupsCapabilities, PaperBinFromEverySourceKeyword) {
    for (const auto& [keyword, code] : kPaperBins)
        EXPECT_EQ(PaperBinFromSource(keyword), code) << keyword;
}

const Cases<int> kColorModes = {
    {"color", 2},
    {"RGB", 2},
    {"CMYK", 2},
    {"auto", 2},
    {"Color", 2},
    {"monochrome", 1},
    {"Gray", 1},
    {"KGray", 1},
    {"Grayscale", 1},
    {"bi-level", 1},
    {"process-monochrome", 1},
    {"auto-monochrome", 1},
    {"Black", 1},
    {"", 0},
    {"Photo", 0},
};

TEST(CupsCapabilities, ColorModeFromEveryKeyword) {
    for (const auto& [keyword, code] : kColorModes)
        EXPECT_EQ(ColorModeFromKeyword(keyword), code) << keyword;
}

const Cases<int> kPpdResolutions = {
    {"180dpi", 180},  {"600dpi", 600}, {"600x300dpi", 600}, {"360x180dpi", 360},
    {"118dpcm", 300}, {"dpi", 0},      {"600", 0},          {"600x", 0},
    {"600xdpi", 0},   {"0dpi", 0},     {"-300dpi", 0},      {"99999999999dpi", 0},
    {"", 0},          {"600dpix", 0},
};

TEST(CupsCapabilities, DpiFromEveryPpdResolutionForm) {
    for (const auto& [choice, dpi] : kPpdResolutions)
        EXPECT_EQ(DpiFromPpdResolution(choice), dpi) << choice;
}

TEST(CupsCapabilities, IppResolutionAndQualityLevels) {
    EXPECT_EQ(DpiFromIppResolution(600, false), 600);
    EXPECT_EQ(DpiFromIppResolution(118, true), 300);
    EXPECT_EQ(DpiFromIppResolution(0, false), 0);
    EXPECT_EQ(DpiFromIppResolution(-5, false), 0);
    const std::pair<int, int> levels[] = {{3, -1}, {4, -3}, {5, -4}, {0, -3}, {6, -3}, {-1, -3}};
    for (auto [quality, code] : levels)
        EXPECT_EQ(PrintQualityFromIppQuality(quality), code) << quality;
}

TEST(CupsCapabilities, CopiesIsZeroOnlyWhenSeveralCannotBePrinted) {
    EXPECT_EQ(CopiesFromQueue(1, 1), 0);
    EXPECT_EQ(CopiesFromQueue(0, 1), 0);
    EXPECT_EQ(CopiesFromQueue(9999, 1), 1);
    EXPECT_EQ(CopiesFromQueue(9999, 3), 3);
    EXPECT_EQ(CopiesFromQueue(9999, 0), 1);
}

const Cases<const char*> kPorts = {
    {"socket://user:secret@printer.example:9100", "socket://printer.example:9100"},
    {"ipp://bob@host/printers/q?waitjob=false", "ipp://host/printers/q?waitjob=false"},
    {"smb://DOMAIN;user:p%40ss@server/share", "smb://server/share"},
    {"lpd://host/queue?user=a@b", "lpd://host/queue?user=a@b"},
    {"usb://Epson/LQ-590?serial=123", "usb://Epson/LQ-590?serial=123"},
    {"file:///dev/null", "file:///dev/null"},
    {"capture:/tmp/out.bin", "capture:/tmp/out.bin"},
    {"parallel:/dev/lp0", "parallel:/dev/lp0"},
    {"", ""},
};

TEST(CupsCapabilities, PortLeavesNoCredentialsInTheDeviceUri) {
    for (const auto& [uri, port] : kPorts)
        EXPECT_EQ(PortFromDeviceUri(uri), port) << uri;
}

TEST(CupsCapabilities, CodesOutsideInt16AreOverflow) {
    EXPECT_EQ(ToCode(32767), 32767);
    EXPECT_EQ(ToCode(-32768), -32768);
    for (long long outside : {32768LL, -32769LL, 40000LL}) {
        try {
            ToCode(outside);
            ADD_FAILURE() << outside;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, 6);
        }
    }
}

} // namespace
