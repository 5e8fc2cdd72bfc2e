// The font warm-up as code outside main() sees it: waiting for the running
// one, and for none once it has gone.
#include "FontWarmUp.h"

#include <gtest/gtest.h>

namespace {

TEST(FontWarmUpTest, WaitingForTheRunningOneFollowsItsLifetime)
{
    TFontWarmUp::WaitForRunning();  // none yet
    {
        TFontWarmUp fonts;
        TFontWarmUp::WaitForRunning();
        fonts.Wait();  // already finished: returns as well
        {
            // A second one takes its place; gone, it leaves nothing behind.
            TFontWarmUp inner;
            TFontWarmUp::WaitForRunning();
        }
        TFontWarmUp::WaitForRunning();
    }
    // Gone: nothing is left to wait for, nor a dangling one to reach.
    TFontWarmUp::WaitForRunning();
    SUCCEED();
}

}  // namespace
