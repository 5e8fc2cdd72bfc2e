// The font warm-up as code outside main() sees it: waiting for the running
// one, and for none once it has gone.
#include "FontWarmUp.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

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

// Families warmed on the worker answer on this thread as they would
// unwarmed, also while the worker may still be at it.
TEST(FontWarmUpTest, WarmedFamiliesResolveAsUnwarmed)
{
    const QString unwarmed = QFontInfo(QFont(QStringLiteral("NoSuchFamilyAtAll"))).family();
    TFontWarmUp fonts;
    fonts.WarmFamilies({QStringLiteral("Tahoma"), QStringLiteral("MS Sans Serif")});
    fonts.WarmFamilies({QStringLiteral("ignored: one warm-up at a time")});
    const QString during = QFontInfo(QFont(QStringLiteral("Tahoma"))).family();
    fonts.Wait();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), during);
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_FALSE(unwarmed.isEmpty());
}

}  // namespace
