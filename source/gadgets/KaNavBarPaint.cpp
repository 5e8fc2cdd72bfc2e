// The navigation bar's painting: every stage draws from the layout value
// onto a buffer of the client's size, which is copied in one step.
#include "KaMisc.h"
#include "KaNavBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Sets both pen style and colour, as the canvas keeps whatever the previous stage left. The points
// form an open line; it is not closed back to the first.
void Line(TCanvas& C, TColor Color, std::initializer_list<QPoint> Points)
{
    C.Pen().SetStyle(psSolid);
    C.Pen().SetColor(Color);
    C.Polyline(QPolygon(Points));
}

void Fill(TCanvas& C, const QRect& R, TColor Color)
{
    // CentredText leaves the brush clear, so the solid style has to be set again before filling.
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FillRect(R);
}

// Text centred in one line within R, with a clear background.
void CentredText(TCanvas& C, const QRect& R, const QString& Text, TColor Color)
{
    // The caller must have set the font already, since the text is measured with it; just the
    // colour is changed here. Text wider than R gets a negative offset and sticks out evenly on
    // both sides.
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(Color);
    const int w = C.TextWidth(Text);
    const int h = C.TextHeight(Text);
    C.TextOut(R.x() + (R.width() - w) / 2, R.y() + (R.height() - h) / 2, Text);
}

}  // namespace

// The region is held only while the base handler runs, so a Paint outside it finds the region
// empty and draws everything.
void TKaCustomNavBar::paintEvent(QPaintEvent* Event)
{
    FPaintRegion = Event->region();
    TKaCustomControl::paintEvent(Event);
    FPaintRegion = QRegion();
}

void TKaCustomNavBar::Paint()
{
    const QRect client = ClientRect();
    if (client.isEmpty())
        return;
    // The buffer outlives a single paint, which is what lets a clipped update redraw one strip and
    // keep the rest of the picture.
    if (FBuffer.size() != client.size())
        FBuffer = QImage(client.size(), QImage::Format_RGB32);
    {
        // This canvas lives in its own scope so that it is gone before the buffer is copied to the
        // screen.
        TCanvas c(&FBuffer);
        // While a frame is set the whole buffer comes from the saved picture; neither the layout
        // nor the update region is used.
        if (FScrollFrame) {
            DrawScrollFrame(c);
        } else {
            // Only what the update asked for (an item's strip, say) is drawn again.
            if (!FPaintRegion.isEmpty())
                c.SetClipRegion(TRegion(FPaintRegion.translated(-client.topLeft())));
            const TKaNavBarLayout& L = Layout();
            DrawBackground(c, L);
            const int count = FFolders->Count();
            if (count > 0) {
                // The order matters. Buttons down to the active one go top to bottom, because an
                // etched button draws a frame below itself that the next must cover. Items follow,
                // and the lower buttons come after them to hide a label that overruns the item
                // area. The insertion line goes last, on top of everything.
                for (int i = 0; i <= FActiveFolder; ++i)
                    DrawFolderButton(c, L, i);
                if (ActiveListsItems())
                    DrawItems(c, L);
                for (int i = count - 1; i > FActiveFolder; --i)
                    DrawFolderButton(c, L, i);
                DrawInsertionLine(c, L);
            }
        }
    }
    TCanvas& screen = Canvas();
    DrawBorder(screen);
    screen.Painter().drawImage(client.topLeft(), FBuffer);
}

// Each frame is built afresh from the picture saved in FScrollFrom, so a skipped frame does no
// harm to the next.
void TKaCustomNavBar::DrawScrollFrame(TCanvas& C)
{
    const TKaNavScrollFrame& frame = *FScrollFrame;
    QPainter& painter = C.Painter();
    painter.drawImage(0, 0, FScrollFrom);
    painter.save();
    // The clip keeps the shifted copy off the buttons that stay still.
    painter.setClipRect(frame.Area);
    painter.drawImage(0, frame.Offset, FScrollFrom);
    painter.restore();
    // The shift also pulls in pixels from outside the area: with an offset of -30 its last 30 rows
    // would show what lies below it. The strip covers those rows.
    Fill(C, frame.Strip, FBackgroundColor);
}

void TKaCustomNavBar::DrawBorder(TCanvas& C)
{
    if (FBorderStyle != bsSingle)
        return;
    // One pixel short on the right and bottom, the form in which the button edges are handed to
    // DrawBevelRect too.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (!FCtl3D) {
        DrawBevelRect(C, r, clWindowFrame, clWindowFrame);
        return;
    }
    DrawBevelRect(C, r, clBtnShadow, clBtnHighlight);
    DrawBevelRect(C, r.adjusted(1, 1, -1, -1), cl3DDkShadow, cl3DLight);
}

void TKaCustomNavBar::DrawBackground(TCanvas& C, const TKaNavBarLayout& L)
{
    const QRect area = FFolders->Count() > 0 ? L.ContentRect : L.Client;
    // The colour goes down first, because a picture drawn at its own size may leave part of the
    // area bare. One that is larger spills over the button places, which are painted later.
    Fill(C, area, FBackgroundColor);
    if (!FBackgroundImage || FBackgroundImage->Empty() || FBackgroundMethod == bmNone)
        return;
    const TBitmap& picture = *FBackgroundImage;
    switch (FBackgroundMethod) {
    case bmNormal: C.Draw(area.x(), area.y(), picture); break;
    case bmStretch: C.StretchDraw(area, picture); break;
    // Starting at row 0 also tiles the space of the upper buttons, so this too relies on the
    // buttons being drawn afterwards.
    case bmTile:
        // From the top of the client, so the pattern stays put as folders change.
        for (int y = 0; y < L.Client.height(); y += picture.Height())
            for (int x = area.x(); x < RightOf(area); x += picture.Width())
                C.Draw(x, y, picture);
        break;
    case bmNone: break;
    }
}

// Each style draws its own frame and sets the caption rectangle; the text at the end is common to
// all of them. FFont is selected up front because CentredText measures with the canvas font.
void TKaCustomNavBar::DrawFolderButton(TCanvas& C, const TKaNavBarLayout& L, int Index)
{
    const TKaNavFolder* folder = Folder(Index);
    const QRect r = L.FolderRects[static_cast<size_t>(Index)];
    const int left = r.x(), top = r.y(), right = RightOf(r), bottom = BottomOf(r);
    const bool hot = Index == FHotFolder;
    // Pressed shows only while the button is also hot, so it rises again once it is no longer the
    // hot one.
    const bool down = hot && FPressed;
    const bool topButton = Index <= FActiveFolder;
    QRect caption;
    C.SetFont(*FFont);

    switch (FDrawingStyle) {
    case dsDefButton: {
        Fill(C, r, clBtnFace);
        const QRect edge = r.adjusted(0, 0, -1, -1);
        if (down) {
            DrawBevelRect(C, edge, clBtnShadow, clBtnHighlight);
        } else {
            DrawBevelRect(C, edge, clBtnHighlight, cl3DDkShadow);
            DrawBevelRect(C, edge.adjusted(1, 1, -1, -1), clBtnFace, clBtnShadow);
        }
        // The top gives up 3 pixels and the bottom 1, which sets the text one pixel below the
        // middle; pressing moves it one further right and down.
        caption = r.adjusted(2, 3, -2, -1);
        if (down)
            caption.translate(1, 1);
        else if (hot && folder->Enabled())
            DrawBevelRect(C, caption.adjusted(-1, -1, 0, 0), clBtnHighlight, clWindowFrame);
        break;
    }
    case dsEtchedButton: {
        Fill(C, r, clBtnFace);
        C.Brush().SetStyle(bsClear);
        C.Pen().SetColor(clBtnShadow);
        C.Rectangle(left, top, right - 1, bottom);
        Line(C, clBtnHighlight, {{left + 1, bottom - 2}, {left + 1, top + 1}, {right - 2, top + 1}});
        const int w = L.Client.width(), h = L.Client.height();
        if (topButton) {
            // Frames everything from this button down to the client's last row. NavFolderRects
            // leaves that row free below the last button, so the lower buttons do not paint over
            // it.
            Line(C, clBtnHighlight, {{w - 1, bottom}, {w - 1, h - 1}, {-1, h - 1}});
            Line(C, clWindowFrame, {{w - 1, bottom}, {1, bottom}, {1, h - 1}});
        } else {
            Line(C, clBtnHighlight, {{w - 1, top}, {w - 1, bottom}});
        }
        caption = r.adjusted(2, 3, -3, -1);
        if (hot && folder->Enabled()) {
            // For the active folder both lines fall on the same row: with a bottom of 40 that is
            // row 39, and the shadow, drawn second, covers the frame colour up to right - 3. Other
            // buttons get the shadow on row 38.
            const int k = Index == FActiveFolder ? 1 : 2;
            Line(C, clWindowFrame, {{right - 2, top}, {right - 2, bottom - 1}, {-1, bottom - 1}});
            Line(C, clBtnShadow, {{right - 3, top + 2}, {right - 3, bottom - k}, {0, bottom - k}});
            if (k == 1)
                C.SetPixels(1, bottom - 1, ColorToRGB(clBtnHighlight));
        }
        break;
    }
    case dsCoolTab:
    case dsStandardTab: {
        C.Pen().SetStyle(psSolid);
        C.Pen().SetColor(FBackgroundColor);
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(FDrawingStyle == dsStandardTab && Index > 0 ? FBackgroundColor : clBtnFace);
        C.Rectangle(left, top, right, bottom);
        QPainter& p = C.Painter();
        // The painter is the canvas's own, so its pen, brush and hints are put back before the
        // canvas draws again.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        const int L0 = left, T = top, R = right, B = bottom;
        if (FDrawingStyle == dsCoolTab) {
            // An open outline from the bottom left over the top to the bottom right. The curves
            // take 9 rows at each end, so a button of 20 leaves a straight side from row 11 to row
            // 9, and one below 18 would make it double back.
            QPainterPath path(QPointF(L0, B - 1));
            path.lineTo(L0 + 5, B - 1);
            path.cubicTo(L0 + 11, B - 2, L0 + 12, B - 7, L0 + 13, B - 9);
            path.lineTo(L0 + 13, T + 9);
            path.cubicTo(L0 + 14, T + 7, L0 + 15, T + 2, L0 + 21, T + 1);
            path.lineTo(R - 16, T + 1);
            path.cubicTo(R - 10, T + 2, R - 9, T + 7, R - 8, T + 9);
            path.lineTo(R - 8, B - 9);
            path.cubicTo(R - 7, B - 7, R - 6, B - 2, R, B - 1);
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        } else {
            const QPolygon tab(
                {{L0 + 10, B - 1}, {L0 + 10, T + 3}, {L0 + 12, T + 1}, {R - 4, T + 1}, {R - 2, T + 3}, {R - 2, B - 1}});
            p.setPen(Qt::NoPen);
            p.setBrush(ToQColor(FBackgroundColor));
            p.drawPolygon(tab);
        }
        p.restore();
        // Drawn after the filled tab, so that the light and black edges lie on top of it.
        if (FDrawingStyle == dsStandardTab) {
            Line(C, clBtnHighlight,
                 {{L0, B - 2}, {L0 + 8, B - 2}, {L0 + 9, B - 3}, {L0 + 9, T + 3}, {L0 + 11, T + 1}, {R - 1, T + 1}});
            Line(C, clBlack,
                 {{L0, B - 1},
                  {L0 + 9, B - 1},
                  {L0 + 10, B - 2},
                  {L0 + 10, T + 4},
                  {L0 + 11, T + 3},
                  {L0 + 12, T + 2},
                  {R - 2, T + 2},
                  {R - 1, T + 3},
                  {R - 1, B - 1}});
        }
        caption = Rect(L0 + 1, T + 1, R - 2, B - 2);
        // Tabs shift their caption as soon as they are hot, pressed or not.
        if (hot)
            caption.translate(1, 1);
        break;
    }
    }

    const QString& name = folder->DisplayName();
    if (folder->Enabled() || IsDesigning()) {
        CentredText(C, caption, name, FFont->Color());
        return;
    }
    // Embossed: a light copy below right of the shadowed one.
    CentredText(C, caption.translated(1, 1), name, clHighlightText);
    // Drawn second so that it stays on top where the two copies overlap.
    CentredText(C, caption.translated(-1, 0), name, clBtnShadow);
}

// Converts an image on first use and keeps it in FIcons. A missing list or an index out of range
// gives a null image, which callers must test for. The reference points into the cache and is
// meant to be used at once, as a later call may refill it.
const QImage& TKaCustomNavBar::Icon(int Index)
{
    static const QImage none;
    if (!FImages || Index < 0 || Index >= FImages->Count())
        return none;
    // Only a change in the number of images empties the cache here; while the count stays the
    // same, converted icons are reused.
    if (FIcons.size() != static_cast<size_t>(FImages->Count()))
        FIcons.assign(static_cast<size_t>(FImages->Count()), QImage());
    QImage& icon = FIcons[static_cast<size_t>(Index)];
    if (icon.isNull()) {
        TBitmap bitmap;
        bitmap.SetImage(FImages->Image(Index));
        bitmap.SetTransparent(true);  // the bottom-left pixel's colour
        icon = bitmap.ImageToDraw();
    }
    return icon;
}

// Needs an active folder with an item collection, which Paint checks through ActiveListsItems.
// Positions and text come from the layout, icon indexes from the collection, and the loop is
// bounded by both.
void TKaCustomNavBar::DrawItems(TCanvas& C, const TKaNavBarLayout& L)
{
    const TKaNavBtnItems& items = *Active()->ItemCollection();
    const bool small = Active()->IconSize() == isSmall;
    const int w = L.Client.width();
    // A hot item gets a raised edge, or a sunken one while pressed. Otherwise a small icon is
    // edged in the background colour and a large one has no edge.
    const auto frame = [&](const QRect& R, bool Hot) {
        if (Hot)
            DrawBevelRect(C, R, FPressed ? clBlack : clWhite, FPressed ? clWhite : clBlack);
        else if (small)
            DrawBevelRect(C, R, FBackgroundColor, FBackgroundColor);
    };
    for (int i = L.TopItem; i < static_cast<int>(L.Items.size()) && i < items.Count(); ++i) {
        const TKaNavItemLayout& shown = L.Items[static_cast<size_t>(i)];
        if (!shown.Shown)
            break;
        const TKaNavBtnItem* item = items.Items(i);
        const bool hot = i == FHotItem;
        if (FShowButtons) {
            QRect box;
            if (small) {
                // Not the layout's own rectangle, which is 3 pixels wider for hit tests; drawing
                // into that would stretch the icon.
                box = QRect(8, shown.IconRect.y(), 16, 16);
                frame(box.adjusted(-1, -1, 0, 0), hot);
                if (const QImage& icon = Icon(item->IconIndex()); !icon.isNull())
                    C.Painter().drawImage(box, icon);
            } else {
                // The layout adds these 4 pixels only when ShowButtons is set, the same condition
                // that leads here. A 32 x 32 image gives an IconRect of 34 x 38 and a box of 34 x
                // 34.
                box =
                    QRect(shown.IconRect.x(), shown.IconRect.y(), shown.IconRect.width(), shown.IconRect.height() - 4);
                frame(box, hot);
                if (const QImage& icon = Icon(item->IconIndex()); !icon.isNull())
                    C.Painter().drawImage(box.x() + 2, box.y() + 2, icon);
            }
        }
        const TKaFont& font = i == FSelectedItem ? *FSelectedItemFont : *FItemFont;
        C.SetFont(font);
        C.Brush().SetStyle(bsClear);
        // The area ran out between icon and label, or the caption has no place; the icon above is
        // already drawn.
        if (shown.LabelRect.width() <= 0)
            continue;
        if (small) {
            C.TextOut(shown.LabelRect.x(), shown.LabelRect.y(), shown.DisplayName);
            continue;
        }
        // One fixed step for all lines, whatever letters they hold. It has to agree with the
        // LineHeight used for the layout, or the text would drift out of LabelRect.
        const int lineHeight = C.TextHeight(QStringLiteral("Yy"));
        int y = shown.LabelRect.y();
        for (const QString& line : shown.Lines) {
            C.TextOut((w - C.TextWidth(line)) / 2, y, line);
            y += lineHeight;
        }
    }
}

void TKaCustomNavBar::DrawInsertionLine(TCanvas& C, const TKaNavBarLayout& L)
{
    const bool internal = FDragItem >= 0;
    // A drag from outside shows the line only if the folder accepts it and no item is hot.
    const bool external = FExternalDrag && FAcceptFolder && FHotItem < 0;
    // A negative FDropY means there is no drop position, matching the default in TKaNavDrop.
    if (!(internal || external) || FDropY < 0)
        return;
    const int w = L.Client.width();
    const int y = FDropY;
    Line(C, clBlack, {{5, y}, {w - 5, y}});
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBlack);
    // Arrowheads pointing inwards over the line's ends: at a width of 120 the line runs from 5 to
    // 115 and the tips sit at 7 and 113.
    C.Polygon(QPolygon({{3, y + 4}, {7, y}, {3, y - 4}}));
    C.Polygon(QPolygon({{w - 3, y + 4}, {w - 7, y}, {w - 3, y - 4}}));
}
