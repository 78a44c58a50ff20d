// The CUPS printers, their capability codes, drawn and raw jobs, against a private cupsd.
#include "integration/CupsServer.h"
#include "platform/RuntimeError.h"
#include "platform/unix/CupsPrinter.h"
#include "platform/unix/CupsPrinters.h"
#include "platform/unix/CupsRawPort.h"
#include "support/PdfTools.h"
#include "support/ScratchFolder.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

using namespace papyra;
using papyra::testing::CupsServer;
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

int IndexOf(Printers& printers, const std::string& name) {
    for (int i = 0; i < printers.Count(); ++i)
        if (printers.Item(i).DeviceName() == name) return i;
    ADD_FAILURE() << "no printer " << name;
    return -1;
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
    for (int i = 0, newest = 0; i < count; ++i)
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
            for (const char* queue : {"tractor", "stopped", "refusing"})
                server->AddQueue(queue, server->CaptureUri(queue), kPpdDir + "tractor.ppd");
            server->AddQueue("laser", server->CaptureUri("laser"), kPpdDir + "laser.ppd");
            server->AddQueue("bare", server->CaptureUri("bare"), "");
            server->AddQueue("secret", "socket://user:secret@127.0.0.1:9", kPpdDir + "laser.ppd");
            if (Lp({"cupsdisable", "stopped"}) != 0 || Lp({"cupsreject", "refusing"}) != 0)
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

    // A CUPS tool run against the private server: {"lpadmin", "-x", "q"}.
    static int Lp(std::vector<std::string> command) {
        command.insert(command.begin() + 1, {"-h", server->Address()});
        return server->Run(command);
    }

    // Draws one line of text as a job and returns the PDF that reached the device, saved.
    static std::string DrawnJob(CupsPrinter& printer, const std::string& text) {
        fs::remove(server->CapturePath(printer.DeviceName()));
        printer.SetFontName("Courier New");
        printer.SetFontSize(12);
        printer.SetCurrentX(0);
        printer.SetCurrentY(0);
        printer.Print(text, true);
        printer.EndDoc();
        const std::string path = server->Folder("saved") + "/job.pdf";
        test::WriteBytes(path, CupsServer::WaitForFile(server->CapturePath(printer.DeviceName())));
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

    EXPECT_EQ(printers.Current().DeviceName(), "bare") << "no queue is the server's default";
    for (int bad : {-1, printers.Count()}) {
        EXPECT_EQ(ErrorNumber([&] { printers.Item(bad); }), 9) << bad;
        EXPECT_EQ(ErrorNumber([&] { printers.SetCurrent(bad); }), 9) << bad;
    }
    printers.SetCurrent(1);
    EXPECT_EQ(&printers.Current(), &printers.Item(1));

    std::optional<CupsPrinters> unreachable;
    {
        const std::string closed = "localhost:" + std::to_string(CupsServer::ClosedPort());
        test::ScopedEnv env("CUPS_SERVER", closed.c_str());
        cupsSetServer(nullptr); // libcups caches the server it last used
        unreachable.emplace();
    }
    cupsSetServer(nullptr);
    ASSERT_EQ(unreachable->Count(), 1);
    EXPECT_EQ(unreachable->Item(0).DeviceName(), "Papyra PDF");
}

TEST_F(CupsPlatform, CapabilityCodesComeFromTheQueueDefaultsAndTurnWithTheOrientation) {
    const struct {
        const char* queue;
        int paperSize, paperBin, printQuality, colorMode;
        float scaleWidth, scaleHeight; // printable area in twips
    } cases[] = {
        // The PPD's A4 (595 x 842 pt), 18 pt side and 36 pt top and bottom margins.
        {"tractor", 9, 8, 180, 1, (595 - 36) * 20, (842 - 72) * 20},
        // Letter with 12 pt margins, upper tray, colour.
        {"laser", 1, 1, 600, 2, (612 - 24) * 20, (792 - 24) * 20},
        // No PPD and no media: the IPP defaults, and A4 less a quarter inch each side.
        {"bare", 256, 7, -3, 1, (595.276f - 36) * 20, (841.89f - 36) * 20},
    };
    CupsPrinters printers;
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.queue);
        Printer& printer = printers.Item(IndexOf(printers, expected.queue));
        EXPECT_EQ(printer.PaperSize(), expected.paperSize);
        EXPECT_EQ(printer.PaperBin(), expected.paperBin);
        EXPECT_EQ(printer.PrintQuality(), expected.printQuality);
        EXPECT_EQ(printer.ColorMode(), expected.colorMode);
        EXPECT_EQ(printer.Copies(), 1);
        EXPECT_EQ(printer.Orientation(), 1);
        EXPECT_NEAR(printer.ScaleWidth(), expected.scaleWidth, 5);
        EXPECT_NEAR(printer.ScaleHeight(), expected.scaleHeight, 5);
        printer.SetOrientation(2);
        EXPECT_EQ(printer.Orientation(), 2);
        EXPECT_NEAR(printer.ScaleWidth(), expected.scaleHeight, 5);
        EXPECT_NEAR(printer.ScaleHeight(), expected.scaleWidth, 5);
        for (int16_t bad : {0, 3, -1})
            EXPECT_EQ(ErrorNumber([&] { printer.SetOrientation(bad); }), 5) << bad;
        EXPECT_EQ(printer.Orientation(), 2);
        printer.SetCopies(3);
        EXPECT_EQ(ErrorNumber([&] { printer.SetCopies(0); }), 5);
        EXPECT_EQ(printer.Copies(), 3);
    }
}

TEST_F(CupsPlatform, ResolutionBeyondInt16IsOverflow) {
    std::string ppd = test::ReadBytes(kPpdDir + "tractor.ppd");
    for (size_t at; (at = ppd.find("180dpi")) != std::string::npos;)
        ppd.replace(at, 6, "40000dpi");
    const std::string path = server->Folder("huge") + "/huge.ppd";
    test::WriteBytes(path, ppd);
    server->AddQueue("huge", server->CaptureUri("huge"), path);
    CupsPrinters printers;
    Printer& huge = printers.Item(IndexOf(printers, "huge"));
    EXPECT_EQ(ErrorNumber([&] { huge.PrintQuality(); }), 6);
    EXPECT_EQ(huge.PaperBin(), 8);
    ASSERT_EQ(Lp({"lpadmin", "-x", "huge"}), 0);
}

TEST_F(CupsPlatform, RawJobArrivesByteForByte) {
    CupsPrinters printers;
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    std::string large;
    for (int i = 0; i < 1200; ++i)
        large += every; // past the port's buffer, so the direct path is taken too
    fs::remove(server->CapturePath("tractor"));
    CupsRawPort port(printers);
    port.Open(server->CaptureUri("tractor"));
    for (const std::string* part : {&every, &large, &every})
        port.Write(*part);
    port.Close();
    EXPECT_EQ(CupsServer::WaitForFile(server->CapturePath("tractor")), every + large + every);
}

TEST_F(CupsPlatform, UnusableQueuesAndASecondOpenAreRefused) {
    server->AddQueue("doomed", server->CaptureUri("doomed"), kPpdDir + "tractor.ppd");
    CupsPrinters printers;
    ASSERT_EQ(Lp({"lpadmin", "-x", "doomed"}), 0); // deleted after the printers were listed
    CupsRawPort port(printers);
    for (const char* queue : {"stopped", "refusing"}) {
        printers.SetCurrent(IndexOf(printers, queue));
        EXPECT_EQ(ErrorNumber([&] { port.Open(printers.Current().Port()); }), 52) << queue;
    }
    for (const std::string& uri :
         {std::string("capture:/no/such/port"), std::string(), server->CaptureUri("doomed")})
        EXPECT_EQ(ErrorNumber([&] { port.Open(uri); }), 52) << uri;

    port.Open(server->CaptureUri("laser"));
    EXPECT_EQ(ErrorNumber([&] { port.Open(server->CaptureUri("laser")); }), 55);
    port.Write("still fine");
    port.Close();
}

TEST_F(CupsPlatform, PortOpensOnTheCurrentPrintersQueueElseTheFirstWithThatPort) {
    const std::string shared = server->CaptureUri("twins");
    for (const char* twin : {"twin-a", "twin-b"})
        server->AddQueue(twin, shared, kPpdDir + "tractor.ppd");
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
        Lp({"lpadmin", "-x", twin});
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

TEST_F(CupsPlatform, DrawnJobReachesTheQueueAsPdfUprightOrTurnedOnceAndLeavesNoFiles) {
    const std::string scratch = server->Folder("tmp");
    test::ScopedEnv tmp("TMPDIR", scratch.c_str());
    CupsPrinters printers;
    auto& laser = dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, "laser")));
    laser.SetDocumentName("C:\\Reports\\M\xE4rz.prt");
    laser.SetCopies(2); // the test PPD has pdftopdf make the copies
    std::string pdf = DrawnJob(laser, "Quarterly totals 1234");
    EXPECT_TRUE(fs::is_empty(scratch)) << "neither the page file nor the fetched PPD stays";
    EXPECT_EQ(test::InfoOf(pdf, "Pages"), "2");
    auto job = LastJob("laser");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title, "C:\\Reports\\M\xC3\xA4rz.prt");
    // Upright at the top-left of the sheet: not turned, not turned twice.
    auto words = test::WordsOf(pdf);
    ASSERT_FALSE(words.empty());
    EXPECT_GT(words[0].xMax - words[0].xMin, words[0].yMax - words[0].yMin);
    EXPECT_LT(words[0].yMax, 100);
    EXPECT_LT(words[0].xMin, 100);

    // The landscape page lies on the portrait sheet turned a quarter: its top-left corner at the
    // sheet's bottom-left, the word running up the left edge. Turned twice, it would lie flat.
    laser.SetCopies(1);
    laser.SetOrientation(2);
    words = test::WordsOf(DrawnJob(laser, "Landscape"));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_GT(words[0].yMax - words[0].yMin, words[0].xMax - words[0].xMin);
    EXPECT_LT(words[0].xMin, 100);
    EXPECT_GT(words[0].yMin, 792 / 2);
}

TEST_F(CupsPlatform, DrawnJobThatCannotBeSubmittedIsAnErrorAndLeavesNoFile) {
    const std::string scratch = server->Folder("tmp");
    test::ScopedEnv tmp("TMPDIR", scratch.c_str());
    CupsPrinters printers;
    // A stopped queue is no usable printer; a dot-matrix queue refuses PDF.
    for (auto [queue, number] : {std::pair{"stopped", 52}, {"tractor", 482}}) {
        auto& printer = dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, queue)));
        EXPECT_EQ(ErrorNumber([&] { DrawnJob(printer, "never printed"); }), number) << queue;
        EXPECT_TRUE(fs::is_empty(scratch)) << queue;
    }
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
    EXPECT_EQ(ErrorNumber([&] {
                  for (int i = 0; i < 64; ++i)
                      port.Write(std::string(256 * 1024, 'b'));
                  port.Close();
              }),
              57);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
