// The contact grid's rendering: collect what each card shows (only for the
// contacts the page reaches), measure the fonts, lay out
// (LayoutContactGrid, a pure function), then draw from that layout only:
// background, cards, bars, dashed bars while dragging, border.

#include "KaCanvasUtils.h"
#include "KaConst.h"
#include "KaContactGrid.h"
#include "KaMisc.h"

#include <algorithm>

namespace {

// The defaults are the screen palette. RenderToCanvas replaces three of them on screen
// (background, bar, name band) from the grid's own settings and sets the whole palette for a
// printout, so a new colour needs a print value there too.
struct TKaCGPaintColors {
    TColor Background = clWindow;
    TColor CardLine = cl3DDkShadow;
    TColor Bar = clSilver;
    TColor DashedBar = clBlack;
    TColor NameBand = clSilver;
    TColor Shadow = clBtnShadow;
    TColor Highlight = clBtnHighlight;
    TColor DarkShadow = cl3DDkShadow;
    TColor Face = clBtnFace;
};

QString FieldLabel(const TKaContact* Contact, TKaCGField Field)
{
    // E-mail is the one labelled field without a phone number behind it. The other fields passed
    // here must be phones: the subtraction turns cgPhone1 into phone 1, cgPhone1 + 1 into phone 2,
    // and so on.
    if (Field == cgEMail)
        return QStringLiteral("E-Mail");
    return PhoneLabel(Contact->PhoneType(Field - cgPhone1 + 1));
}

// Records only which parts have text, not the text itself, so the layout needs no contact. A null,
// deleted or nameless contact returns the untouched default content, even if it has a company or
// phones.
TKaCGCardContent ContentOf(const TKaContact* Contact)
{
    TKaCGCardContent content;
    if (!Contact || Contact->Deleted() || GetDisplayName(Contact).isEmpty())
        return content;
    content.HasName = true;
    for (int f = 0; f < KaCGFieldCount; ++f)
        content.Lines[f] = !ContactFieldText(Contact, static_cast<TKaCGField>(f)).isEmpty();
    return content;
}

// The counter-clockwise angle of text drawn under a rotation, in tenths of
// a degree.
int TextEscapement(TKaRotationAngle Rotation)
{
    // Layout rotations turn clockwise while fonts count counter-clockwise, so each angle is taken
    // from 360 degrees: ra90 becomes 270 degrees, written 2700.
    switch (Rotation) {
    case ra90: return 2700;
    case ra180: return 1800;
    case ra270: return 900;
    default: return 0;
    }
}

}  // namespace

QString ContactCityStateZip(const TKaContact* Contact)
{
    // Separators only between parts that are there: "Beirut", "Lille 59000".
    QString text = Contact->City();
    // State and Zip get a space between them only when both exist. "Austin", "TX", "78701" gives
    // "Austin, TX 78701"; with no state the tail is just "78701", and with no city the comma goes
    // as well.
    const QString tail = Contact->State().isEmpty() || Contact->Zip().isEmpty()
                             ? Contact->State() + Contact->Zip()
                             : Contact->State() + QLatin1Char(' ') + Contact->Zip();
    if (!text.isEmpty() && !tail.isEmpty())
        text += QStringLiteral(", ");
    return text + tail;
}

QString ContactCityStateZipForEdit(const TKaContact* Contact)
{
    // Every separator stays, whatever is empty, so the places of the three parts remain visible
    // while editing. The result is therefore never empty: three blank parts still give a comma and
    // two spaces. Use ContactCityStateZip to test whether there is anything to show.
    return Contact->City() + QStringLiteral(", ") + Contact->State() + QLatin1Char(' ') + Contact->Zip();
}

QString ContactFieldText(const TKaContact* Contact, TKaCGField Field)
{
    switch (Field) {
    case cgCompany: return Contact->Company();
    case cgAddress: return Contact->Address();
    case cgCSZ: return ContactCityStateZip(Contact);
    case cgEMail: return Contact->EMail();
    default: return Contact->Phone(Field - cgPhone1 + 1);
    }
}

TKaContactGridLayout TKaContactGrid::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine,
                                               bool PrintMode)
{
    // Collect: the list is put in order once, then read card by card only as
    // far as the page reaches.
    TKaContacts* contacts = IsDesigning() ? nullptr : Contacts();
    // Sorting must come before anything reads by index, because the layout keeps card indexes and
    // RenderToCanvas later looks the contacts up by those same indexes.
    if (contacts && !contacts->IsSorted())
        contacts->Sort();

    TKaCGLayoutInput input;
    input.Viewport = QRect(QPoint(ViewportLeft(Rotation, Area), ViewportTop(Rotation, Area)),
                           QSize(ViewportWidth(Rotation, Area), ViewportHeight(Rotation, Area)));
    input.ColumnWidth = FColumnWidth;
    input.BarWidth = FBarWidth;
    input.PrintNumColumns = FPrintNumColumns;
    input.PrintMode = PrintMode;
    // A FirstLine of -1 means "from the current top card", 0 and up names the first card itself,
    // and anything below -1 draws no cards.
    input.DrawCards = contacts && FirstLine >= -1;
    input.Start = FirstLine == -1 ? FTopIndex : FirstLine;
    input.Count = contacts ? contacts->Count() : 0;
    if (contacts)
        input.CardAt = [contacts](int Index) { return ContentOf(contacts->ItemOrNull(Index)); };
    input.Resizing = FResizing && !PrintMode;
    input.NewColumnWidth = FNewColumnWidth;
    input.DragLimit = ClientArea().width();

    // Measure
    {
        // Heights and widths are measured with the same two fonts that RenderToCanvas draws with;
        // changing a font in one place only would make text and layout disagree. The saver keeps
        // these font changes from reaching the caller's canvas state.
        TCanvasSaver saved(Canvas);
        Canvas.SetFont(*FHeadAttributes->Font());
        input.HeadHeight = Canvas.TextHeight(QStringLiteral("Yy"));
        Canvas.SetFont(*FFont);
        input.LineHeight = Canvas.TextHeight(QStringLiteral("Yy"));
        int label = Canvas.TextWidth(QStringLiteral("E-Mail"));
        // The value column starts after the widest label, so all phone types from 0 to 7 are
        // measured, whether or not a contact uses them. The spaces after the colon add the gap
        // before the value.
        for (int n = 0; n <= 7; ++n)
            label = std::max(label, Canvas.TextWidth(PhoneLabel(n) + QStringLiteral(":       ")));
        input.LabelWidth = label;
    }
    return LayoutContactGrid(input);
}

void TKaContactGrid::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double, TDateTime,
                                    int FirstLine, int, TKaGranularity, bool PrintMode)
{
    if (!Canvas)
        return;
    TKaContacts* contacts = IsDesigning() ? nullptr : Contacts();
    // When the list has shrunk below the top card, step back by about one column, using the count
    // from the last screen paint. With 10 contacts, 4 in the first column and a top index of 12,
    // the new top is 6. The inner limit of 1 keeps the last card in view when that count is 0; the
    // outer limit covers an empty list. This must precede LayoutFor, which reads FTopIndex.
    if (!PrintMode && FirstLine == -1 && contacts && FTopIndex >= contacts->Count())
        FTopIndex = std::max(0, contacts->Count() - std::max(1, FFirstColumnCount));
    const TKaContactGridLayout layout = LayoutFor(*Canvas, Area, Rotation, FirstLine, PrintMode);

    TKaCGPaintColors colors;
    if (PrintMode) {
        colors.Background = clWhite;
        colors.CardLine = colors.Bar = colors.DashedBar = clBlack;
        colors.Shadow = colors.Highlight = colors.DarkShadow = colors.Face = clBlack;
        colors.NameBand = clSilver;
    } else {
        colors.Background = FColor;
        colors.Bar = FBarColor;
        colors.NameBand = FHeadAttributes->Color();
    }

    {
        TCanvasSaver saved(*Canvas);
        TCanvas* c = Canvas;
        c->Pen().SetStyle(psSolid);
        c->Pen().SetWidth(1);
        c->Brush().SetStyle(bsSolid);
        c->IntersectClipRect(Area);
        c->Brush().SetColor(colors.Background);
        c->FillRect(Area);

        // Cards, one font at a time: the name bands first, then the lines.
        // Each text is cut to its card, as if the card were composed apart
        // and copied; the font carries the rotation's escapement.
        const auto contactOf = [&](const TKaCGCard& Card) -> const TKaContact* {
            return contacts ? contacts->ItemOrNull(Card.Index) : nullptr;
        };
        // The rotation is set on a copy, so the grid's own fonts keep their orientation for
        // measuring and for the next paint.
        const auto useFont = [&](const TFont& Font) {
            TFont turned;
            turned.Assign(Font);
            turned.SetOrientation(TextEscapement(Rotation));
            c->SetFont(turned);
        };
        // X and Y are unrotated layout coordinates. Position and clipping rectangle are turned
        // here, while the letters are turned by the font, so useFont has to run before the first
        // call.
        const auto text = [&](const TKaCGCard& Card, int X, int Y, const QString& Text) {
            const QPoint p = RotatePoint(Rotation, Area, QPoint(X, Y));
            c->TextRect(RotateRect(Rotation, Area, Card.Card), p.x(), p.y(), Text);
        };
        useFont(*FHeadAttributes->Font());
        c->Pen().SetColor(colors.CardLine);
        for (const TKaCGCard& card : layout.Cards) {
            const TKaContact* contact = contactOf(card);
            if (!contact)
                continue;
            // The previous card left the brush clear for its text, so it is made solid again for
            // each band.
            c->Brush().SetStyle(bsSolid);
            c->Brush().SetColor(colors.NameBand);
            if (FHeadAttributes->Bordered())
                RotRectangle(c, Rotation, Area, card.Name);
            else
                RotFillRect(c, Rotation, Area, card.Name);
            c->Brush().SetStyle(bsClear);
            text(card, card.Name.left() + 2, card.Name.top() + 1,
                 GetDisplayString(*c, GetDisplayName(contact), 2, RectWidth(card.Name) - 5));
        }
        useFont(*FFont);
        c->Brush().SetStyle(bsClear);
        for (const TKaCGCard& card : layout.Cards) {
            const TKaContact* contact = contactOf(card);
            if (!contact)
                continue;
            for (int f = 0; f < KaCGFieldCount; ++f) {
                if (!card.Has[f])
                    continue;
                const auto field = static_cast<TKaCGField>(f);
                const QRect& line = card.Lines[f];
                const QString value = ContactFieldText(contact, field);
                if (FieldHasLabel(field)) {
                    // The room is what remains right of the value's start, less a margin of 10.
                    // With a card width of 200 and values starting 70 into the line, 120 is left,
                    // ending at 190.
                    const int room = layout.CardWidth - (card.Values[f].left() - line.left()) - 10;
                    text(card, line.left() + 5, line.top() + 2, FieldLabel(contact, field) + QStringLiteral(": "));
                    text(card, card.Values[f].left(), line.top() + 2, GetDisplayString(*c, value, 1, room));
                } else {
                    const int room = field == cgAddress ? RectWidth(line) - 5 : layout.CardWidth - 10;
                    text(card, line.left() + 5, line.top() + 2, GetDisplayString(*c, value, 1, room));
                }
            }
        }
        c->Brush().SetStyle(bsSolid);
        // Only a focused grid on screen shows the active contact. A null active contact skips the
        // loop, so it cannot match a card whose contact is gone.
        if (TKaContact* active = PrintMode || !hasFocus() ? nullptr : ActiveContact())
            for (const TKaCGCard& card : layout.Cards)
                if (contactOf(card) == active)
                    RotDrawFocusRect(c, Rotation, Area,
                                     Rect(card.Card.left(), card.Card.top() - 3, RectRight(card.Card) + 5,
                                          RectBottom(card.Card) - 2));
        if (!PrintMode && FEditor && !FEditFocusRect.isNull())
            c->DrawFocusRect(FEditFocusRect);

        // Bars
        const auto drawBars = [&](const std::vector<TKaCGBar>& Bars) {
            // A bar is drawn as FBarWidth adjacent one-pixel lines: width 3 at X 100 fills 100,
            // 101 and 102.
            for (const TKaCGBar& bar : Bars)
                for (int k = 0; k < FBarWidth; ++k) {
                    RotMoveTo(c, Rotation, Area, bar.X + k, layout.BarTop);
                    RotLineTo(c, Rotation, Area, bar.X + k, layout.BarBottom);
                }
        };
        c->Pen().SetColor(colors.Bar);
        c->Pen().SetStyle(psSolid);
        drawBars(layout.Bars);
        // Drawn after the normal bars so the dashes lie on top; the pen then returns to solid for
        // whatever is drawn next.
        if (!layout.DragBars.empty()) {
            c->Pen().SetColor(colors.DashedBar);
            c->Pen().SetStyle(psDash);
            drawBars(layout.DragBars);
            c->Pen().SetStyle(psSolid);
        }

        // Border, unrotated
        const QRect outer = Rect(Area.left(), Area.top(), RectRight(Area) - 1, RectBottom(Area) - 1);
        const QRect inner = Rect(Area.left() + 1, Area.top() + 1, RectRight(Area) - 2, RectBottom(Area) - 2);
        DrawBevelRect(*c, outer, colors.Shadow, colors.Highlight);
        if (FDrawingStyle == dsFlat)
            DrawBevelRect(*c, inner, colors.Highlight, colors.Shadow);
        else
            DrawBevelRect(*c, inner, colors.DarkShadow, colors.Face);
    }

    SetLastPrintLine(layout.LastPrintLine);
    // A printout keeps its layout to itself: the screen's stays for hits.
    if (PrintMode)
        return;
    // Stored only now that the drawing is done; FFirstColumnCount also feeds the top-card
    // correction at the next paint.
    FScreenLayout = layout;
    FVisibleCount = layout.VisibleCount;
    FRemainingCount = layout.RemainingCount;
    FFirstColumnCount = layout.FirstColumnCount;
    UpdateScrollBar();
}
