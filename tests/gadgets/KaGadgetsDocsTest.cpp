// Renders the documentation's pictures of the gadgets: the clock's
// analogue and digital faces. With KAMITRA_DOCS_DIR set the files go
// there; otherwise to a private folder.
#include "KaClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPixmap>

using namespace kamitra::test;

namespace {

QString OutputDir()
{
    const QByteArray dir = qgetenv("KAMITRA_DOCS_DIR");
    return dir.isEmpty() ? PrivateDir() : QString::fromLocal8Bit(dir);
}

TEST(ClockDocs, AnalogFace)
{
    TFixedClock now(EncodeDate(2026, 12, 15) + EncodeTime(10, 9, 36, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.resize(160, 160);
    clock.SetColor(clWhite);
    clock.SetActive(true);
    clock.show();
    ASSERT_TRUE(clock.grab().save(OutputDir() + QStringLiteral("/clock-analog.png")));
}

TEST(ClockDocs, DigitalFace)
{
    TFixedClock now(EncodeDate(2026, 12, 15) + EncodeTime(22, 47, 5, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetDisplayMode(dmDigital);
    clock.DigitalOptions()->SetMilitaryTime(false);
    clock.DigitalOptions()->SetSize(4);
    clock.SetActive(true);
    clock.show();
    ASSERT_TRUE(clock.grab().save(OutputDir() + QStringLiteral("/clock-digital.png")));
}

}  // namespace
