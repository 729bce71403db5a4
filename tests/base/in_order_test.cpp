/*
 * Runs InOrder with one thread and with several and checks that results reach the second callback
 * in batch order, that a failed status from it ends the run, and that an exception from the first
 * callback comes out of the call itself.
 */
#include "base/in_order.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace fileroll {
namespace {

TEST(InOrder, TakesEveryBatchInOrderAndStopsAtTheFirstFailure) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    std::vector<std::size_t> taken;
    const Status done = InOrder<std::size_t>(
        500, threads, [](std::size_t k, std::size_t& made) { made = k * k; },
        [&](std::size_t k, std::size_t& made) {
          EXPECT_EQ(made, k * k);
          taken.push_back(k);
          return k == 300 ? Status::Failed("batch", "300") : Status::Ok();
        });
    EXPECT_EQ(done.message(), "batch: 300") << threads << " threads";
    // Batches 0 to 300 make 301 entries: the failing batch is recorded before its status is
    // returned.
    ASSERT_EQ(taken.size(), 301u) << threads << " threads";
    for (std::size_t k = 0; k < taken.size(); ++k) ASSERT_EQ(taken[k], k);
  }
}

TEST(InOrder, WhatAThreadThrowsIsThrownToTheCaller) {
  for (const unsigned threads : {1u, 4u}) {
    const auto run = [threads] {
      return InOrder<int>(
          200, threads,
          [](std::size_t k, int&) {
            if (k == 150) throw std::bad_alloc();
          },
          [](std::size_t, int&) { return Status::Ok(); });
    };
    EXPECT_THROW((void)run(), std::bad_alloc) << threads << " threads";
  }
}

}  // namespace
}  // namespace fileroll
