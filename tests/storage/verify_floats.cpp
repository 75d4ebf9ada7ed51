// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that every finite single-precision value, zeros and subnormals included, comes back
// bit for bit when written by FormatRealField and read by the real-field reader. Uses
// every core; exits non-zero on any failure.
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/RealField.h"
#include "storage/RealFieldReader.h"

using namespace ledger;
using namespace storage;

namespace {

// Worker threads claim chunks of the 2^32 bit patterns from one shared counter until none are
// left. Each finite pattern becomes a float, goes through the writer and the reader, and is
// compared with what it was. Workers tally the kinds of value locally and add them to the shared
// counts at the end, but count failures at once, since the limit on reports reads that number. The
// exit code depends on the failures alone.
constexpr std::uint64_t PatternCount = std::uint64_t{1} << 32;
// 2^32 / 2^20 gives 4096 chunks with no remainder, so a chunk that starts below PatternCount also
// ends within it.
constexpr std::uint64_t ChunkSize = std::uint64_t{1} << 20;
constexpr int FailuresShown = 10;

struct Counts {
  std::atomic<std::uint64_t> normal{0};
  std::atomic<std::uint64_t> subnormal{0};
  std::atomic<std::uint64_t> zero{0};
  std::atomic<std::uint64_t> failed{0};
};

std::mutex reportLock;

void Report(std::uint32_t bits, const std::string& field, const char* problem) {
  const std::lock_guard lock(reportLock);
  std::printf("FAIL %08x \"%s\": %s\n", bits, field.c_str(), problem);
  std::fflush(stdout);
}

// The field as the reader sees it: the blank of the sign position is skipped before the token.
bool RoundTrips(float value, Counts& counts) {
  const std::string field = FormatRealField(value);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  if (field.size() != 23) {
    Report(bits, field, "not 23 characters");
    return false;
  }
  const auto read =
      ReadRealToken(field[0] == ' ' ? std::string_view(field).substr(1) : std::string_view(field));
  if (!read) {
    if (counts.failed < FailuresShown) Report(bits, field, "refused by the reader");
    return false;
  }
  // Compares bits, not values: -0.0f == 0.0f holds, so a lost sign of zero would pass unnoticed.
  if (std::bit_cast<std::uint32_t>(*read) != bits) {
    if (counts.failed < FailuresShown) Report(bits, field, "read back as another value");
    return false;
  }
  return true;
}

void CheckChunks(std::atomic<std::uint64_t>& nextChunk, Counts& counts) {
  std::uint64_t normal = 0, subnormal = 0, zero = 0;
  for (;;) {
    // fetch_add returns the value before the addition, so no two workers get the same chunk. The
    // counter runs on past PatternCount by one chunk per worker, which 64 bits hold easily.
    const std::uint64_t start = nextChunk.fetch_add(ChunkSize);
    if (start >= PatternCount) break;
    for (std::uint64_t pattern = start; pattern < start + ChunkSize; ++pattern) {
      const float value = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
      // Skips infinities and NaNs, 2 * 2^23 = 16777216 patterns, which leaves 4278190080 to check.
      if (!std::isfinite(value)) continue;
      if (!RoundTrips(value, counts)) ++counts.failed;
      switch (std::fpclassify(value)) {
        case FP_ZERO:
          ++zero;
          break;
        case FP_SUBNORMAL:
          ++subnormal;
          break;
        default:
          ++normal;
          break;
      }
    }
  }
  counts.normal += normal;
  counts.subnormal += subnormal;
  counts.zero += zero;
}

}  // namespace

int main() {
  // hardware_concurrency may return 0 when the number is unknown; one worker still starts then.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::cout << "verify_floats: every finite single-precision value on " << threads << " threads"
            << std::endl;
  const auto started = std::chrono::steady_clock::now();

  Counts counts;
  std::atomic<std::uint64_t> nextChunk{0};
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i)
    workers.emplace_back(CheckChunks, std::ref(nextChunk), std::ref(counts));
  // The totals are complete only after every join, as each worker adds its tallies on leaving its
  // loop.
  for (std::thread& worker : workers) worker.join();

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const std::uint64_t checked = counts.normal + counts.subnormal + counts.zero;
  std::cout << "checked " << checked << " values (" << counts.normal << " normal, "
            << counts.subnormal << " subnormal, " << counts.zero << " zeros), " << counts.failed
            << " failures, " << elapsed.count() << " s" << std::endl;
  return counts.failed == 0 ? 0 : 1;
}
