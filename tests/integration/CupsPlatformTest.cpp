// The CUPS printers, their capability codes, drawn and raw jobs, against a private cupsd.
#include "integration/CupsServer.h"
#include "integration/PapyraProcess.h"
#include "platform/RuntimeError.h"
#include "platform/unix/CupsPrinter.h"
#include "platform/unix/CupsPrinters.h"
#include "platform/unix/CupsRawPort.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>

using namespace papyra;
using papyra::testing::CupsServer;
using papyra::testing::Shell;
namespace fs = std::filesystem;

namespace {

const std::string kPpdDir = std::string(PAPYRA_SOURCE_DIR) + "/tests/integration/ppd/";

template <typename Action> int ErrorNumber(Action action) {
    try {
        action();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

// Sets an environment variable for a scope; libcups is told to read its server anew.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        if (const char* old = getenv(name)) saved = old;
        setenv(name, value.c_str(), 1);
        cupsSetServer(nullptr);
    }
    ~ScopedEnv() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
        cupsSetServer(nullptr);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

int IndexOf(Printers& printers, const std::string& name) {
    for (int i = 0; i < printers.Count(); ++i)
        if (printers.Item(i).DeviceName() == name) return i;
    ADD_FAILURE() << "no printer " << name;
    return -1;
}

// A word's box on the sheet as a viewer shows it (page rotation applied), in points from the
// top-left corner.
struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double Width() const { return xMax - xMin; }
    double Height() const { return yMax - yMin; }
};

Box WordBox(const std::string& pdfPath, const std::string& word) {
    const std::string boxes = Shell("pdftotext -bbox " + pdfPath + " -");
    std::smatch found;
    if (!std::regex_search(boxes, found,
                           std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                      "yMax=\"([0-9.]+)\">" +
                                      word + "<"))) {
        ADD_FAILURE() << "no word " << word << " in\n" << boxes;
        return {};
    }
    return {std::stod(found[1]), std::stod(found[2]), std::stod(found[3]), std::stod(found[4])};
}

// The newest job of a queue as the server keeps it.
struct JobRecord {
    std::string title;
    ipp_jstate_t state;
};

std::optional<JobRecord> LastJob(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::optional<JobRecord> last;
    int newest = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > newest)
            newest = jobs[i].id, last = JobRecord{jobs[i].title, jobs[i].state};
    cupsFreeJobs(count, jobs);
    return last;
}

class CupsPlatform : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            server = new CupsServer;
            server->AddQueue("tractor", server->CaptureUri("tractor"), kPpdDir + "tractor.ppd");
            server->AddQueue("laser", server->CaptureUri("laser"), kPpdDir + "laser.ppd");
            server->AddQueue("bare", server->CaptureUri("bare"), "");
            server->AddQueue("secret", "socket://user:secret@127.0.0.1:9", kPpdDir + "laser.ppd");
            server->AddQueue("stopped", server->CaptureUri("stopped"), kPpdDir + "tractor.ppd");
            server->AddQueue("refusing", server->CaptureUri("refusing"), kPpdDir + "tractor.ppd");
            if (server->Run({"cupsdisable", "-h", server->Address(), "stopped"}) != 0 ||
                server->Run({"cupsreject", "-h", server->Address(), "refusing"}) != 0)
                throw std::runtime_error("cupsdisable or cupsreject failed");
        } catch (const std::exception& e) {
            startFailure = e.what();
            TearDownTestSuite();
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // Without a server every test here fails: CI must say so rather than skip.
        if (!server) FAIL() << "private cupsd: " << startFailure;
    }

    // Draws one line of text as a job on queue and returns the PDF that reached the device.
    static std::string DrawnJob(CupsPrinter& printer, const std::string& text) {
        fs::remove(server->CapturePath(printer.DeviceName()));
        printer.SetFontName("Courier New");
        printer.SetFontSize(12);
        printer.SetCurrentX(0);
        printer.SetCurrentY(0);
        printer.Print(text, true);
        printer.EndDoc();
        return CupsServer::WaitForFile(server->CapturePath(printer.DeviceName()));
    }

    static std::string SavedCapture(const std::string& bytes, const std::string& name) {
        const std::string path = server->Folder("saved") + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static CupsServer* server;
    static std::string startFailure;
};

CupsServer* CupsPlatform::server = nullptr;
std::string CupsPlatform::startFailure;

TEST_F(CupsPlatform, PrintersAreTheQueuesInServerOrderThenTheBuiltInPrinter) {
    CupsPrinters printers;
    std::vector<std::string> names;
    for (int i = 0; i < printers.Count(); ++i)
        names.push_back(printers.Item(i).DeviceName());
    EXPECT_EQ(names, (std::vector<std::string>{"bare", "laser", "refusing", "secret", "stopped",
                                               "tractor", "Papyra PDF"}));
    Printer& tractor = printers.Item(IndexOf(printers, "tractor"));
    EXPECT_EQ(tractor.DriverName(), "Papyra Test Tractor 24");
    EXPECT_EQ(tractor.Port(), server->CaptureUri("tractor"));
    EXPECT_EQ(printers.Item(IndexOf(printers, "secret")).Port(), "socket://127.0.0.1:9");
}

TEST_F(CupsPlatform, ItemsOutsideTheListAreErrorsAndTheFirstIsCurrentUntilOneIsChosen) {
    CupsPrinters printers;
    EXPECT_EQ(printers.Current().DeviceName(), "bare") << "no queue is the server's default";
    for (int bad : {-1, printers.Count()}) {
        EXPECT_EQ(ErrorNumber([&] { printers.Item(bad); }), 9) << bad;
        EXPECT_EQ(ErrorNumber([&] { printers.SetCurrent(bad); }), 9) << bad;
    }
    printers.SetCurrent(1);
    EXPECT_EQ(&printers.Current(), &printers.Item(1));
}

TEST_F(CupsPlatform, UnreachableServerLeavesOnlyTheBuiltInPrinter) {
    std::optional<CupsPrinters> printers;
    {
        ScopedEnv closed("CUPS_SERVER", "localhost:" + std::to_string(CupsServer::ClosedPort()));
        printers.emplace();
    }
    ASSERT_EQ(printers->Count(), 1);
    EXPECT_EQ(printers->Item(0).DeviceName(), "Papyra PDF");
}

struct ExpectedCodes {
    const char* queue;
    int paperSize, paperBin, printQuality, colorMode, copies;
    float scaleWidth, scaleHeight; // printable area in twips
};

TEST_F(CupsPlatform, CapabilityCodesAndPageComeFromTheQueueDefaults) {
    const ExpectedCodes cases[] = {
        // The PPD's A4 (595 x 842 pt), 18 pt side and 36 pt top and bottom margins.
        {"tractor", 9, 8, 180, 1, 1, (595 - 36) * 20, (842 - 72) * 20},
        // Letter with 12 pt margins, upper tray, colour.
        {"laser", 1, 1, 600, 2, 1, (612 - 24) * 20, (792 - 24) * 20},
        // No PPD and no media: the IPP defaults, and A4 less a quarter inch each side.
        {"bare", 256, 7, -3, 1, 1, (595.276f - 36) * 20, (841.89f - 36) * 20},
    };
    CupsPrinters printers;
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.queue);
        Printer& printer = printers.Item(IndexOf(printers, expected.queue));
        EXPECT_EQ(printer.PaperSize(), expected.paperSize);
        EXPECT_EQ(printer.PaperBin(), expected.paperBin);
        EXPECT_EQ(printer.PrintQuality(), expected.printQuality);
        EXPECT_EQ(printer.ColorMode(), expected.colorMode);
        EXPECT_EQ(printer.Copies(), expected.copies);
        EXPECT_EQ(printer.Orientation(), 1);
        EXPECT_NEAR(printer.ScaleWidth(), expected.scaleWidth, 5);
        EXPECT_NEAR(printer.ScaleHeight(), expected.scaleHeight, 5);
    }
}

TEST_F(CupsPlatform, OrientationAndCopiesAreThePrintersOwn) {
    CupsPrinters printers;
    Printer& laser = printers.Item(IndexOf(printers, "laser"));
    const float width = laser.ScaleWidth(), height = laser.ScaleHeight();
    laser.SetOrientation(2);
    EXPECT_EQ(laser.Orientation(), 2);
    EXPECT_FLOAT_EQ(laser.ScaleWidth(), height);
    EXPECT_FLOAT_EQ(laser.ScaleHeight(), width);
    for (int16_t bad : {0, 3, -1})
        EXPECT_EQ(ErrorNumber([&] { laser.SetOrientation(bad); }), 5) << bad;
    EXPECT_EQ(laser.Orientation(), 2);
    laser.SetCopies(3);
    EXPECT_EQ(laser.Copies(), 3);
    EXPECT_EQ(ErrorNumber([&] { laser.SetCopies(0); }), 5);
    EXPECT_EQ(laser.Copies(), 3);
}

TEST_F(CupsPlatform, RawJobArrivesByteForByte) {
    CupsPrinters printers;
    printers.SetCurrent(IndexOf(printers, "tractor"));
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    std::string large;
    for (int i = 0; i < 1200; ++i)
        large += every; // past the port's buffer, so the direct path is taken too

    fs::remove(server->CapturePath("tractor"));
    CupsRawPort port(printers);
    port.Open(printers.Current().Port());
    port.Write(every);
    port.Write(std::string("\x1B@\0\r\n", 5));
    port.Write(large);
    port.Write(every);
    port.Close();
    EXPECT_EQ(CupsServer::WaitForFile(server->CapturePath("tractor")),
              every + std::string("\x1B@\0\r\n", 5) + large + every);
}

TEST_F(CupsPlatform, UnusableQueuesAndASecondOpenAreRefused) {
    CupsPrinters printers;
    CupsRawPort port(printers);
    for (const char* queue : {"stopped", "refusing"}) {
        printers.SetCurrent(IndexOf(printers, queue));
        EXPECT_EQ(ErrorNumber([&] { port.Open(printers.Current().Port()); }), 52) << queue;
    }
    EXPECT_EQ(ErrorNumber([&] { port.Open("capture:/no/such/port"); }), 52);
    EXPECT_EQ(ErrorNumber([&] { port.Open(""); }), 52);

    // A queue deleted after the printers were listed.
    server->AddQueue("doomed", server->CaptureUri("doomed"), kPpdDir + "tractor.ppd");
    CupsPrinters withDoomed;
    ASSERT_EQ(server->Run({"lpadmin", "-h", server->Address(), "-x", "doomed"}), 0);
    CupsRawPort doomedPort(withDoomed);
    EXPECT_EQ(ErrorNumber([&] { doomedPort.Open(server->CaptureUri("doomed")); }), 52);

    port.Open(server->CaptureUri("laser"));
    EXPECT_EQ(ErrorNumber([&] { port.Open(server->CaptureUri("laser")); }), 55);
    port.Write("still fine");
    port.Close();
}

TEST_F(CupsPlatform, PortOpensOnTheCurrentPrintersQueueElseTheFirstWithThatPort) {
    const std::string shared = server->CaptureUri("twins");
    server->AddQueue("twin-a", shared, kPpdDir + "tractor.ppd");
    server->AddQueue("twin-b", shared, kPpdDir + "tractor.ppd");
    CupsPrinters printers;
    CupsRawPort port(printers);
    auto send = [&] {
        port.Open(shared);
        port.Write("job");
        port.Close();
    };
    printers.SetCurrent(IndexOf(printers, "twin-b"));
    send();
    EXPECT_TRUE(LastJob("twin-b"));
    EXPECT_FALSE(LastJob("twin-a"));
    printers.SetCurrent(IndexOf(printers, "laser"));
    send();
    EXPECT_TRUE(LastJob("twin-a"));
    for (const char* twin : {"twin-a", "twin-b"})
        server->Run({"lpadmin", "-h", server->Address(), "-x", twin});
}

TEST_F(CupsPlatform, PortDroppedWithoutCloseCancelsItsJob) {
    CupsPrinters printers;
    {
        CupsRawPort port(printers);
        port.Open(server->CaptureUri("bare"));
        port.Write(std::string(200 * 1024, 'x'));
    }
    auto job = LastJob("bare");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->state, IPP_JSTATE_CANCELED);
}

TEST_F(CupsPlatform, DrawnJobReachesTheQueueAsPdfWithItsNameAndLeavesNoFiles) {
    const std::string scratch = server->Folder("tmp");
    ScopedEnv tmp("TMPDIR", scratch);
    CupsPrinters printers;
    auto& laser = dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, "laser")));
    laser.SetDocumentName("C:\\Reports\\M\xE4rz.prt");
    laser.SetCopies(2); // the test PPD has pdftopdf make the copies
    const std::string pdf = DrawnJob(laser, "Quarterly totals 1234");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // Neither the page file nor the fetched PPD stays behind.
    EXPECT_TRUE(fs::is_empty(scratch));
    const std::string path = SavedCapture(pdf, "papyra-drawn.pdf");
    EXPECT_NE(Shell("pdftotext " + path + " -").find("Quarterly totals 1234"), std::string::npos);
    EXPECT_NE(Shell("pdfinfo " + path).find("Pages:           2"), std::string::npos);
    // Upright at the top-left of the sheet: not turned, not turned twice.
    const Box box = WordBox(path, "Quarterly");
    EXPECT_GT(box.Width(), box.Height());
    EXPECT_LT(box.yMax, 100);
    EXPECT_LT(box.xMin, 100);
    auto job = LastJob("laser");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title, "C:\\Reports\\M\xC3\xA4rz.prt");
}

TEST_F(CupsPlatform, LandscapeJobPrintsAcrossTheSheetOnce) {
    CupsPrinters printers;
    auto& laser = dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, "laser")));
    laser.SetOrientation(2);
    const std::string pdf = DrawnJob(laser, "Landscape");
    ASSERT_FALSE(pdf.empty());
    // The landscape page lies on the portrait sheet turned a quarter: its top-left corner at the
    // sheet's bottom-left, the word running up the left edge. Turned twice, it would lie flat.
    const Box box = WordBox(SavedCapture(pdf, "landscape.pdf"), "Landscape");
    EXPECT_GT(box.Height(), box.Width());
    EXPECT_LT(box.xMin, 100);
    EXPECT_GT(box.yMin, 792 / 2);
}

TEST_F(CupsPlatform, DrawnJobThatCannotBeSubmittedIsAnErrorAndLeavesNoFile) {
    const std::string scratch = server->Folder("tmp");
    ScopedEnv tmp("TMPDIR", scratch);
    CupsPrinters printers;
    // A stopped queue is no usable printer; a dot-matrix queue refuses PDF.
    const std::pair<const char*, int> cases[] = {{"stopped", 52}, {"tractor", 482}};
    for (const auto& [queue, number] : cases) {
        auto& printer = dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, queue)));
        EXPECT_EQ(ErrorNumber([&] { DrawnJob(printer, "never printed"); }), number) << queue;
        EXPECT_TRUE(fs::is_empty(scratch)) << queue;
    }
}

TEST_F(CupsPlatform, ResolutionBeyondInt16IsOverflow) {
    std::ifstream in(kPpdDir + "tractor.ppd");
    std::string ppd(std::istreambuf_iterator<char>(in), {});
    ppd = std::regex_replace(ppd, std::regex("180dpi"), "40000dpi");
    const std::string path = server->Folder("huge") + "/huge.ppd";
    std::ofstream(path) << ppd;
    server->AddQueue("huge", server->CaptureUri("huge"), path);
    CupsPrinters printers;
    Printer& huge = printers.Item(IndexOf(printers, "huge"));
    EXPECT_EQ(ErrorNumber([&] { huge.PrintQuality(); }), 6);
    EXPECT_EQ(huge.PaperBin(), 8);
    ASSERT_EQ(server->Run({"lpadmin", "-h", server->Address(), "-x", "huge"}), 0);
}

TEST(CupsServerLoss, ServerDyingMidJobIsADeviceErrorNotAHang) {
    std::unique_ptr<CupsServer> server;
    try {
        server = std::make_unique<CupsServer>();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    server->AddQueue("tractor", server->CaptureUri("tractor"), kPpdDir + "tractor.ppd");
    CupsPrinters printers;
    CupsRawPort port(printers);
    port.Open(server->CaptureUri("tractor"));
    port.Write(std::string(256 * 1024, 'a'));
    server->Kill();

    const auto start = std::chrono::steady_clock::now();
    const int number = ErrorNumber([&] {
        for (int i = 0; i < 64; ++i)
            port.Write(std::string(256 * 1024, 'b'));
        port.Close();
    });
    EXPECT_EQ(number, 57);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
