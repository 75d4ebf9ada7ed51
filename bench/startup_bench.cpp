// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up figures: wall time from starting a program to the map of its start window
// on the X server of $DISPLAY, and its peak resident memory at that moment, ours against
// the floor program. Ours starts in a folder holding a 100-category Budget.dta.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/Figures.h"
#include "bench/SampleBudget.h"
#include "bench/WindowWatch.h"
#include "storage/BudgetFile.h"

using namespace ledger;
using namespace storage;

namespace {

// More than the other figures take: a start is short, and its time varies by a few per cent
// from one start to the next.
constexpr int Rounds = 61;
constexpr const char* StartWindowCaption = "Title Page";
constexpr auto LongestStart = std::chrono::seconds(30);

struct Sample {
  double milliseconds;
  double megabytes;
};

// Starts program in folder on the X server, with its output put away.
pid_t Launch(const std::string& program, const std::filesystem::path& folder) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (::chdir(folder.c_str()) != 0 || null < 0) ::_exit(127);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// VmHWM: the most memory the process has held resident so far, in kB.
std::optional<long> PeakResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return std::nullopt;
}

Sample MeasureOnce(WindowWatch& watch, const std::string& program,
                   const std::filesystem::path& folder) {
  const auto start = WindowWatch::Clock::now();
  const pid_t pid = Launch(program, folder);
  bool ended = false;
  const auto stillRunning = [&] {
    ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
    return !ended;
  };
  const auto mapped = watch.WaitForMap(StartWindowCaption, start + LongestStart, stillRunning);
  const std::optional<long> peak = mapped && !ended ? PeakResidentKilobytes(pid) : std::nullopt;
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (!mapped || !peak)
    throw std::runtime_error(program + " did not map its window \"Title Page\"");
  const std::chrono::duration<double, std::milli> elapsed = *mapped - start;
  return {elapsed.count(), static_cast<double>(*peak) / 1024.0};
}

// A temporary working folder holding a 100-category Budget.dta, removed however the run ends.
class FolderWithSampleBudget {
 public:
  FolderWithSampleBudget() {
    std::string name =
        (std::filesystem::temp_directory_path() / "brindlow-startup-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = name;
    BudgetFile(path_).WriteBudgetFile(SampleBudget());
  }
  ~FolderWithSampleBudget() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FolderWithSampleBudget(const FolderWithSampleBudget&) = delete;
  FolderWithSampleBudget& operator=(const FolderWithSampleBudget&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main() {
  try {
    WindowWatch watch;
    const FolderWithSampleBudget scratch;
    const std::filesystem::path& folder = scratch.Path();
    // One start of each first, so that both find their libraries in the page cache.
    MeasureOnce(watch, BRINDLOW_PROGRAM, folder);
    MeasureOnce(watch, FLOOR_PROGRAM, folder);
    std::vector<double> ourTimes, floorTimes, ourMemory, floorMemory;
    for (int round = 0; round < Rounds; ++round) {
      const Sample ours = MeasureOnce(watch, BRINDLOW_PROGRAM, folder);
      const Sample floor = MeasureOnce(watch, FLOOR_PROGRAM, folder);
      ourTimes.push_back(ours.milliseconds);
      floorTimes.push_back(floor.milliseconds);
      ourMemory.push_back(ours.megabytes);
      floorMemory.push_back(floor.megabytes);
    }
    PrintFigure("Start-up time", ourTimes, floorTimes, "ms", 1.05);
    PrintFigure("Start-up peak RSS", ourMemory, floorMemory, "MiB", 1.10);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
