#include "platform/unix/CupsCapabilities.h"

#include <gtest/gtest.h>

#include <vector>

using namespace papyra;
using namespace papyra::cups;

namespace {

TEST(CupsCapabilities, KeywordsBecomeWindowsCodes) {
    const std::tuple<int (*)(std::string_view), int, std::vector<const char*>> cases[] = {
        // Letter's size is also Note's: the first Windows code wins.
        {PaperSizeFromMedia, 1, {"Letter", "na_letter_8.5x11in", "na-letter"}},
        {PaperSizeFromMedia, 9, {"a4", "iso_a4_210x297mm"}},
        {PaperSizeFromMedia, 256, {"A0", "custom_210x297mm_210x297mm", "Custom.595x842", "x", ""}},
        // The more specific names win over the words they contain.
        {PaperBinFromSource, 8, {"Tractor", "continuous-long"}},
        {PaperBinFromSource, 6, {"ManualEnvelope"}},
        {PaperBinFromSource, 5, {"Envelope"}},
        {PaperBinFromSource, 1, {"Upper", "tray-1"}},
        {ColorModeFromKeyword, 2, {"RGB", "auto"}},
        {ColorModeFromKeyword, 1, {"KGray", "process-monochrome", "auto-monochrome"}},
        {DpiFromPpdResolution, 600, {"600dpi", "600x300dpi"}},
        {DpiFromPpdResolution, 300, {"118dpcm"}},
        {DpiFromPpdResolution, 0, {"dpi", "600", "600x", "600xdpi", "0dpi", "99999999999dpi"}},
    };
    for (const auto& [map, code, names] : cases)
        for (const char* name : names)
            EXPECT_EQ(map(name), code) << name;
}

TEST(CupsCapabilities, QueueDefaultsComeFromThePpdThenIppThenTheQueuesType) {
    EXPECT_EQ(PaperBinOf("Lower", "tray-1"), 2);
    EXPECT_EQ(PaperBinOf("", "tray-1"), 1);
    EXPECT_EQ(ColorModeOf("", "", 0), 1) << "a queue whose type has no colour";
    EXPECT_EQ(PrintQualityOf("", 0, 3), -1) << "draft";
    for (auto [ipp, orientation] : {std::pair{3, 1}, {4, 2}, {5, 2}, {6, 1}, {0, 1}})
        EXPECT_EQ(OrientationFromIpp(ipp), orientation) << ipp;
    for (auto [max, byDefault, copies] : {std::tuple{1, 1, 0}, {9999, 3, 3}, {9999, 0, 1}})
        EXPECT_EQ(CopiesFromQueue(max, byDefault), copies) << max << " " << byDefault;
}

TEST(CupsCapabilities, PortLeavesNoCredentialsInTheDeviceUri) {
    const std::pair<const char*, const char*> cases[] = {
        {"socket://user:secret@printer.example:9100", "socket://printer.example:9100"},
        {"smb://DOMAIN;user:p@ss@server/share", "smb://server/share"},
        {"lpd://host/queue?user=a@b", "lpd://host/queue?user=a@b"},
        {"capture:/tmp/out.bin", "capture:/tmp/out.bin"},
    };
    for (const auto& [uri, port] : cases)
        EXPECT_EQ(PortFromDeviceUri(uri), port) << uri;
}

} // namespace
