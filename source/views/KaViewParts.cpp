#include "KaViewParts.h"

#include "Dialogs.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QToolButton>
#include <QWidget>

void TKaViewAttributes::Invalidate()
{
    if (FOwner)
        FOwner->update();
}

QString TKaFitCache::Fit(TCanvas& Canvas, const QString& Text, int Limit, int Room)
{
    const TFontData& font = Canvas.Font().Data();
    const int ppi = Canvas.PixelsPerInch();
    if (font != FFont || ppi != FPixelsPerInch || FFitted.size() > 4096) {
        FFitted.clear();
        FFont = font;
        FPixelsPerInch = ppi;
    }
    const QPair<QString, QPair<int, int>> key(Text, {Limit, Room});
    const auto found = FFitted.constFind(key);
    if (found != FFitted.constEnd())
        return *found;
    const int width = Canvas.TextWidth(Text);
    if (width <= Limit)
        return *FFitted.insert(key, Text);
    // Shortening measures the whole text first, known already.
    const auto measure = [&](const QString& S) {
        if (S.size() == Text.size() && S == Text)
            return width;
        return Canvas.TextWidth(S);
    };
    return *FFitted.insert(key, GetDisplayString(measure, Text, 1, Room));
}

QWidget* MakeUpDown(QWidget* Parent, std::function<void(int Step)> OnStep)
{
    auto* upDown = new QWidget(Parent);
    upDown->setObjectName(QStringLiteral("UpDown"));
    const auto add = [&](const char* Name, Qt::ArrowType Arrow, int Step) {
        auto* button = new QToolButton(upDown);
        button->setObjectName(QString::fromLatin1(Name));
        button->setArrowType(Arrow);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, upDown, [Parent, OnStep, Step] {
            try {
                OnStep(Step);
            } catch (const Exception& e) {
                KaServices().Dialogs().Error(e.Message(), {}, Parent);
            }
        });
    };
    add("UpDownPrevious", Qt::LeftArrow, -1);
    add("UpDownNext", Qt::RightArrow, 1);
    upDown->hide();
    return upDown;
}

void PlaceUpDown(QWidget* UpDown, const QRect& Rec)
{
    UpDown->setGeometry(Rec);
    const auto buttons = UpDown->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int half = Rec.width() / 2;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(i * half, 0, i == 0 ? half : Rec.width() - half, Rec.height());
    UpDown->show();
}
