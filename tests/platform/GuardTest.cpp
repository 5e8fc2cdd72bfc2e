/*
 * Checks that work run through Guarded or Guard turns an exception into an error box instead of
 * letting it escape. Each test that looks at boxes puts a scripted TDialogService in place for its
 * own scope and afterwards reads from Asked() what would have been shown. The cases go from a
 * direct call through the event loop's entry points to failures during an open box and on another
 * thread. The last test runs a separate program, since an exception that did escape would end the
 * process.
 */
#include "Guard.h"

#include "Dialogs.h"
#include "Exception.h"
#include "Services.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// Opens the text for a standard exception; what() follows on a line of its own if it isn't empty.
const QString InternalError = QStringLiteral("The operation could not be completed because of an internal error.");
// Used for thrown values that are no exceptions at all, such as an int, which carry no text to
// show.
const QString UnexpectedError = QStringLiteral("The operation could not be completed because of an unexpected error.");

// Every failure is shown once, in words: the library's own text as it is,
// anything else with a sentence saying the operation failed.
TEST(GuardTest, AFailureIsShownOnceInWords)
{
    // bad_alloc is a standard exception too but has its own sentence, so it must be caught before
    // the general case.
    const struct {
        const char* Name;
        std::function<void()> Fail;
        QString Shown;
    } cases[] = {
        {"library error", [] { throw Exception(QStringLiteral("Error posting data to the database.")); },
         QStringLiteral("Error posting data to the database.")},
        {"standard error", [] { throw std::runtime_error("disk I/O error"); },
         InternalError + QStringLiteral("\ndisk I/O error")},
        {"standard error without words", [] { throw std::runtime_error(""); }, InternalError},
        {"out of memory", [] { throw std::bad_alloc(); },
         QStringLiteral("There is not enough memory to complete the operation.")},
        {"anything else", [] { throw 42; }, UnexpectedError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh service for each case starts with an empty list, so the count below belongs to
        // this failure alone.
        TScriptedDialogService boxes;
        TScopedService<TDialogService> scope{boxes};
        // The failure is reported by the return value as well, so a caller can stop what it was
        // doing.
        EXPECT_FALSE(Guarded(c.Fail));
        // ASSERT, because the next lines index the first entry and must not run on an empty list.
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.Asked()[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Asked()[0].Buttons, TMsgDlgButtons::mbOK);
        EXPECT_EQ(boxes.Asked()[0].Text, c.Shown);
    }
}

TEST(GuardTest, WorkThatEndsShowsNoBox)
{
    TScriptedDialogService boxes;
    TScopedService<TDialogService> scope{boxes};
    int runs = 0;
    EXPECT_TRUE(Guarded([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(boxes.Asked().empty());
}

// A widget whose key and mouse handlers run their work guarded.
class TGuardedWidget : public QWidget {
public:
    // Set by the test before the event is sent; the handlers pass it on together with the widget
    // itself.
    std::function<void()> Work;

protected:
    void keyPressEvent(QKeyEvent*) override { Guarded(Work, this); }
    void mousePressEvent(QMouseEvent*) override { Guarded(Work, this); }
};

// Each way in from the event loop: the failure reaches the box once, and
// nothing escapes into the loop (the test would end if it did).
TEST(GuardTest, EveryEntryFromTheEventLoopReportsOnce)
{
    const auto failingPost = [] { throw Exception(QStringLiteral("Error posting data to the database.")); };
    const struct {
        const char* Name;
        std::function<void(QWidget& Host)> Enter;
    } entries[] = {
        {"button slot",
         [&](QWidget& host) {
             auto* button = new QPushButton(QStringLiteral("Post"), &host);
             // Guard wraps the work for later, while Guarded runs it at once. The clicked signal
             // carries a bool that this work doesn't take, so the wrapper must be usable without
             // it.
             QObject::connect(button, &QPushButton::clicked, &host, Guard(failingPost));
             button->show();
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"menu action",
         [&](QWidget& host) {
             auto* action = new QAction(QStringLiteral("Post"), &host);
             QObject::connect(action, &QAction::triggered, &host, Guard(failingPost));
             action->trigger();
         }},
        {"slot taking the signal's value",
         [&](QWidget& host) {
             auto* slider = new QSlider(&host);
             // The range comes before the connection because it moves the value from 0 to 1.
             // Connected earlier, that change would report a failure too and the count would be
             // two.
             slider->setRange(1, 7);
             QObject::connect(slider, &QSlider::valueChanged, &host, Guard([&](int) { failingPost(); }));
             slider->setValue(3);
         }},
        {"key press handler",
         [&](QWidget& host) {
             auto* widget = new TGuardedWidget;
             // The host owns the widget from here on and deletes it at the end of the pass.
             widget->setParent(&host);
             widget->Work = failingPost;
             widget->show();
             QTest::keyClick(widget, Qt::Key_Delete);
         }},
        {"mouse handler",
         [&](QWidget& host) {
             auto* widget = new TGuardedWidget;
             widget->setParent(&host);
             // The size makes sure the click at (5, 5) lands inside the widget.
             widget->resize(20, 20);
             widget->Work = failingPost;
             widget->show();
             QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
         }},
        {"timer",
         [&](QWidget& host) {
             bool fired = false;
             // The flag is set before the work throws, as nothing after the throw would run. The
             // wait below runs the event loop until the timer has fired.
             QTimer::singleShot(0, &host, Guard([&] {
                                    fired = true;
                                    failingPost();
                                }));
             EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }));
         }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.Name);
        // Declared before the scope and the host, the service is destroyed last, so it outlives
        // the time it is in use.
        TScriptedDialogService boxes;
        TScopedService<TDialogService> scope{boxes};
        QWidget host;
        host.resize(100, 100);
        host.show();
        entry.Enter(host);
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.Asked()[0].Text, "Error posting data to the database.");
    }
}

// A box that is asked while one is open: failures that come while a box is
// open wait for it, each text once, so boxes never stack without end.
class TReentrantBoxes : public TScriptedDialogService {
public:
    std::function<void()> WhileOpen;
    int Depth = 0;
    int DeepestDepth = 0;

    // WhileOpen runs before Depth goes down again, as if the box were still on the screen. A
    // failure in it that opened a box at once would re-enter here and raise DeepestDepth to 2.
    TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) override
    {
        ++Depth;
        DeepestDepth = std::max(DeepestDepth, Depth);
        const TModalResult result = TScriptedDialogService::Ask(Request, Parent);
        if (WhileOpen)
            WhileOpen();
        --Depth;
        return result;
    }
};

TEST(GuardTest, FailuresWhileABoxIsOpenWaitForItEachOnce)
{
    TReentrantBoxes boxes;
    TScopedService<TDialogService> scope{boxes};
    const auto fail = [](const char* Text) { return [Text] { throw Exception(QString::fromLatin1(Text)); }; };
    int opened = 0;
    boxes.WhileOpen = [&] {
        // A timer that keeps failing the same way, and another failure,
        // both while the first box is open.
        if (++opened == 1) {
            // The first repeats the text being shown and is dropped, the second waits, and the
            // third repeats the waiting one. So four failures give two boxes, and each call still
            // returns false.
            EXPECT_FALSE(Guarded(fail("Error: the reminder could not be posted.")));
            EXPECT_FALSE(Guarded(fail("Error: the table is locked.")));
            EXPECT_FALSE(Guarded(fail("Error: the table is locked.")));
        }
    };
    EXPECT_FALSE(Guarded(fail("Error: the reminder could not be posted.")));
    // The waiting box was opened after the first had closed, not on top of it, and before the
    // outer Guarded returned.
    EXPECT_EQ(boxes.DeepestDepth, 1);
    ASSERT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(boxes.Asked()[0].Text, "Error: the reminder could not be posted.");
    EXPECT_EQ(boxes.Asked()[1].Text, "Error: the table is locked.");

    // Once the boxes are closed, the same failure is shown again.
    boxes.WhileOpen = nullptr;
    // A text is held back only while it is shown or waiting, so a later failure isn't lost.
    EXPECT_FALSE(Guarded(fail("Error: the table is locked.")));
    EXPECT_EQ(boxes.Asked().size(), 3u);
}

TEST(GuardTest, AFailureOnAnotherThreadIsShownOnTheApplicationsThread)
{
    struct TThreadRecordingBoxes : TScriptedDialogService {
        QThread* ShownOn = nullptr;
        TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) override
        {
            ShownOn = QThread::currentThread();
            return TScriptedDialogService::Ask(Request, Parent);
        }
    } boxes;
    TScopedService<TDialogService> scope{boxes};
    // ReportError must hand the text over without waiting for the box. This thread is blocked in
    // join and runs no event loop, so a worker that waited would never end.
    std::thread worker([] { ReportError(QStringLiteral("Error: the read ahead failed.")); });
    worker.join();
    // Still empty after the worker's end: the box has to wait for the application's event loop,
    // which the next line runs.
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Asked().empty(); }));
    EXPECT_EQ(boxes.ShownOn, QCoreApplication::instance()->thread());
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, "Error: the read ahead failed.");
}

// The last resort: errors that escape event handlers under the programs'
// application are shown, and the program goes on to its normal end.
TEST(GuardedApplicationTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    QProcess child;
    child.start(QStringLiteral(KAMITRA_GUARDED_APP_CHILD), {});
    // The output is read only after the child has ended, so it is complete; the limit keeps a
    // hanging child from blocking the test run.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    // An exception that nobody caught would abort the child, which counts as a crash and not as a
    // normal exit.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Sent, the event counts as not handled and the caller goes on.
    EXPECT_EQ(lines.takeFirst(), "sent event handled: no");
    // The order in which the boxes came is not checked, so the lines are sorted before the
    // comparison.
    lines.sort();
    // Each box is one line here, with a bar where the box text in the first test has a line break.
    EXPECT_EQ(lines, (QStringList{"box: Error: the table is locked.",
                                  "box: " + InternalError + " | the timer's slot failed", "box: " + UnexpectedError}));
}

}  // namespace
