/*
 * Runs small programs under the emulator with scripted keys and checks the keys they saw, the exit
 * code, the files written and the error output. A test parses a key script, gives the items to an
 * Emulator with a keyboardless backend, and passes it an entry function; most of these loop for
 * ever, so the run ends when the script does. Entry functions cannot capture, so what they need or
 * report travels through the namespace-level answers string or static locals, which outlive a run
 * and have to be cleared or set again before the next.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host/emulator.h"

using namespace platform::host;

namespace {

// A backend without a keyboard that remembers what it was shown.
class RecordingBackend final : public Backend {
 public:
  void Present(const platform::ShownScreen& screen, const HostStatus&) override {
    presented.push_back(screen.graphics);
  }
  // Returns at once whatever the timeout, so waiting through this backend takes no real time.
  void WaitInput(InputSink&, std::optional<std::chrono::milliseconds>) override {}
  bool HasKeyboard() const override { return false; }
  bool Paced() const override { return false; }
  void Finish(const platform::TextScreen&) override { finished = true; }

  std::vector<bool> presented;
  bool finished = false;
};

std::string answers;  // what the program saw, one letter a poll or read

// The keys text only goes into the options; the items that drive a run reach the Emulator
// separately, so some tests leave it empty.
Options HeadlessOptions(const std::string& keys) {
  Options options;
  options.video = Video::kHeadless;
  options.keys = keys;
  return options;
}

// The emulator lives only as long as this call, so a pointer handed out through seen may be used
// by entry but not after the return. A script that does not parse is reported by EXPECT, since
// ASSERT cannot be used in a function that returns a value.
int RunScript(const std::string& keys, void (*entry)(), RecordingBackend& backend, Emulator** seen = nullptr) {
  answers.clear();
  ScriptParse parse = ParseKeyScript(keys);
  EXPECT_EQ(parse.error, "");
  Emulator emulator(HeadlessOptions(keys), std::move(parse.items), backend);
  if (seen) *seen = &emulator;
  return emulator.Run(entry);
}

// Each turn takes one key or notes a dot for an idle poll, so "ab<wait 3>c" leaves "ab...c".
void PollForever() {
  for (;;) {
    if (KeyPressed()) {
      answers += static_cast<char>(ReadKey());
    } else {
      answers += '.';
    }
  }
}

void ReadForever() {
  for (;;) answers += static_cast<char>(ReadKey());
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(Emulator, WaitsAnswerPollsNoAndKeysComeOneAtATime) {
  RecordingBackend backend;
  // The script ends in a user break, so the run ends with its code.
  EXPECT_EQ(RunScript("ab<wait 3>c", PollForever, backend), 255);
  EXPECT_EQ(answers, "ab...c");
  EXPECT_TRUE(backend.finished);
}

TEST(Emulator, ReadingAKeyEndsAWaitAndBreakEndsTheRun) {
  RecordingBackend backend;
  // ReadForever never polls, so the wait of 50 leaves no trace in answers, and z stands behind the
  // break, where it is never read.
  EXPECT_EQ(RunScript("x<wait 50>y<break>z", ReadForever, backend), 255);
  EXPECT_EQ(answers, "xy");
}

TEST(Emulator, DirectivesRunWhenTheProgramHasTakenTheKeysBeforeThem) {
  RecordingBackend backend;
  const std::string path = ::testing::TempDir() + "nebulor-emulator.txt";
  static std::string path_seen;
  path_seen = path;
  RunScript(
      "ab<text " + path + ">",
      [] {
        for (;;) {
          const std::uint8_t c = ReadKey();
          // Each letter is echoed before the next key is asked for, so finding both in the file
          // shows that the directive waited until the program came back for more.
          WriteChar(static_cast<char>(c));
        }
      },
      backend);
  EXPECT_EQ(ReadFile(path).substr(0, 3), "ab\n");
}

TEST(Emulator, TypedScriptRecordsKeysWithTheirIdleGaps) {
  RecordingBackend backend;
  // Both are static because the captureless lambda below has to reach them; typed is cleared in
  // case the test is repeated in one process.
  static Emulator* running = nullptr;
  static std::string typed;
  typed.clear();
  ScriptParse parse = ParseKeyScript("<Enter><wait 2><Up>q");
  Emulator emulator(HeadlessOptions(""), std::move(parse.items), backend);
  running = &emulator;
  emulator.Run([] {
    for (int polls = 0; polls < 6; ++polls)
      if (KeyPressed()) ReadKey();
    typed = running->TypedScript();
  });
  // Enter at poll 1, two idle polls, Up (0 then 72) at polls 4 and 5, q at 6.
  EXPECT_EQ(typed, "<Enter><wait 2><Up>q");
}

TEST(Emulator, ShotOfAGraphicsPageIsIndexedWithColourNumbersAndMetadata) {
  RecordingBackend backend;
  const std::string path = ::testing::TempDir() + "nebulor-shot.png";
  // A file left by an earlier run would otherwise hide a shot that was not written.
  std::remove(path.c_str());
  ScriptParse parse = ParseKeyScript("k<shot " + path + ">");
  Options options = HeadlessOptions("");
  options.adapter = platform::Adapter::kEga;
  Emulator emulator(options, std::move(parse.items), backend);
  emulator.Run([] {
    platform::Machine& machine = platform::CurrentMachine();
    machine.Graphics().Open(*platform::FindGraphicsMode(3, 1));
    // Drawn before the first read, so the pixel is there when k has been taken and the shot runs.
    machine.Graphics().PutPixel(5, 7, 14);
    for (;;) ReadKey();
  });
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  png_image_free(&image);

  // The raw rows hold colour numbers; the text chunks reproduce the shot.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  png_init_io(png, file);
  png_read_info(png, info);
  std::vector<png_byte> row(640);
  // Rows come in file order into the same buffer, so after eight reads it holds row 7, where pixel
  // 5 was set.
  for (int y = 0; y <= 7; ++y) png_read_row(png, row.data(), nullptr);
  EXPECT_EQ(row[5], 14);
  EXPECT_EQ(row[4], 0);
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  // The strings behind texts belong to info, so they are copied before png_destroy_read_struct
  // frees them.
  std::string options_text, keys_text;
  for (int i = 0; i < count; ++i) {
    if (std::string(texts[i].key) == "nebulor-options") options_text = texts[i].text;
    if (std::string(texts[i].key) == "nebulor-keys") keys_text = texts[i].text;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  EXPECT_EQ(options_text, "--video=headless --adapter=ega --fps=60");
  // The options carried no keys, so this k comes from the script as played, without the shot
  // directive itself.
  EXPECT_EQ(keys_text, "k");
}

TEST(Emulator, FailedShotIsOneLineAndTheRunGoesOn) {
  RecordingBackend backend;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunScript("<shot /nonexistent-dir/x.png>a", ReadForever, backend), 255);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answers, "a");
  EXPECT_EQ(err.rfind("nebulor: ", 0), 0u);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}
