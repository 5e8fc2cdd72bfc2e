// Regions as the day view uses them: text flows into an area with icon
// rectangles cut out, tested point by point and by its box.
#include "Graphics.h"

#include <gtest/gtest.h>

#include <QPolygon>

#include <vector>

namespace {

struct PointCase {
    int x, y;
    bool inside;
};

// The coordinates are streamed into the message because the line gtest reports lies in this
// helper, whichever point failed.
void ExpectPoints(const TRegion& region, const std::vector<PointCase>& points)
{
    for (const PointCase& p : points)
        EXPECT_EQ(region.PtInRegion(p.x, p.y), p.inside) << "(" << p.x << ", " << p.y << ")";
}

TEST(Region, RectangleIsRightAndBottomExclusive)
{
    // Covers x from 10 to 29 and y from 20 to 24, so (29, 24) is the last point inside.
    const TRegion region = TRegion::FromRect(10, 20, 30, 25);
    ExpectPoints(region,
                 {{10, 20, true}, {29, 24, true}, {30, 24, false}, {29, 25, false}, {9, 20, false}, {10, 19, false}});
    EXPECT_EQ(region.BoundingBox(), Rect(10, 20, 30, 25));
    EXPECT_FALSE(region.IsEmpty());
}

TEST(Region, EmptyRegionsContainNothing)
{
    EXPECT_TRUE(TRegion().IsEmpty());
    // Left equals right, so the width is 0 and the height of 5 does not help.
    EXPECT_TRUE(TRegion::FromRect(5, 5, 5, 10).IsEmpty());
    EXPECT_TRUE(TRegion().BoundingBox().isEmpty());
    EXPECT_FALSE(TRegion().PtInRegion(0, 0));
}

TEST(Region, UnionIntersectionDifferenceAndXor)
{
    const TRegion a = TRegion::FromRect(0, 0, 10, 10);
    const TRegion b = TRegion::FromRect(5, 5, 15, 15);

    const TRegion both = a.United(b);
    // (12, 2) lies inside the joint box but in neither square: a ends at x = 9 and b starts at y =
    // 5.
    ExpectPoints(both, {{0, 0, true}, {14, 14, true}, {12, 2, false}, {2, 12, false}});
    EXPECT_EQ(both.BoundingBox(), Rect(0, 0, 15, 15));

    const TRegion common = a.Intersected(b);
    ExpectPoints(common, {{5, 5, true}, {9, 9, true}, {4, 5, false}, {10, 9, false}});
    EXPECT_EQ(common.BoundingBox(), Rect(5, 5, 10, 10));

    const TRegion onlyA = a.Subtracted(b);
    // What is left is an L: (9, 4) is just above b's first row and (4, 9) just left of its first
    // column. Row 0 and column 0 survive whole, so the box stays that of a.
    ExpectPoints(onlyA, {{0, 0, true}, {9, 4, true}, {4, 9, true}, {5, 5, false}, {9, 9, false}});
    EXPECT_EQ(onlyA.BoundingBox(), Rect(0, 0, 10, 10));

    const TRegion either = a.Xored(b);
    // (7, 7) belongs to both squares, and so to neither side of the exclusive or.
    ExpectPoints(either, {{0, 0, true}, {14, 14, true}, {7, 7, false}});

    EXPECT_TRUE(a.Intersected(TRegion::FromRect(20, 20, 30, 30)).IsEmpty());
}

TEST(Region, DifferenceShrinksTheBoxWhenItCutsAWholeSide)
{
    // An event's text area with its icons' column taken off the left.
    const TRegion area = TRegion::FromRect(0, 0, 100, 40);
    // The cut is as tall as the area, so columns 0 to 17 disappear completely and the left edge
    // moves to 18.
    const TRegion text = area.Subtracted(TRegion::FromRect(0, 0, 18, 40));
    EXPECT_EQ(text.BoundingBox(), Rect(18, 0, 100, 40));
    // Taking a single icon off a corner keeps the box but not the point.
    const TRegion notched = area.Subtracted(TRegion::FromRect(0, 0, 18, 18));
    EXPECT_EQ(notched.BoundingBox(), Rect(0, 0, 100, 40));
    ExpectPoints(notched, {{17, 17, false}, {18, 17, true}, {17, 18, true}});
}

// The target is also a source in these calls, so Combine must not lose its operand while it writes
// the result.
TEST(Region, CombineAcceptsItselfAsAnOperand)
{
    TRegion region = TRegion::FromRect(0, 0, 10, 10);
    const TRegion hole = TRegion::FromRect(2, 2, 4, 4);
    region.Combine(region, hole, rgnDiff);
    ExpectPoints(region, {{1, 1, true}, {3, 3, false}});
    // The box spans the gap from x = 10 to 19 although no point there is covered.
    region.Combine(region, TRegion::FromRect(20, 0, 30, 10), rgnOr);
    EXPECT_EQ(region.BoundingBox(), Rect(0, 0, 30, 10));
    // Leaves two pieces, x from 5 to 9 and from 20 to 24, hence a box from 5 to 25.
    region.Combine(region, TRegion::FromRect(5, 0, 25, 10), rgnAnd);
    EXPECT_EQ(region.BoundingBox(), Rect(5, 0, 25, 10));
    region.Combine(region, region, rgnXor);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(Region, EllipseAndPolygonAreas)
{
    const TRegion ellipse = TRegion::Ellipse(Rect(0, 0, 20, 10));
    // Corners of the box fall outside the curve, while (1, 5), in the middle row near the left
    // tip, is inside.
    ExpectPoints(ellipse, {{10, 5, true}, {0, 0, false}, {19, 9, false}, {1, 5, true}});
    EXPECT_EQ(ellipse.BoundingBox(), Rect(0, 0, 20, 10));

    const TRegion triangle = TRegion::Polygon(QPolygon({QPoint(0, 0), QPoint(20, 0), QPoint(0, 20)}));
    // The slanted side is x + y = 20: (5, 10) adds up to 15 and is inside, (18, 18) to 36 and is
    // outside.
    ExpectPoints(triangle, {{2, 2, true}, {18, 18, false}, {5, 10, true}});
}

TEST(Region, OffsetAndRectangleTest)
{
    TRegion region = TRegion::FromRect(0, 0, 10, 10);
    region.Offset(5, -2);
    EXPECT_EQ(region.BoundingBox(), Rect(5, -2, 15, 8));
    // The last covered point is (14, 7), so this rectangle overlaps by a single pixel. One that
    // starts at (15, 8) merely touches the corner.
    EXPECT_TRUE(region.RectInRegion(Rect(14, 7, 20, 20)));
    EXPECT_FALSE(region.RectInRegion(Rect(15, 8, 20, 20)));
    EXPECT_EQ(region, TRegion(Rect(5, -2, 15, 8)));
}

}  // namespace
