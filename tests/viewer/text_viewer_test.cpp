// The text viewer: what it shows, scrolling within its limits, the files it cannot show, and the
// screen it gives back.
#include "viewer/text_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/desk_fixture.h"
#include "platform/host.h"
#include "support/case_name.h"
#include "support/listing_line.h"

namespace velm::testing {
namespace {

// A key without a character is a NUL followed by its code. The braces build the string from two
// chars; made from a plain literal it would end at the NUL and be empty.
const std::string kUp = std::string{'\0', static_cast<char>(72)};
const std::string kDown = std::string{'\0', static_cast<char>(80)};
const std::string kLeft = std::string{'\0', static_cast<char>(75)};
const std::string kEscape = "\x1b";

using TextScreen = std::array<std::string, 31>;  // rows 1 to 30, trailing blanks dropped

// Types one key at a time, each once the one before has been read and handled, and keeps what
// the text rows showed just before each key. A viewer that does not end within a virtual
// minute fails the test instead of waiting for ever.
class KeyHost : public Host {
 public:
  explicit KeyHost(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  void Poll(Pc& pc) override {
    // Turns a viewer that keeps waiting into an exception; Wait moves the clock by 0.01 a call, so
    // waits alone reach the limit after about 6000 calls.
    if (pc.clock.Elapsed() > kLimitSeconds) throw std::runtime_error("the viewer did not end");
    // An empty key buffer shows that the viewer has taken the last key. Once the list is used up,
    // Poll does nothing more.
    if (pc.keyboard.HasKey() || next_ >= keys_.size()) return;
    // The rows are kept before the key is typed, so entry i of before_ shows the effect of keys 0
    // to i - 1.
    before_.push_back(Rows(pc.vga));
    pc.TypeKey(keys_[next_++]);
  }
  void Wait(Pc& pc, double deadline, bool breakOnKey) override {
    (void)deadline, (void)breakOnKey;
    // Moves a fixed step whatever the deadline, so keys come at short intervals of virtual time
    // and no real time passes.
    pc.clock.Advance(0.01);
    Poll(pc);
  }
  // The screen before key i was typed.
  const TextScreen& Before(size_t i) const { return before_.at(i); }
  size_t Typed() const { return next_; }
  static constexpr double kLimitSeconds = 60.0;

  static TextScreen Rows(const Vga& vga) {
    // Entry 0 stays empty so that the index is the screen's own row number.
    TextScreen rows{};
    for (int r = 1; r <= 30; ++r) {
      std::string text = vga.TextRow(r);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
      rows[static_cast<size_t>(r)] = text;
    }
    return rows;
  }

 private:
  std::vector<std::string> keys_;
  size_t next_ = 0;
  std::vector<TextScreen> before_;
};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// The tests write files to VELM/desk, run View on a listing entry and then check the snapshots its
// KeyHost kept. Each View makes a new host, so host_ and Last() speak of the latest run only.
class TextViewerTest : public DeskFixture {
 protected:
  TextViewerTest() {
    std::filesystem::create_directories(Folder() / "VELM" / "tmp");
    std::filesystem::create_directories(Folder() / "VELM" / "desk");
    pc_.dos.ChangeDirectory("C:\\VELM");
    // A desktop to give back.
    pc_.vga.FillBox(0, 0, 639, 479, 3);
    pc_.vga.FillBox(100, 100, 300, 200, 14);
    pc_.vga.DrawCircle(400, 300, 50, 1);
  }
  void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string content;
    // The last line ends in "\r\n" too; a test that needs a file without any line calls WriteFile
    // itself.
    for (const std::string& line : lines) content += line + "\r\n";
    WriteFile("VELM/desk/" + name, content);
  }
  // Runs the viewer on an entry with the keys (Escape is added at the end).
  void View(const std::string& entry, std::vector<std::string> keys) {
    keys.push_back(kEscape);
    host_ = std::make_unique<KeyHost>(keys);
    pc_.host = host_.get();
    ShowTextViewer(shell_, entry);
    // pc_ must not keep the pointer, as the next View destroys this host. host_ itself stays alive
    // for Last() and Before().
    pc_.host = nullptr;
    // Fails when the viewer returned before it was given every key, the Escape included; the
    // snapshots would then be of the wrong moments.
    EXPECT_EQ(host_->Typed(), keys.size());
  }
  // What the screen showed just before the Escape.
  const TextScreen& Last() const { return host_->Before(host_->Typed() - 1); }
  std::unique_ptr<KeyHost> host_;
};

const std::string kTitle = "Vantorel 0.0.1             by                   tessamorvine";
const std::string kHelp = "arrows keys up/down scroll text       escape key to quit";

TEST_F(TextViewerTest, AFileOfThreeLinesFillsRows5To7) {
  WriteLines("THREE.TXT", {"first", "  second", "third line"});
  View(ListingLine("THREE", "TXT"), {});
  const TextScreen& screen = Last();
  EXPECT_EQ(screen[1], kTitle);
  EXPECT_EQ(screen[2], "");
  EXPECT_EQ(screen[3], "file : C:\\VELM\\desk\\THREE.TXT");
  EXPECT_EQ(screen[4], "");
  EXPECT_EQ(screen[5], "first");
  EXPECT_EQ(screen[6], "  second");
  EXPECT_EQ(screen[7], "third line");
  // The text area is rows 5 to 25; 26 and 27 are gap rows above the help and have to stay blank as
  // well.
  for (int r = 8; r <= 27; ++r) EXPECT_EQ(screen[static_cast<size_t>(r)], "") << "row " << r;
  EXPECT_EQ(screen[28], kHelp);
  EXPECT_EQ(screen[29], "");
}

// One run of the viewer: a file of so many numbered lines, the keys typed, and the line expected
// at the top of the text area afterwards.
struct ScrollCase {
  const char* what;
  int lines;
  std::vector<std::string> keys;
  int firstShown;  // line in row 5 before the Escape
};

class ScrollTest : public TextViewerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, TheFirstLineShownStaysWithin0To20) {
  const ScrollCase& c = GetParam();
  WriteLines("MANY.TXT", Numbered(c.lines));
  View(ListingLine("MANY", "TXT"), c.keys);
  const TextScreen& screen = Last();
  for (int r = 0; r < 21; ++r) {
    const int line = c.firstShown + r;
    EXPECT_EQ(screen[static_cast<size_t>(r + 5)],
              line < c.lines ? "line " + std::to_string(line) : "")
        << c.what << ", row " << r + 5;
  }
  EXPECT_EQ(screen[26], "") << c.what;
  EXPECT_EQ(screen[28], kHelp) << c.what;
}

std::vector<std::string> Repeat(const std::string& key, int n) {
  return std::vector<std::string>(static_cast<size_t>(n), key);
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollTest,
    ::testing::Values(ScrollCase{"Up at the start", 61, {kUp}, 0},
                      ScrollCase{"one Down", 61, {kDown}, 1},
                      ScrollCase{"Down twice, Up once", 61, {kDown, kDown, kUp}, 1},
                      ScrollCase{"Down 25 times", 61, Repeat(kDown, 25), 20},
                      ScrollCase{"Down 25 times, Up 3 times", 61,
                                 Concat(Repeat(kDown, 25), Repeat(kUp, 3)), 17},
                      ScrollCase{"a file of 100 lines", 100, Repeat(kDown, 30), 20},
                      ScrollCase{"a short file scrolled", 3, {kDown, kDown}, 2},
                      ScrollCase{"other keys", 61, {"a", kLeft, "\r", " ", "\t"}, 0}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.what); });

// "short" covers only 5 of the 70 columns, so the other 65 letters would stay on the row if it
// were not blanked over the old line's length.
TEST_F(TextViewerTest, ALongLineThatScrollsOutIsBlankedOverItsWholeLength) {
  WriteLines("LONG.TXT", {std::string(70, 'A'), "short", "x"});
  View(ListingLine("LONG", "TXT"), {kDown});
  EXPECT_EQ(Last()[5], "short");
  EXPECT_EQ(Last()[6], "x");
  EXPECT_EQ(Last()[7], "");
}

// Tabs stop every 8 columns, so a line reaches further than its length: the apples line has 27
// characters but ends at column 34. Blanking by length would leave its last 7 columns behind.
TEST_F(TextViewerTest, LinesWithTabsThatScrollOutAreBlankedOverEveryColumnTheyReached) {
  WriteLines("TABS.TXT", {"Shopping list", "\tapples and pears and plums", "milk",
                          "\tbread, butter and cheese", "eggs\t\t\tand tea", "x"});
  View(ListingLine("TABS", "TXT"), {kDown, kUp});
  const TextScreen& start = host_->Before(0);
  EXPECT_EQ(start[6], "        apples and pears and plums");
  EXPECT_EQ(host_->Before(1)[5], "        apples and pears and plums");
  EXPECT_EQ(host_->Before(1)[6], "milk");
  EXPECT_EQ(host_->Before(1)[8], "eggs                    and tea");
  EXPECT_EQ(host_->Before(1)[9], "x");
  EXPECT_EQ(host_->Before(1)[10], "");
  // Whole screens are compared, so a remnant on any row counts, not only on the rows named above.
  EXPECT_EQ(Last(), start) << "Down then Up shows the text as it first was";
}

TEST_F(TextViewerTest, LongLinesShowWhatOneRowHoldsAndNeverWrapOrScroll) {
  std::vector<std::string> lines = Numbered(61);
  lines[0] = std::string(300, 'A');
  lines[1] = "short";
  // Ten tab stops fill the row; the Z would wrap.
  std::string tabs;
  // Each piece is 7 digits and a tab, 8 columns in all, so ten of them come to exactly 80.
  for (int i = 0; i < 10; ++i) tabs += "1234567\t";
  lines[2] = tabs + "Z";
  lines[20] = std::string(5000, 'B');  // the last text row
  lines[21] = std::string(78, 'C') + "\bD";
  WriteLines("LONG.TXT", lines);
  View(ListingLine("LONG", "TXT"), {kDown});
  const TextScreen& before = host_->Before(0);
  EXPECT_EQ(before[1], kTitle);
  EXPECT_EQ(before[5], std::string(80, 'A'));
  EXPECT_EQ(before[6], "short");
  std::string shownTabs;
  for (int i = 0; i < 10; ++i) shownTabs += "1234567 ";
  // The row's 80th column is a blank, which Rows drops, so 79 characters are compared.
  EXPECT_EQ(before[7], shownTabs.substr(0, 79));
  EXPECT_EQ(before[8], "line 3");
  EXPECT_EQ(before[25], std::string(80, 'B'));
  EXPECT_EQ(before[26], "");
  EXPECT_EQ(before[28], kHelp);
  // One Down: every row moves up by one, the help stays.
  EXPECT_EQ(Last()[1], kTitle);
  EXPECT_EQ(Last()[5], "short");
  EXPECT_EQ(Last()[24], std::string(80, 'B'));
  // The backspace puts the D over the 78th C, leaving 77 of them before it.
  EXPECT_EQ(Last()[25], std::string(77, 'C') + "D") << "a backspace steps back, as printed";
  EXPECT_EQ(Last()[26], "");
  EXPECT_EQ(Last()[28], kHelp);
}

TEST_F(TextViewerTest, AFileOfLinesOfTheLongestLengthReadsWhole) {
  std::vector<std::string> lines;
  for (int i = 0; i < 61; ++i) {
    lines.push_back("line " + std::to_string(i) + std::string(Dos::kMaxLineLength - 8, '.'));
  }
  WriteLines("WIDE.TXT", lines);
  View(ListingLine("WIDE", "TXT"), Repeat(kDown, 20));
  EXPECT_EQ(Last()[5].substr(0, 8), "line 20.");
  EXPECT_EQ(Last()[25].substr(0, 8), "line 40.");
}

TEST_F(TextViewerTest, AHugeLineIsTheLastOneReadPastTheReadBudget) {
  WriteLines("HUGE.TXT", {std::string(3'000'000, 'H'), "after"});
  View(ListingLine("HUGE", "TXT"), {kDown});
  EXPECT_EQ(host_->Before(0)[5], std::string(80, 'H'));
  EXPECT_EQ(host_->Before(0)[6], "") << "the second line lies past what the viewer reads";
  // After the Down the huge line is above the text area and nothing takes its place, which shows
  // it was the only line kept.
  EXPECT_EQ(Last()[5], "");
  EXPECT_FALSE(pc_.dos.IsOpen(1));
}

TEST_F(TextViewerTest, AnEmptyFileShowsNoLine) {
  WriteFile("VELM/desk/EMPTY.TXT", "");
  // The Down checks that scrolling with no lines leaves the text area blank as well.
  View(ListingLine("EMPTY", "TXT"), {kDown});
  EXPECT_EQ(Last()[3], "file : C:\\VELM\\desk\\EMPTY.TXT");
  for (int r = 4; r <= 27; ++r) EXPECT_EQ(Last()[static_cast<size_t>(r)], "") << "row " << r;
  EXPECT_FALSE(pc_.dos.IsOpen(1));
}

TEST_F(TextViewerTest, AFileThatIsGoneShowsTheDosMessage) {
  // The message stands in the first text row and is still there after Down and Up.
  View(ListingLine("GONE", "TXT"), {kDown, kUp});
  EXPECT_EQ(Last()[3], "file : C:\\VELM\\desk\\GONE.TXT");
  EXPECT_EQ(Last()[5], "File not found");
  EXPECT_EQ(Last()[6], "");
  // Looking at a missing file must not create it.
  EXPECT_FALSE(Exists("VELM/desk/GONE.TXT"));
}

TEST_F(TextViewerTest, DeviceNamesShowWhatTheDeviceGivesAndMakeNoFile) {
  View(ListingLine("NUL", ""), {});
  EXPECT_EQ(Last()[3], "file : C:\\VELM\\desk\\NUL.");
  EXPECT_EQ(Last()[5], "") << "NUL reads as an empty file";
  // A device keeps its meaning with an extension added, so COM1.TXT is still the serial port and
  // PRN.BAS the printer.
  View(ListingLine("COM1", "TXT"), {});
  EXPECT_EQ(Last()[5], "Device timeout") << "nothing is attached to the serial port";
  View(ListingLine("PRN", "BAS"), {});
  EXPECT_EQ(Last()[5], "");
  // On the host these would be ordinary file names, so an empty desk folder shows that none was
  // opened as a file.
  EXPECT_TRUE(std::filesystem::is_empty(Folder() / "VELM" / "desk"));
}

TEST_F(TextViewerTest, AnEntryWithoutExtensionNamesTheFileWithADot) {
  // The host file has no dot in its name, yet the viewer has to find it under "NOEXT.".
  WriteLines("NOEXT", {"plain"});
  View(ListingLine("NOEXT", ""), {});
  EXPECT_EQ(Last()[3], "file : C:\\VELM\\desk\\NOEXT.");
  EXPECT_EQ(Last()[5], "plain");
}

TEST_F(TextViewerTest, EscapeGivesTheScreenBackAndFilesAreClosed) {
  WriteLines("THREE.TXT", {"a", "b", "c"});
  WriteFile("VELM/other.txt", "x\r\n");
  // Files 3 and 255 are open beforehand, one for input and one binary, to show that the viewer
  // closes files it did not open.
  pc_.dos.OpenInput(3, "C:\\VELM\\OTHER.TXT");
  pc_.dos.OpenBinary(255, "C:\\VELM\\OTHER.TXT");
  pc_.mouse.Reset();
  pc_.mouse.MoveToPixel(420, 120);
  pc_.mouse.Show();
  // The pointer is hidden while the pixels are copied, here and again before the comparison, so
  // that only the desktop is compared.
  pc_.mouse.Hide();
  const std::vector<uint8_t> before = pc_.vga.Pixels();
  pc_.mouse.Show();
  // Starting from 0 makes it visible that the viewer sets idleStart, and the check against the
  // timer below shows it does so close to its return.
  shell_.idleStart = 0.0f;
  View(ListingLine("THREE", "TXT"), {kDown, "q"});
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0);
  pc_.mouse.Hide();
  EXPECT_EQ(pc_.vga.Pixels(), before) << "the desktop comes back exactly";
  EXPECT_FALSE(pc_.dos.IsOpen(3));
  EXPECT_FALSE(pc_.dos.IsOpen(255));
  EXPECT_FALSE(pc_.dos.IsOpen(1));
  EXPECT_GT(shell_.idleStart, 0.0f);
  EXPECT_NEAR(shell_.idleStart, pc_.clock.TimerSeconds(), 0.2);
}

// A script or the listing left file 1 open: the viewer closes every file before it opens its
// own, so it shows the desk file, not "File already open".
TEST_F(TextViewerTest, AFileLeftOpenAsNumber1DoesNotStopTheViewer) {
  WriteLines("THREE.TXT", {"first", "second"});
  WriteFile("VELM/other.txt", "other\r\n");
  pc_.dos.OpenInput(1, "C:\\VELM\\OTHER.TXT");
  ASSERT_TRUE(pc_.dos.IsOpen(1));
  View(ListingLine("THREE", "TXT"), {});
  EXPECT_EQ(Last()[5], "first");
  EXPECT_EQ(Last()[6], "second");
  EXPECT_FALSE(pc_.dos.IsOpen(1));
}

TEST_F(TextViewerTest, ThePointerIsHiddenWhileTheTextIsShown) {
  WriteLines("THREE.TXT", {"a"});
  pc_.mouse.Reset();
  pc_.mouse.Show();
  int shownWhileViewing = 0;
  // Looks at the pointer on every poll and adds 1 to the test's counter when it is visible, before
  // KeyHost gets to type the next key.
  class Watch : public KeyHost {
   public:
    Watch(std::vector<std::string> keys, int& shown) : KeyHost(std::move(keys)), shown_(shown) {}
    void Poll(Pc& pc) override {
      // Until the Escape has been read: the viewer shows the pointer again only after it.
      if (Typed() < 2 || pc.keyboard.HasKey()) shown_ += pc.mouse.Visible();
      polls_ += 1;
      KeyHost::Poll(pc);
    }
    int& shown_;
    int polls_ = 0;
  };
  // View makes a plain KeyHost, so this test sets its own host and has to add the Escape itself.
  Watch watch({kDown, kEscape}, shownWhileViewing);
  pc_.host = &watch;
  ShowTextViewer(shell_, ListingLine("THREE", "TXT"));
  pc_.host = nullptr;
  EXPECT_EQ(shownWhileViewing, 0);
  // A count of 0 would mean nothing if the viewer had hardly polled, so the number of polls is
  // checked too.
  EXPECT_GT(watch.polls_, 2);
  EXPECT_TRUE(pc_.mouse.Visible());
}

}  // namespace
}  // namespace velm::testing
