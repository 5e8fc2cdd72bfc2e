// Dovetale's about box: name and notice on each activation, the links that
// open through the shell (and the message when nothing opens them), and
// the underline that follows the mouse.
#include "ExKaAbout.h"

#include "DateTime.h"
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "Services.h"
#include "Shell.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using kamitra::test::WhenShown;

namespace {

// Records what the box asks the desktop to open.
class TRecordingShell : public TShellService {
public:
    // Logs the address before answering, so an attempt that fails is recorded as well.
    bool OpenDocument(const QString& PathOrUrl) override
    {
        Opened << PathOrUrl;
        return Succeeds;
    }
    // Refuses without logging, so a box that started a program instead of opening its link would
    // leave Opened empty and fail the tests.
    bool StartProgram(const QString&, const QStringList&, const QString&, qint64*) override { return false; }

    QStringList Opened;
    // Set to false to play a desktop where nothing opens the link.
    bool Succeeds = true;
};

// Gives each test a recording shell, scripted message boxes and a clock fixed in 2026. The tests
// build their own box with that clock, bring it up with Show() or Execute(), send mouse and key
// events, and read the outcome from the box, ShellDouble.Opened and Boxes.Asked().
class AboutBox : public ::testing::Test {
protected:
    void Show(TfrmAbout& Box)
    {
        kamitra::test::Activate(Box);
        // Waits until the window is really on screen, as later checks need its final layout and
        // mouse events. A failure here ends only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    }
    // The order matters: tests pair these links by index with their introductions and with the
    // expected addresses.
    std::vector<QLabel*> Links(const TfrmAbout& Box) const
    {
        return {Box.WebSiteLink, Box.UpdateCenterLink, Box.LiveSupportLink, Box.NewsServerLink, Box.NewsgroupLink};
    }

    TFixedClock Clock{EncodeDate(2026, 12, 16) + EncodeTime(9, 30, 0, 0)};
    TRecordingShell ShellDouble;
    // Declared after the double it refers to, so the scope ends first; the same holds for BoxScope
    // and Boxes.
    TScopedService<TShellService> ShellScope{ShellDouble};
    TScriptedDialogService Boxes;
    TScopedService<TDialogService> BoxScope{Boxes};
};

TEST_F(AboutBox, ShowsTheNameAndTheYearsUpToToday)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Kamitra"));
    EXPECT_EQ(box.ProgramName->text(), QStringLiteral("Kamitra v1.03"));
    EXPECT_TRUE(box.ProgramName->font().bold());
    // The closing year comes from the clock passed to the box, so the result does not depend on
    // the day the test runs.
    EXPECT_TRUE(box.Copyright->text().contains(QStringLiteral("2002-2026"))) << box.Copyright->text().toStdString();
    EXPECT_FALSE(box.Comments->text().isEmpty());
}

TEST_F(AboutBox, ALaterYearShowsWhenTheBoxIsActivatedAgain)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    box.hide();
    Clock.Set(EncodeDate(2031, 1, 2));
    // Emptied so that the name can only come back if showing the box again writes it anew.
    box.ProgramName->clear();
    Show(box);
    EXPECT_TRUE(box.Copyright->text().contains(QStringLiteral("2002-2031"))) << box.Copyright->text().toStdString();
    EXPECT_FALSE(box.Copyright->text().contains(QStringLiteral("2026")));
    EXPECT_EQ(box.ProgramName->text(), QStringLiteral("Kamitra v1.03"));
}

TEST_F(AboutBox, IsAFixedBoxInTheMiddleOfTheScreen)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    const QRect area = box.screen()->availableGeometry();
    const QPoint offset = box.frameGeometry().center() - area.center();
    // One pixel of slack for rounding, as the centre of an even-sized rectangle falls between two
    // pixels.
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
    // Looked up by object name, so renaming the panel breaks this test even where the code still
    // compiles.
    auto* panel = box.findChild<QFrame*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    EXPECT_TRUE(panel->isAncestorOf(box.ProgramIcon));
}

TEST_F(AboutBox, LinksLookLikeLinksAndTheirIntroductionsDoNot)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    const QColor highlight = box.palette().color(QPalette::Highlight);
    // Listed in the same order as Links(), since the loop pairs the two by index.
    const QLabel* intros[] = {box.lblWebSite, box.lblUpdateCenter, box.lblLiveSupport, box.lblNewsServer,
                              box.lblNewsgroup};
    const std::vector<QLabel*> links = Links(box);
    for (size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]->objectName().toStdString());
        EXPECT_EQ(links[i]->palette().color(QPalette::WindowText), highlight);
        EXPECT_EQ(links[i]->cursor().shape(), Qt::PointingHandCursor);
        // No underline at rest; it appears only under the mouse.
        EXPECT_FALSE(links[i]->font().underline());
        EXPECT_FALSE(intros[i]->text().isEmpty());
        EXPECT_NE(intros[i]->palette().color(QPalette::WindowText), highlight);
        EXPECT_NE(intros[i]->cursor().shape(), Qt::PointingHandCursor);
        // Each link sits on the row of its introduction.
        EXPECT_EQ(links[i]->geometry().center().y(), intros[i]->geometry().center().y());
        // Together with the equal centres above, this puts the link to the right of its
        // introduction on one line.
        EXPECT_GT(links[i]->x(), intros[i]->geometry().right());
    }
    EXPECT_EQ(box.UpdateCenterLink->text(), QStringLiteral("Free Update Center"));
}

TEST_F(AboutBox, ClickingALinkOpensItsAddress)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    for (QLabel* link : Links(box))
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    const QStringList want = {
        QStringLiteral("https://kamitra.example/"),
        QStringLiteral("https://kamitra.example/updates"),
        QStringLiteral("https://kamitra.example/support"),
        QStringLiteral("news://news.kamitra.example"),
        QStringLiteral("news://news.kamitra.example/kamitra.support"),
    };
    // Comparing whole lists checks the number and order of the calls too, so a click that opened
    // two addresses would fail.
    EXPECT_EQ(ShellDouble.Opened, want);
    EXPECT_TRUE(Boxes.Asked().empty());
    // The plain labels open nothing.
    QTest::mouseClick(box.lblWebSite, Qt::LeftButton);
    QTest::mouseClick(box.Copyright, Qt::LeftButton);
    // Still the five from the links, so the two clicks on plain labels added nothing.
    EXPECT_EQ(ShellDouble.Opened.size(), 5);
}

TEST_F(AboutBox, SaysSoWhenNoBrowserOpensTheLink)
{
    ShellDouble.Succeeds = false;
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    QTest::mouseClick(box.NewsgroupLink, Qt::LeftButton);
    ASSERT_EQ(Boxes.Asked().size(), 1u);
    EXPECT_EQ(Boxes.Asked()[0].Text,
              QStringLiteral("Unable to start web browser. Make sure you have it properly setup on your system."));
    // The address was tried once before the message came up, and not tried again.
    EXPECT_EQ(ShellDouble.Opened, QStringList{QStringLiteral("news://news.kamitra.example/kamitra.support")});
    EXPECT_TRUE(box.isVisible());
}

TEST_F(AboutBox, HoveringUnderlinesALinkAndTheBackgroundClearsThemAll)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    // Collects the names of the underlined links, so one comparison shows both that the right link
    // is underlined and that the others are not.
    const auto underlined = [&box, this] {
        QStringList names;
        for (QLabel* link : Links(box))
            if (link->font().underline())
                names << link->objectName();
        return names;
    };
    QTest::mouseMove(box.UpdateCenterLink, box.UpdateCenterLink->rect().center());
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("UpdateCenterLink")});

    // A gap between the rows is the box's own background.
    const QPoint gap((box.lblWebSite->geometry().left() + 1), box.Panel1->geometry().bottom() + 4);
    // Makes sure no child covers the point; otherwise the move would not be over the box's own
    // background.
    ASSERT_EQ(box.childAt(gap), nullptr);
    QTest::mouseMove(&box, gap);
    EXPECT_TRUE(underlined().isEmpty());

    // Moves on a link that the pointer never left keep it underlined.
    QTest::mouseMove(box.NewsServerLink, box.NewsServerLink->rect().center());
    // One pixel to the right, still inside the link, so this is a second move with no leaving in
    // between.
    QTest::mouseMove(box.NewsServerLink, box.NewsServerLink->rect().center() + QPoint(1, 0));
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("NewsServerLink")});
    QTest::mouseMove(&box, gap);
    EXPECT_TRUE(underlined().isEmpty());
}

TEST_F(AboutBox, OkClosesTheModalBox)
{
    TfrmAbout box(nullptr, &Clock);
    // Proves that the callback ran, so the test cannot pass with a box that closed without ever
    // showing.
    bool shown = false;
    box.OnFormShow = [&shown](QWidget* Form) {
        shown = true;
        WhenShown([Form] {
            auto* ok = Form->findChild<QPushButton*>(QStringLiteral("OKButton"));
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isDefault());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    };
    // Returns only when the box closes, which here takes the click on OK sent by the callback.
    box.Execute();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBox, EscapeClosesTheModalBox)
{
    TfrmAbout box(nullptr, &Clock);
    box.OnFormShow = [](QWidget* Form) { WhenShown([Form] { QTest::keyClick(Form, Qt::Key_Escape); }); };
    box.Execute();
    EXPECT_FALSE(box.isVisible());
}

// Gives the picture a suite name of its own, so a test filter can run it or leave it out, while
// the setup stays that of AboutBox.
class AboutDocs : public AboutBox {};

TEST_F(AboutDocs, Picture)
{
    TfrmAbout box(nullptr, &Clock);
    Show(box);
    // Hovers over one link first, so that the picture shows its underline.
    QTest::mouseMove(box.UpdateCenterLink, box.UpdateCenterLink->rect().center());
    const QImage shot = box.grab().toImage();
    ASSERT_TRUE(shot.save(kamitra::test::OutputDir() + QStringLiteral("/dovetale-about.png")));
    const kamitra::test::TShownTexts texts = kamitra::test::ShownTexts(box, shot);
    // Blank has to be empty, and the name has to be among the painted texts, so a picture that was
    // saved but lacks its texts still fails.
    EXPECT_EQ(texts.Blank, QStringList());
    EXPECT_FALSE(texts.Painted.filter(QStringLiteral("Kamitra ")).isEmpty()) << texts.Painted.join('|').toStdString();
}

}  // namespace
