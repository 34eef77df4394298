// The retries of a file held by another program: inside a shared budget, the waits between
// tries go through the budget's wait (a message-handling one in the programs) and the calls
// together stop after the budget's two seconds; outside it each call has its own.
#include "held_file_retry.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

int waits = 0;
void CountedWait(DWORD milliseconds) {
    ++waits;
    Sleep(milliseconds);
}

// A call that finds the file held every time.
bool AlwaysHeld() {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

ULONGLONG Timed(bool (*call)(), bool& result) {
    const ULONGLONG start = GetTickCount64();
    result = RetryWhileHeld(call);
    return GetTickCount64() - start;
}

TEST(SharedRetryBudget, TheCallsOfOneBudgetShareItsTwoSecondsAndWaitThroughIt) {
    bool result = true;
    {
        waits = 0;
        SharedRetryBudget budget(CountedWait);
        const ULONGLONG first = Timed(AlwaysHeld, result);
        EXPECT_FALSE(result);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "the failure's reason is kept";
        EXPECT_GE(first, kHeldFileRetryMilliseconds);
        EXPECT_LT(first, kHeldFileRetryMilliseconds + 600);
        EXPECT_GT(waits, 3) << "the waits did not go through the budget's wait";

        const int waitsBefore = waits;
        const ULONGLONG second = Timed(AlwaysHeld, result);
        EXPECT_FALSE(result);
        EXPECT_LT(second, 100u) << "the second call had a budget of its own";
        EXPECT_EQ(waits, waitsBefore);
    }
    waits = 0;
    const ULONGLONG alone = Timed(AlwaysHeld, result);
    EXPECT_FALSE(result);
    EXPECT_GE(alone, kHeldFileRetryMilliseconds) << "outside a budget each call has its two seconds";
    EXPECT_EQ(waits, 0) << "outside a budget the wait is a plain one";
}

TEST(SharedRetryBudget, ACallThatGetsThroughSpendsOnlyWhatItWaited) {
    SharedRetryBudget budget(CountedWait);
    int tries = 0;
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(RetryWhileHeld([&] {
        if (++tries > 3) return true;
        SetLastError(ERROR_LOCK_VIOLATION);
        return false;
    }));
    const ULONGLONG spent = GetTickCount64() - start;
    EXPECT_EQ(tries, 4);
    const ULONGLONG left = budget.Left();
    // Three waits of 10, 20 and 40 ms, as the tick count (which moves in steps of up to
    // 16 ms) tells them.
    EXPECT_LE(left, kHeldFileRetryMilliseconds - 40) << "the waits were not spent from the budget";
    EXPECT_GE(left + spent + 20, kHeldFileRetryMilliseconds);
    // Another reason fails at once and spends nothing.
    EXPECT_FALSE(RetryWhileHeld([] {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }));
    EXPECT_EQ(budget.Left(), left);
}

}  // namespace
}  // namespace lux
