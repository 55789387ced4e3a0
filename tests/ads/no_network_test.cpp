// The game never reaches for the network: the real executable runs a driven session with every
// kind of ad shown and closed, a rewarded video watched, the analytics start-up, a level's
// events and the reachability checks, with a preloaded shim that refuses and records any call
// that would open a socket or look up a host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every kind of ad through the game's own operations, each closed by its button where a card
// shows; the level's start and success events; the connection screen's checks run every frame.
const char* const kSession = R"({"cmd":"wait","scene":"MainScene","timeout":20}
{"cmd":"step","seconds":2}
{"cmd":"call","component":"AdManagement","method":"ShowSmallBanner"}
{"cmd":"call","component":"AdManagement","method":"ShowSettingBanner"}
{"cmd":"call","component":"AdManagement","method":"ShowSuccessBanner"}
{"cmd":"call","component":"AdManagement","method":"ShowLoadingBanner"}
{"cmd":"step","seconds":1}
{"cmd":"call","component":"AdManagement","method":"HideLargeBanners"}
{"cmd":"call","component":"AdManagement","method":"ShowInterstitial"}
{"cmd":"wait","path":"AdCard/Panel/CloseButton","timeout":5}
{"cmd":"click","path":"AdCard/Panel/CloseButton"}
{"cmd":"wait","path":"AdCard","active":false,"timeout":5}
{"cmd":"step","seconds":1}
{"cmd":"call","component":"AdManagement","method":"ShowAppOpenAd"}
{"cmd":"wait","path":"AdCard/Panel/CloseButton","timeout":5}
{"cmd":"click","path":"AdCard/Panel/CloseButton"}
{"cmd":"step","seconds":1}
{"cmd":"call","component":"AdManagement","method":"ShowInterstitialLoading"}
{"cmd":"step","seconds":10}
{"cmd":"call","component":"GameManager","method":"ShowPrewin"}
{"cmd":"wait","path":"PopupCanvas/Prewin/DoubleCoinsButton","timeout":10}
{"cmd":"click","path":"PopupCanvas/Prewin/DoubleCoinsButton"}
{"cmd":"wait","path":"PopupCanvas/Win","timeout":20}
{"cmd":"call","component":"AdManagement","method":"Add1"}
{"cmd":"step","seconds":10}
{"cmd":"quit"}
)";

TEST(NoNetworkTest, ADrivenSessionWithEveryAdKindNeverAsksForASocket) {
  const fs::path dir = fs::temp_directory_path() / ("hearthside-net-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path requests = dir / "requests.jsonl", replies = dir / "replies.jsonl",
                 errors = dir / "stderr.txt", record = dir / "network.txt";
  std::ofstream(requests) << kSession;

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(requests.c_str(), O_RDONLY);
    const int out = open(replies.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("LD_PRELOAD", NO_NETWORK_SHIM, 1);
    setenv("HS_NET_RECORD", record.c_str(), 1);
    // Sanitizer builds want their runtime first; the shim only has to come before the C library.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    const std::string data = (dir / "data").string();
    execl(HEARTHSIDE_BINARY, HEARTHSIDE_BINARY, "--headless", "--drive", "--ads", "fill,delay=0.2",
          "--content-dir", HEARTHSIDE_CONTENT_DIR, "--scene", "MainScene", "--level", "0",
          "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string err = readAll(errors);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

  // The session really ran: every request answered, none refused, and the ads were on screen.
  std::istringstream lines(readAll(replies));
  int answered = 0;
  for (std::string line; std::getline(lines, line); ++answered) {
    const nlohmann::json reply = nlohmann::json::parse(line);
    EXPECT_TRUE(reply.value("ok", false)) << "request " << answered + 1 << ": " << line;
    if (reply.contains("log")) {
      EXPECT_TRUE(reply["log"].empty()) << line;
    }
  }
  const auto asked =
      std::count(std::string_view(kSession).begin(), std::string_view(kSession).end(), '\n');
  EXPECT_EQ(answered, asked) << err;

  EXPECT_EQ(readAll(record), "loaded\n") << "network calls were made; log:\n" << err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hs::testing
