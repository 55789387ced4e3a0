// The game in its window, on SDL's offscreen video driver (no display needed): the driver
// plays the start of level 0 and the picture must show both the scene and the interface, on
// the desktop's OpenGL 3.3 core context and on the OpenGL ES 3.0 context a phone has.

#include <gtest/gtest.h>
#include <poll.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs hearthside in window mode with `requests` on its standard input.
Outcome drive(const std::vector<std::string>& args, const std::string& requests) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);  // the software renderer shares the machine with the build
    // Under the leak checker: Mesa's driver keeps a few allocations until exit from code it
    // has unloaded by then, which no suppression can name. The game's own are checked in-process.
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(HEARTHSIDE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HEARTHSIDE_BINARY, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (write(in[1], requests.data(), requests.size()) != ssize_t(requests.size())) ADD_FAILURE();
  close(in[1]);
  Outcome run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && poll(fds, 2, 120000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::vector<json> replies(const std::string& out) {
  std::vector<json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Picture readPng(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return p;
  p.rgb.assign(data, data + size_t(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

// Colours at 4 bits a channel among the rows [top, bottom).
std::set<int> coloursIn(const Picture& p, int top, int bottom) {
  std::set<int> seen;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::ivec3 c = p.at(x, y) / 16;
      seen.insert(c.r * 256 + c.g * 16 + c.b);
    }
  return seen;
}

struct Context {
  const char* name;
  std::vector<std::string> flags;
  const char* version;  // as the window's log line gives it
};

class WindowTest : public ::testing::TestWithParam<Context> {
 protected:
  WindowTest() {
    dir = fs::temp_directory_path() / ("hearthside-render-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~WindowTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_P(WindowTest, LevelZeroShowsTheHouseThePlayerAndTheInterface) {
  const fs::path shot = dir / "walk.png";
  const std::string requests =
      R"({"cmd":"wait","path":"PopupCanvas/Instruction/OkButton","active":true,"timeout":20})"
      "\n"
      R"({"cmd":"click","path":"PopupCanvas/Instruction/OkButton"})"
      "\n"
      R"({"cmd":"axis","name":"Vertical","value":1})"
      "\n"
      R"({"cmd":"step","seconds":1})"
      "\n" +
      json{{"cmd", "screenshot"}, {"file", shot.string()}}.dump() + "\n" +
      R"({"cmd":"quit"})"
      "\n";
  std::vector<std::string> args{"--drive",
                                "--scene",
                                "MainScene",
                                "--level",
                                "0",
                                "--content-dir",
                                HEARTHSIDE_CONTENT_DIR,
                                "--data-dir",
                                (dir / "data").string()};
  args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
  const Outcome run = drive(args, requests);
  if (run.err.find("no window backend available") != std::string::npos)
    GTEST_SKIP() << "no offscreen OpenGL here: " << run.err.substr(0, run.err.find('\n'));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find(GetParam().version), std::string::npos) << run.err;
  const std::vector<json> lines = replies(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  for (const json& reply : lines) EXPECT_TRUE(reply.value("ok", false)) << reply.dump();

  const Picture p = readPng(shot);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GE(coloursIn(p, 0, p.height).size(), 20u) << "the picture is nearly flat";

  // The interface: the pause and settings buttons, the coin bar and the map sit in the top
  // band, in warm colours (cream, coral, gold); the scene shows only blue sky there.
  int warm = 0;
  for (int y = 0; y < p.height / 8; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::ivec3 c = p.at(x, y);
      warm += c.r > c.b + 10;
    }
  EXPECT_GT(warm, 5000);

  // The scene: the middle band holds the ground, the house and the player, not sky alone.
  EXPECT_GE(coloursIn(p, p.height * 2 / 5, p.height * 3 / 5).size(), 12u);
  int sky = 0, middle = 0;
  for (int y = p.height * 2 / 5; y < p.height * 3 / 5; ++y)
    for (int x = 0; x < p.width; ++x, ++middle) {
      const glm::ivec3 c = p.at(x, y);
      sky += c.b > c.r + 40 && c.b > c.g;  // the sky is the only strongly blue thing
    }
  EXPECT_LT(sky, middle / 2);
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowTest,
                         ::testing::Values(Context{"Core33", {}, ", OpenGL 4"},
                                           Context{"Es30", {"--gles"}, ", OpenGL OpenGL ES 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The driver's requests that close level 0's instructions, step a little and take a picture.
std::string shootLevelZero(const fs::path& shot) {
  return R"({"cmd":"wait","path":"PopupCanvas/Instruction/OkButton","active":true,"timeout":20})"
         "\n"
         R"({"cmd":"click","path":"PopupCanvas/Instruction/OkButton"})"
         "\n"
         R"({"cmd":"step","frames":5})"
         "\n" +
         json{{"cmd", "screenshot"}, {"file", shot.string()}}.dump() + "\n" +
         R"({"cmd":"quit"})"
         "\n";
}

TEST_F(WindowTest, ASmallerSceneKeepsTheInterfaceSharpAndTheChoiceIsSaved) {
  const auto run = [&](const std::string& scale, const fs::path& shot, const fs::path& data) {
    std::vector<std::string> args{
        "--drive",    "--stats",    "--scene",       "MainScene",
        "--level",    "0",          "--content-dir", HEARTHSIDE_CONTENT_DIR,
        "--data-dir", data.string()};
    if (!scale.empty()) args.insert(args.end(), {"--render-scale", scale});
    return drive(args, shootLevelZero(shot));
  };
  const Outcome full = run("1", dir / "full.png", dir / "full");
  if (full.err.find("no window backend available") != std::string::npos)
    GTEST_SKIP() << "no offscreen OpenGL here";
  ASSERT_EQ(full.code, 0) << full.err;
  EXPECT_NE(full.err.find("(scene at 1.00)"), std::string::npos) << full.err;
  const Outcome half = run("0.5", dir / "half.png", dir / "half");
  ASSERT_EQ(half.code, 0) << half.err;
  EXPECT_NE(half.err.find("(scene at 0.50)"), std::string::npos) << half.err;
  // Started again without the flag, the saved choice holds.
  const Outcome again = run("", dir / "again.png", dir / "half");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.err.find("(scene at 0.50)"), std::string::npos) << again.err;

  const Picture a = readPng(dir / "full.png"), b = readPng(dir / "half.png");
  ASSERT_EQ(b.width, 1280);
  ASSERT_EQ(b.height, 720);
  ASSERT_EQ(a.width, b.width);
  // The coin bar (top middle) is drawn at the window's own size either way: the same pixels.
  int same = 0, inBar = 0;
  for (int y = 20; y < 45; ++y)
    for (int x = 580; x < 700; ++x, ++inBar) {
      const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      same += std::max({d.r, d.g, d.b}) <= 3;
    }
  EXPECT_GE(same, inBar * 98 / 100);
  // The scene is drawn from fewer pixels, so its edges differ; and it still fills the window.
  int differing = 0, sky = 0;
  for (int y = 100; y < 620; ++y)
    for (int x = 0; x < b.width; ++x) {
      const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      differing += std::max({d.r, d.g, d.b}) > 8;
    }
  for (int x = 0; x < b.width; ++x) sky += b.at(x, b.height - 1) == glm::ivec3(0);
  EXPECT_GT(differing, 500);
  EXPECT_LT(sky, b.width / 10) << "the bottom row is black: the scene does not reach the edge";
}

}  // namespace
}  // namespace hs::testing
