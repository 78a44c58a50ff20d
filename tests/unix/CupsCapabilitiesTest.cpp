#include "platform/unix/CupsCapabilities.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace papyra;
using namespace papyra::cups;

namespace {

// The names expected to give each code.
using ByCode = std::initializer_list<std::pair<int, std::vector<const char*>>>;

TEST(CupsCapabilities, PaperSizeFromPpdKeysAndPwgNames) {
    // PPD keys in any letter case; PWG and legacy names by their size, where Letter's size is
    // also Note's and LetterSmall's and the first Windows code wins. Sizes without a Windows code,
    // custom sizes and unknown names are user-defined.
    const ByCode cases = {{1, {"Letter", "na_letter_8.5x11in", "na-letter"}},
                          {2, {"LetterSmall"}},
                          {18, {"Note"}},
                          {5, {"Legal", "na_legal_8.5x14in"}},
                          {9, {"A4", "a4", "iso_a4_210x297mm", "iso-a4"}},
                          {13, {"B5", "jis_b5_182x257mm"}},
                          {20, {"Env10", "na_number-10_4.125x9.5in"}},
                          {27, {"EnvDL", "iso_dl_110x220mm"}},
                          {34, {"EnvISOB5", "iso_b5_176x250mm"}},
                          {41, {"FanFoldGermanLegal", "na_foolscap_8.5x13in"}},
                          {70, {"A6", "iso_a6_105x148mm"}},
                          {256,
                           {"A0", "iso_a0_841x1189mm", "custom_210x297mm_210x297mm",
                            "Custom.595x842", "roll_max_36x432in", "no-such-paper", ""}}};
    for (const auto& [code, names] : cases)
        for (const char* media : names)
            EXPECT_EQ(PaperSizeFromMedia(media), code) << media;
}

TEST(CupsCapabilities, PaperBinFromSourceKeywords) {
    // The more specific names win over the words they contain; unknown trays are 15.
    const ByCode cases = {{8, {"Tractor", "continuous-long", "FanFold"}},
                          {11, {"LargeCapacity", "large-capacity"}},
                          {6, {"ManualEnvelope"}},
                          {5, {"Envelope"}},
                          {4, {"ManualFeed", "by-pass-tray"}},
                          {14, {"Cassette"}},
                          {7, {"AutoSelect", "Default", ""}},
                          {1, {"Upper", "top", "main", "tray-1", "Tray1"}},
                          {2, {"Lower", "bottom"}},
                          {3, {"Middle"}},
                          {15, {"tray-2", "tray-10", "side", "Photo"}}};
    for (const auto& [code, names] : cases)
        for (const char* keyword : names)
            EXPECT_EQ(PaperBinFromSource(keyword), code) << keyword;
}

TEST(CupsCapabilities, ColorModeFromKeywords) {
    const ByCode cases = {{2, {"color", "RGB", "CMYK", "auto"}},
                          {1,
                           {"monochrome", "KGray", "Grayscale", "bi-level", "process-monochrome",
                            "auto-monochrome", "Black"}},
                          {0, {"", "Photo"}}};
    for (const auto& [code, names] : cases)
        for (const char* keyword : names)
            EXPECT_EQ(ColorModeFromKeyword(keyword), code) << keyword;
}

TEST(CupsCapabilities, ResolutionsAndQualityLevels) {
    const ByCode ppd = {
        {180, {"180dpi"}},
        {600, {"600x300dpi"}},
        {360, {"360x180dpi"}},
        {300, {"118dpcm"}},
        {0, {"dpi", "600", "600x", "600xdpi", "0dpi", "-300dpi", "99999999999dpi", "", "600dpix"}}};
    for (const auto& [dpi, choices] : ppd)
        for (const char* choice : choices)
            EXPECT_EQ(DpiFromPpdResolution(choice), dpi) << choice;
    EXPECT_EQ(DpiFromIppResolution(600, false), 600);
    EXPECT_EQ(DpiFromIppResolution(118, true), 300);
    EXPECT_EQ(DpiFromIppResolution(-5, false), 0);
    for (auto [quality, code] : {std::pair{3, -1}, {4, -3}, {5, -4}, {0, -3}, {6, -3}})
        EXPECT_EQ(PrintQualityFromIppQuality(quality), code) << quality;
}

TEST(CupsCapabilities, CopiesIsZeroOnlyWhenSeveralCannotBePrinted) {
    for (auto [max, byDefault, copies] :
         {std::tuple{1, 1, 0}, {0, 1, 0}, {9999, 1, 1}, {9999, 3, 3}, {9999, 0, 1}})
        EXPECT_EQ(CopiesFromQueue(max, byDefault), copies) << max << " " << byDefault;
}

TEST(CupsCapabilities, PortLeavesNoCredentialsInTheDeviceUri) {
    const std::pair<const char*, const char*> cases[] = {
        {"socket://user:secret@printer.example:9100", "socket://printer.example:9100"},
        {"ipp://bob@host/printers/q?waitjob=false", "ipp://host/printers/q?waitjob=false"},
        {"smb://DOMAIN;user:p%40ss@server/share", "smb://server/share"},
        {"lpd://host/queue?user=a@b", "lpd://host/queue?user=a@b"},
        {"capture:/tmp/out.bin", "capture:/tmp/out.bin"},
        {"", ""}};
    for (const auto& [uri, port] : cases)
        EXPECT_EQ(PortFromDeviceUri(uri), port) << uri;
}

TEST(CupsCapabilities, CodesOutsideInt16AreOverflow) {
    EXPECT_EQ(ToCode(32767), 32767);
    EXPECT_EQ(ToCode(-32768), -32768);
    for (long long outside : {32768LL, -32769LL}) {
        try {
            ToCode(outside);
            ADD_FAILURE() << outside;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, 6);
        }
    }
}

} // namespace
