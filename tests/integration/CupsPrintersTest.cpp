// The CUPS printers, their codes, drawn and raw jobs, against a private cupsd.
#include "platform/unix/CupsPrinters.h"
#include "platform/unix/CupsPrinter.h"
#include "platform/unix/CupsRawPort.h"
#include "support/ErrorOf.h"
#include "support/Harness.h"

#include <sys/stat.h>

using namespace papyra;
using namespace papyra::test;

namespace {

int IndexOf(CupsPrinters& printers, const std::string& name) {
    for (int i = 0; i < printers.Count(); ++i)
        if (printers.Item(i).DeviceName() == name) return i;
    throw std::runtime_error("no printer " + name);
}

CupsPrinter& Named(CupsPrinters& printers, const std::string& name) {
    return dynamic_cast<CupsPrinter&>(printers.Item(IndexOf(printers, name)));
}

// The state of the queue's newest job, and its title.
std::optional<ipp_jstate_t> LastJobState(const std::string& queue, std::string* title = nullptr) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::optional<ipp_jstate_t> state;
    for (int i = 0, newest = 0; i < count; ++i)
        if (jobs[i].id > newest) {
            newest = jobs[i].id, state = jobs[i].state;
            if (title) *title = jobs[i].title;
        }
    cupsFreeJobs(count, jobs);
    return state;
}

class CupsPrintersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* queue : {"tractor", "stopped", "refusing"})
            cups.Queue(queue, "tractor.ppd");
        cups.Queue("laser", "laser.ppd");
        cups.Queue("bare");
        cups.Queue("Z\xC3\xBCrich", "laser.ppd");
        // A colour laser whose PPD names no source and no colour model: IPP's defaults answer.
        WriteBytes(cups.folder / "plain.ppd",
                   Shell("sed '/OpenUI \\*ColorModel/,/CloseUI: \\*ColorModel/d; "
                         "/OpenUI \\*InputSlot/,/CloseUI: \\*InputSlot/d' " +
                         Quoted(Ppd + "laser.ppd")));
        cups.Queue("plain", cups.folder / "plain.ppd");
        cups.Lp({"lpadmin", "-p", "laser", "-o", "orientation-requested-default=4"});
        cups.Lp({"lpadmin", "-p", "bare", "-o", "print-color-mode-default=monochrome"});
        cups.Lp({"lpadmin", "-p", "secret", "-v", "socket://user:p%40ss@127.0.0.1:9", "-E", "-m",
                 "raw"});
        cups.Lp({"cupsdisable", "stopped"});
        cups.Lp({"cupsreject", "refusing"});
        cups.Lp({"lpadmin", "-d", "tractor"});
    }
    Cups cups;
};

TEST_F(CupsPrintersTest, AreTheQueuesInServerOrderAsAnsiNamesThenTheBuiltInPrinter) {
    CupsPrinters printers;
    std::vector<std::string> names;
    for (int i = 0; i < printers.Count(); ++i)
        names.push_back(printers.Item(i).DeviceName());
    EXPECT_EQ(names, (std::vector<std::string>{"bare", "laser", "plain", "refusing", "secret",
                                               "stopped", "tractor", "Z\xFCrich", "Papyra PDF"}));
    CupsPrinter& tractor = Named(printers, "tractor");
    EXPECT_EQ(tractor.DriverName(), "Papyra Test Tractor 24");
    EXPECT_EQ(tractor.Port(), cups.CaptureUri("tractor"));
    EXPECT_EQ(Named(printers, "secret").Port(), "socket://127.0.0.1:9") << "no credentials";
    EXPECT_EQ(Named(printers, "Z\xFCrich").Queue(), "Z\xC3\xBCrich");
    EXPECT_EQ(&printers.Current(), &printers.Item(6)) << "the server's default until a choice";
    for (int bad : {-1, printers.Count()})
        EXPECT_EQ(ErrorOf([&] { printers.SetCurrent(bad); }), 9) << bad;
}

TEST_F(CupsPrintersTest, CodesComeFromTheQueueDefaultsAndTurnWithTheOrientation) {
    const struct {
        const char* queue;
        int paperSize, paperBin, printQuality, colorMode, orientation;
        float width, height; // printable area in twips, portrait
    } cases[] = {
        // The PPD's A4 (595 x 842 pt), 18 pt side and 36 pt top and bottom margins.
        {"tractor", 9, 8, 180, 1, 1, (595 - 36) * 20, (842 - 72) * 20},
        // Letter with 12 pt margins, upper tray, colour, landscape by default.
        {"laser", 1, 1, 600, 2, 2, (612 - 24) * 20, (792 - 24) * 20},
        // No source and no colour model in the PPD: the automatic bin, colour from IPP.
        {"plain", 1, 7, 600, 2, 1, (612 - 24) * 20, (792 - 24) * 20},
        // No PPD, no media: IPP's monochrome, normal quality, A4 less a quarter inch each side.
        {"bare", 256, 7, -3, 1, 1, (595.276f - 36) * 20, (841.89f - 36) * 20},
    };
    CupsPrinters printers;
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.queue);
        Printer& printer = Named(printers, expected.queue);
        EXPECT_EQ((std::vector<int>{printer.PaperSize(), printer.PaperBin(), printer.PrintQuality(),
                                    printer.ColorMode(), printer.Copies(), printer.Orientation()}),
                  (std::vector<int>{expected.paperSize, expected.paperBin, expected.printQuality,
                                    expected.colorMode, 1, expected.orientation}));
        printer.SetOrientation(1);
        EXPECT_NEAR(printer.ScaleWidth(), expected.width, 5);
        EXPECT_NEAR(printer.ScaleHeight(), expected.height, 5);
        printer.SetOrientation(2);
        EXPECT_NEAR(printer.ScaleWidth(), expected.height, 5);
        EXPECT_NEAR(printer.ScaleHeight(), expected.width, 5);
        EXPECT_EQ(ErrorOf([&] { printer.SetOrientation(3); }), 5);
        EXPECT_EQ(ErrorOf([&] { printer.SetCopies(0); }), 5);
    }
    WriteBytes(cups.folder / "huge.ppd", std::regex_replace(ReadBytes(Ppd + "tractor.ppd"),
                                                            std::regex("180dpi"), "40000dpi"));
    cups.Queue("huge", cups.folder / "huge.ppd");
    CupsPrinters again;
    EXPECT_EQ(ErrorOf([&] { Named(again, "huge").PrintQuality(); }), 6) << "beyond int16";
    cups.Lp({"lpadmin", "-x", "huge"});
}

TEST_F(CupsPrintersTest, RawPortSendsEveryByteToTheCurrentPrintersQueueOrRefuses) {
    CupsPrinters printers;
    CupsRawPort port(printers);
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    const std::string large(300 * 1024, 'L'); // past the port's buffer: sent directly
    port.Open(cups.CaptureUri("tractor"));
    for (const std::string& part : {every, large, every})
        port.Write(part);
    EXPECT_EQ(ErrorOf([&] { port.Open(cups.CaptureUri("laser")); }), 55);
    port.Close();
    EXPECT_EQ(cups.Job("tractor"), every + large + every);

    for (const char* queue : {"stopped", "refusing"}) {
        printers.SetCurrent(IndexOf(printers, queue));
        EXPECT_EQ(ErrorOf([&] { port.Open(printers.Current().Port()); }), 52) << queue;
    }
    EXPECT_EQ(ErrorOf([&] { port.Open("capture:/no/such/port"); }), 52);

    // Two queues on one port: the current printer's, else the first.
    cups.Lp({"lpadmin", "-p", "twin", "-v", cups.CaptureUri("bare"), "-E", "-m", "raw"});
    CupsPrinters withTwin;
    CupsRawPort twinPort(withTwin);
    withTwin.SetCurrent(IndexOf(withTwin, "twin"));
    twinPort.Open(cups.CaptureUri("bare"));
    twinPort.Write("to the twin");
    twinPort.Close();
    EXPECT_TRUE(LastJobState("twin"));
    EXPECT_FALSE(LastJobState("bare"));
    cups.Lp({"lpadmin", "-x", "twin"});

    { // dropped without Close: nothing half-sent prints
        CupsRawPort dropped(printers);
        dropped.Open(cups.CaptureUri("bare"));
        dropped.Write(std::string(200 * 1024, 'x'));
    }
    EXPECT_EQ(LastJobState("bare"), IPP_JSTATE_CANCELED);
}

TEST_F(CupsPrintersTest, DrawnJobIsStagedPrivatelyAndReachesTheQueueUprightOrTurnedOnce) {
    CupsPrinters printers;
    CupsPrinter& laser = Named(printers, "laser");
    laser.SetOrientation(1);
    laser.SetDocumentName("/reports/M\xC3\xA4rz.prt"); // a path's own bytes name the job
    laser.SetCopies(2);                                // the test PPD has pdftopdf make them
    laser.SetFontName("Courier New");
    laser.Print("staged", false);
    const std::string staging = "/tmp/papyra-" + std::to_string(geteuid());
    struct stat st {};
    for (const auto& entry : fs::directory_iterator(staging))
        if (entry.path().extension() == ".part") stat(entry.path().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a report waits where only its user can read it";
    laser.EndDoc();
    const std::string pdf = cups.folder / "job.pdf";
    WriteBytes(pdf, cups.Job("laser"));
    EXPECT_EQ(InfoOf(pdf, "Pages"), "2");
    std::string title;
    EXPECT_TRUE(LastJobState("laser", &title));
    EXPECT_EQ(title, "/reports/M\xC3\xA4rz.prt");
    for (const auto& entry : fs::directory_iterator(staging))
        EXPECT_NE(entry.path().extension(), ".part") << "staged file left: " << entry.path();

    // Upright at the top-left; landscape lies turned a quarter on the portrait sheet, its words
    // running up the left edge from its foot. Turned twice, it would lie flat.
    laser.SetCopies(1);
    for (int orientation : {1, 2}) {
        laser.SetOrientation(orientation);
        fs::remove(cups.Captured("laser"));
        laser.SetFontName("Courier New");
        laser.SetCurrentX(0);
        laser.SetCurrentY(0);
        laser.Print("Word", true);
        laser.EndDoc();
        WriteBytes(pdf, cups.Job("laser"));
        const std::vector<Word> words = WordsOf(pdf);
        ASSERT_EQ(words.size(), 1u) << orientation;
        const Word& word = words[0];
        const bool turned = orientation == 2;
        EXPECT_EQ(word.yMax - word.yMin > word.xMax - word.xMin, turned) << orientation;
        EXPECT_LT(word.xMin, 100);
        EXPECT_TRUE(turned ? word.yMin > 792 / 2 : word.yMin < 100) << word.yMin;
        const std::string options = ReadBytes(cups.Captured("laser") + ".options");
        EXPECT_TRUE(Has(options, turned ? "orientation-requested=4" : "orientation-requested=3"))
            << "asked of the queue, not left to its filters: " << options;
    }
}

TEST_F(CupsPrintersTest, AQueueThatTakesNoJobsIsFoundWhenTheDocumentStartsAndAtItsEndIsTold) {
    CupsPrinters printers;
    for (const char* queue : {"stopped", "refusing"}) {
        CupsPrinter& printer = Named(printers, queue);
        printer.SetFontName("Courier New");
        EXPECT_EQ(ErrorOf([&] { printer.Print("x", false); }), 52) << queue;
    }
    // A dot-matrix queue takes no PDF: the refusal comes at the end, told before it is thrown.
    std::vector<int> told;
    CupsPrinters telling([] { return nullptr; },
                         [&](const RuntimeError& e) { told.push_back(e.number); });
    CupsPrinter& tractor = Named(telling, "tractor");
    tractor.SetFontName("Courier New");
    tractor.Print("x", false);
    const RuntimeError refused = FailureOf([&] { tractor.EndDoc(); });
    EXPECT_EQ(refused.number, 482);
    EXPECT_TRUE(refused.reported);
    EXPECT_EQ(told, std::vector<int>{482});
}

TEST(CupsServerLoss, AServerThatDiesOrFreezesMidJobFailsTheJobInsteadOfHolding) {
    for (int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "frozen");
        Cups cups;
        cups.Queue("tractor", "tractor.ppd");
        CupsPrinters printers;
        CupsRawPort port(printers);
        port.Open(cups.CaptureUri("tractor"));
        port.Write(std::string(256 * 1024, 'a'));
        cups.Signal(signal);
        EXPECT_EQ(ErrorOf([&] {
                      for (int i = 0; i < 64; ++i)
                          port.Write(std::string(256 * 1024, 'b'));
                      port.Close();
                  }),
                  57);
    }
}

} // namespace
