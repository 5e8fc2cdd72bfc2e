// Text in scripts that join, reorder or stack their letters looks in the
// views and the dialogs as Qt sets it anywhere else: each surface's ink is
// compared with the same text drawn by QPainter::drawText in the same font.
#include "ContactScene.h"
#include "KaContactGrid.h"
#include "KaDayView.h"
#include "KaEvntEditDlg.h"
#include "KaMonthView.h"
#include "MemoryDataStore.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

struct TScriptCase {
    const char* Name;
    const char* Text;
    // The family the test fonts take the script from, when DejaVu lacks it.
    const char* Family;
};

const TScriptCase kScripts[] = {
    {"Arabic", "مرحبا بالعالم", nullptr},     {"HebrewWithPoints", "שָׁלוֹם עוֹלָם", nullptr},
    {"Thai", "สวัสดีชาวโลก", "Noto Sans Thai"}, {"Devanagari", "नमस्ते दुनिया", "Noto Sans Devanagari"},
    {"LatinLigature", "office", nullptr},
};

// A pixel is ink when a channel moved this far: enough to leave out the
// faint edge of antialiasing, which depends on the colour under the text.
constexpr int kInkStep = 64;

bool Differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kInkStep || std::abs(qGreen(a) - qGreen(b)) > kInkStep ||
           std::abs(qBlue(a) - qBlue(b)) > kInkStep;
}

// The box of the pixels where With differs from Without.
QRect InkBox(const QImage& With, const QImage& Without)
{
    QRect box;
    for (int y = 0; y < With.height(); ++y)
        for (int x = 0; x < With.width(); ++x)
            if (Differs(With.pixel(x, y), Without.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Those pixels, cut to their box.
QImage InkMask(const QImage& With, const QImage& Without)
{
    const QRect box = InkBox(With, Without);
    if (box.isEmpty())
        return {};
    QImage mask(box.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (Differs(With.pixel(box.x() + x, box.y() + y), Without.pixel(box.x() + x, box.y() + y)))
                mask.setPixel(x, y, 0xffffffff);
    return mask;
}

QImage Grab(QWidget& Widget) { return Widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The same text as plain Qt draws it, in the given colours.
QImage ReferenceInk(const QFont& Font, const QString& Text, QColor Ink, QColor Paper)
{
    const QFontMetrics metrics(Font);
    const int pad = metrics.height();
    QImage blank(metrics.horizontalAdvance(Text) + 2 * pad, 3 * metrics.height(), QImage::Format_RGB32);
    blank.fill(Paper);
    QImage drawn = blank;
    {
        QPainter painter(&drawn);
        painter.setFont(Font);
        painter.setPen(Ink);
        painter.drawText(QPoint(pad, pad + metrics.ascent()), Text);
    }
    return InkMask(drawn, blank);
}

bool Ink(const QImage& Mask, int X, int Y)
{
    return X >= 0 && Y >= 0 && X < Mask.width() && Y < Mask.height() && qGray(Mask.pixel(X, Y)) != 0;
}

// The share of ink on which the two masks disagree, at the best of the
// shifts of a pixel or two (the boxes' corners may differ by a faint pixel).
double Mismatch(const QImage& A, const QImage& B)
{
    if (A.isNull() || B.isNull())
        return 1.0;
    double best = 1.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int differ = 0, total = 0;
            const int w = std::max(A.width(), B.width() + dx) + 2, h = std::max(A.height(), B.height() + dy) + 2;
            for (int y = -2; y < h; ++y)
                for (int x = -2; x < w; ++x) {
                    const bool a = Ink(A, x, y), b = Ink(B, x - dx, y - dy);
                    differ += a != b;
                    total += a + b;
                }
            if (total > 0)
                best = std::min(best, 2.0 * differ / total);
        }
    return best;
}

// The font any Qt program would set F's text in: its family, pixel height
// and style, and nothing else of the canvas's own choosing.
QFont PlainFont(const TFont& F)
{
    QFont font(F.Name());
    font.setPixelSize(-F.Height());
    font.setBold(F.Style().testFlag(fsBold));
    font.setItalic(F.Style().testFlag(fsItalic));
    return font;
}

class ShapingTest : public ::testing::TestWithParam<TScriptCase> {
protected:
    void SetUp() override
    {
        const char* family = GetParam().Family;
        if (family && !QFontDatabase::families().contains(QString::fromLatin1(family)))
            GTEST_SKIP() << family << " is not installed (scripts/setup.sh installs fonts-noto-core)";
    }

    QString Text() const { return QString::fromUtf8(GetParam().Text); }

    // Renders Widget with the text and with a blank (Show sets either), and
    // compares what the text added with plain Qt's drawing in Font.
    void ExpectDrawnAsQtDrawsIt(QWidget& Widget, const QFont& Font, const std::function<void(const QString&)>& Show)
    {
        Show(Text());
        const QImage with = Grab(Widget);
        Show(QStringLiteral(" "));
        const QImage without = Grab(Widget);
        const QImage ink = InkMask(with, without);
        ASSERT_FALSE(ink.isNull()) << "no text drawn";
        // Drawn on the colour under the text, from a pixel of its box that
        // stays bare.
        const QColor paper = without.pixelColor(InkBox(with, without).topLeft());
        const QImage reference = ReferenceInk(Font, Text(), Qt::black, paper);
        EXPECT_LT(Mismatch(ink, reference), 0.02) << "ink " << ink.width() << "x" << ink.height() << ", plain Qt's "
                                                  << reference.width() << "x" << reference.height();
    }
};

TEST_P(ShapingTest, DayViewEventSubject)
{
    TMemoryDataStore store;
    store.AddResource(1, QStringLiteral("Desk"), true);
    const TDateTime day = EncodeDate(2024, 6, 3);
    TKaEvent* event = store.AddEvent(day + EncodeTime(9, 0, 0, 0), day + EncodeTime(11, 0, 0, 0));
    TKaDayView view;
    view.resize(700, 420);
    view.SetDataStore(&store);
    view.SetNumDays(1);
    view.SetDate(day);
    view.SetShowEventTimes(false);
    view.SetTopHour(h_08);
    view.Font()->SetName(QStringLiteral("DejaVu Sans"));
    view.Font()->SetHeight(-18);
    ExpectDrawnAsQtDrawsIt(view, PlainFont(*view.Font()), [&](const QString& S) {
        event->SetDescription(S);
        view.update();
    });
    view.SetDataStore(nullptr);
}

TEST_P(ShapingTest, MonthViewEvent)
{
    TMemoryDataStore store;
    store.AddResource(1, QStringLiteral("Desk"), true);
    const TDateTime day = EncodeDate(2024, 6, 12);
    TKaEvent* event = store.AddEvent(day + EncodeTime(9, 0, 0, 0), day + EncodeTime(10, 0, 0, 0));
    TKaMonthView view;
    view.resize(1400, 900);
    view.SetDataStore(&store);
    view.SetDate(day);
    view.SetShowEventTime(false);
    view.EventFont()->SetName(QStringLiteral("DejaVu Sans"));
    view.EventFont()->SetHeight(-18);
    ExpectDrawnAsQtDrawsIt(view, PlainFont(*view.EventFont()), [&](const QString& S) {
        event->SetDescription(S);
        view.update();
    });
    view.SetDataStore(nullptr);
}

TEST_P(ShapingTest, ContactGridName)
{
    kamitra::test::TContactStore store;
    TKaContact* contact = store.Add(QStringLiteral("x"));
    TKaContactGrid grid;
    grid.resize(600, 300);
    grid.SetColumnWidth(400);
    grid.SetDataStore(&store);
    TFont& font = *grid.ContactHeadAttributes()->Font();
    font.SetName(QStringLiteral("DejaVu Sans"));
    font.SetHeight(-18);
    ExpectDrawnAsQtDrawsIt(grid, PlainFont(font), [&](const QString& S) {
        contact->SetLastName(S);
        grid.update();
    });
    grid.SetDataStore(nullptr);
}

TEST_P(ShapingTest, EventDialogSubject)
{
    TDlgEventEdit form;
    form.resize(710, 415);
    QLineEdit& subject = *form.DescriptionEdit;
    ExpectDrawnAsQtDrawsIt(subject, subject.font(), [&](const QString& S) {
        subject.setText(S);
        subject.setCursorPosition(0);
    });
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapingTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<TScriptCase>& Info) {
                             return std::string(Info.param.Name);
                         });

}  // namespace
