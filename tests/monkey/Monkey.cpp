#include "Monkey.h"

#include "KaEdPop.h"
#include "KaWavDlg.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kamitra::monkey {

namespace {

constexpr int DefaultEvents = 5000;
constexpr std::uint64_t DefaultSeed = 20261218;

// Seconds a single step may take before the run counts as hung: far above
// any step's real cost, even under the sanitizers.
int HangSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KAMITRA_MONKEY_HANG_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

// Keys beside the printable ones: moving, editing, leaving, confirming.
const Qt::Key SpecialKeys[] = {
    Qt::Key_Tab,    Qt::Key_Backtab,   Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Left,     Qt::Key_Right,
    Qt::Key_Up,     Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Delete,
    Qt::Key_Insert, Qt::Key_Backspace, Qt::Key_Space,  Qt::Key_Plus,  Qt::Key_Minus,  Qt::Key_F1,       Qt::Key_F2,
    Qt::Key_F3,     Qt::Key_F4,        Qt::Key_F5,     Qt::Key_F6,    Qt::Key_F7,     Qt::Key_F8,       Qt::Key_F9,
    Qt::Key_F10,    Qt::Key_F11,       Qt::Key_F12,    Qt::Key_Menu,
};

// What a keyboard or an input method hands over in one key event: single
// characters, and clusters typed as one (a base with its marks, an emoji
// sequence, a flag).
QStringList Units(const char* Spaced) { return QString::fromUtf8(Spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

const QStringList& Latin()
{
    static const QStringList units = Units(
        "a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "
        "0 1 2 3 4 5 6 7 8 9 ! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | } ~ é ß ø Ä");
    return units;
}

const QStringList& OtherScripts()
{
    static const QStringList units = Units(
        // Arabic letters, Arabic-Indic digits and punctuation; Hebrew
        "ا ب ت ث ج ح د ر س ش ع ف ق ك ل م ن ه و ي ٠ ١ ٢ ٣ ٩ ، ؟ ש ל ו ם "
        // Thai, its marks alone as a Thai keyboard types them, Thai digits
        "ก ข ค ง จ ส ห อ า ำ ิ ี ุ เ แ ่ ้ ๑ ๒ "
        // Devanagari with its virama; CJK ideographs, kana, hangul, full-width forms
        "न म स ् ते क्ष 日 本 語 中 文 漢 字 年 月 あ い ア イ 한 국 어 １ ２ ／ ： "
        // emoji: plain, with a skin tone, a family joined by ZWJ, a flag, with a variation selector
        "😀 🎉 👍🏽 👩‍👩‍👧 🇩🇪 ❤️ "
        // combining marks on a base and alone; joiners, direction marks, spaces
        "é ậ ̈ ́ \u200D \u200F \u200E \u00A0 \u3000");
    return units;
}

// What people type into a date or time box, right or wrong.
const QStringList& DateWords()
{
    static const QStringList words = Units(
        "banana today / 12/31/2026 2/30/2026 0/0/0 13/13/13 1/1/1 99999999999 -1 + 31 feb 12:00 13:75 24:00 "
        "12:00AM 11:45PM 7 ٢٠٢٦/١٢/١٥ ２０２６／１２／１５ 2026-12-18 18.12.2026 9999/99/99 ..");
    return words;
}

// The platform's own dialogs that reach files or printers: closed unseen,
// so a run never writes, reads or prints anything of the machine's.
bool ReachesOutside(QWidget* W)
{
    return qobject_cast<QFileDialog*>(W) || qobject_cast<QAbstractPrintDialog*>(W) ||
           qobject_cast<QPageSetupDialog*>(W) || qobject_cast<QPrintPreviewDialog*>(W);
}

// The sound finder browses the machine's volumes: its drive list and folder
// tree are held still, so a run reads no folder but the program's (a run
// that wandered into the device folder hung on a read).
void HoldStill(QWidget* W)
{
    if (auto* finder = qobject_cast<TFrmSoundDialog*>(W)) {
        finder->DriveComboBox1->setEnabled(false);
        finder->DirectoryListBox1->setEnabled(false);
    }
}

bool Shown(const QWidget* W) { return W->isVisible() && W->width() > 0 && W->height() > 0; }

bool IsDateOrTimeBox(QWidget* W)
{
    static const QRegularExpression named(QStringLiteral("date|time"), QRegularExpression::CaseInsensitiveOption);
    if (!W->isEnabled())
        return false;
    if (dynamic_cast<TKaEdPopup*>(W) || qobject_cast<QAbstractSpinBox*>(W))
        return true;
    return (qobject_cast<QComboBox*>(W) || qobject_cast<QLineEdit*>(W)) && named.match(W->objectName()).hasMatch();
}

// Where a key goes: a grab, an open drop-down or menu, else the focus in
// the form on top (or that form itself); null when no window is there.
QWidget* KeyReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        top = QApplication::activeWindow();
    if (!top)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == top->window() ? focus : top->window();
}

void Key(Qt::Key Code, const QString& Text, Qt::KeyboardModifiers Modifiers)
{
    // Found again for the release: the press may have moved the focus or
    // closed the form.
    if (QWidget* to = KeyReceiver())
        QTest::sendKeyEvent(QTest::Press, to, Code, Text, Modifiers);
    if (QWidget* to = KeyReceiver())
        QTest::sendKeyEvent(QTest::Release, to, Code, Text, Modifiers);
}

QString KeyText(Qt::Key Code, Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (Code) {
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(0x1b));
    case Qt::Key_Backspace: return QString(QChar(0x08));
    case Qt::Key_Delete: return QString(QChar(0x7f));
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    default: return {};
    }
}

// The key code a keyboard reports with Text: its Latin letter or digit, or
// none for other scripts.
Qt::Key CodeFor(const QString& Text)
{
    if (Text.size() == 1 && Text[0].unicode() < 0x80) {
        const QChar c = Text[0].toUpper();
        if (c.isLetterOrNumber() || c.isPunct() || c.isSymbol() || c == QLatin1Char(' '))
            return static_cast<Qt::Key>(c.unicode());
    }
    return Qt::Key_unknown;
}

void Type(const QString& Unit) { Key(CodeFor(Unit), Unit, Qt::NoModifier); }

// A press and a release where the user clicks, and for a double click the
// second press that Qt reports as one; nothing more goes to a widget the
// input closed.
void Click(QPointer<QWidget> W, QPoint At, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, bool Double)
{
    if (!W || !Shown(W))
        return;
    QTest::mousePress(W, Button, Modifiers, At);
    if (W)
        QTest::mouseRelease(W, Button, Modifiers, At);
    if (!Double || !W || !Shown(W))
        return;
    QTest::mouseDClick(W, Button, Modifiers, At);
    if (W)
        QTest::mouseRelease(W, Button, Modifiers, At);
}

// Warnings that random input makes by the thousand (an unaccepted mouse
// event, a key nobody wants) would drown the log: counted, not printed.
std::atomic<int> Muted{0};
QtMessageHandler PreviousHandler = nullptr;

void MuteWarnings(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtDebugMsg || Type == QtInfoMsg || Type == QtWarningMsg) {
        ++Muted;
        return;
    }
    if (PreviousHandler)
        PreviousHandler(Type, Context, Message);
    else
        std::fputs(qPrintable(qFormatLogMessage(Type, Context, Message) + QLatin1Char('\n')), stderr);
}

}  // namespace

void Say(const QString& Line)
{
    std::fputs(qPrintable(Line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

TMonkeyRun RunFromEnvironment(const QString& Window)
{
    TMonkeyRun run;
    run.Window = Window;
    bool ok = false;
    // A fixed seed unless asked otherwise, so that a test run gives the same
    // verdict twice; "random" explores.
    const QByteArray seed = qgetenv("KAMITRA_MONKEY_SEED");
    run.Seed = seed.isEmpty() ? DefaultSeed : seed.toULongLong(&ok);
    if (seed == "random" || (!seed.isEmpty() && !ok))
        run.Seed = (std::uint64_t(std::random_device()()) << 32) ^ std::random_device()();
    const int events = qEnvironmentVariableIntValue("KAMITRA_MONKEY_EVENTS", &ok);
    run.Events = ok && events > 0 ? events : DefaultEvents;
    return run;
}

QString ReplayCommand(const TMonkeyRun& Run)
{
    return QStringLiteral("KAMITRA_MONKEY_SEED=%1 KAMITRA_MONKEY_EVENTS=%2 %3 --gtest_filter=Monkey.%4")
        .arg(Run.Seed)
        .arg(Run.Events)
        .arg(QCoreApplication::applicationFilePath(), Run.Window);
}

TModalResult TRandomAnswers::Ask(const TMessageRequest& Request, QWidget*)
{
    ++FAsked;
    if (Request.Type == TMsgDlgType::mtError)
        ++FErrors;
    using R = TModalResult;
    switch (Request.Buttons) {
    case TMsgDlgButtons::mbOK: return R::mrOk;
    case TMsgDlgButtons::mbOKCancel: return FClosing ? R::mrCancel : (FRandom() % 2 ? R::mrOk : R::mrCancel);
    case TMsgDlgButtons::mbYesNo: return FClosing ? R::mrNo : (FRandom() % 2 ? R::mrYes : R::mrNo);
    case TMsgDlgButtons::mbYesNoCancel: {
        static const R answers[] = {R::mrYes, R::mrNo, R::mrCancel};
        return FClosing ? R::mrNo : answers[FRandom() % 3];
    }
    }
    return R::mrCancel;
}

TMonkey::TMonkey(TMonkeyRun Run) : FRun(std::move(Run)), FRandom(FRun.Seed)
{
    Say(QStringLiteral("monkey: %1 seed %2, %3 events").arg(FRun.Window).arg(FRun.Seed).arg(FRun.Events));
    Say(QStringLiteral("monkey: replay with: %1").arg(ReplayCommand(FRun)));
    // The input may close the last window; that must not end the loops.
    FQuitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    kamitra::test::SetEscapedErrorHandler([this](std::exception_ptr Error) {
        QString what = QStringLiteral("an error of no known type");
        try {
            std::rethrow_exception(Error);
        } catch (const std::exception& e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        Fail(QStringLiteral("an error reached the event loop: %1").arg(what));
    });
    Muted = 0;
    PreviousHandler = qInstallMessageHandler(MuteWarnings);
}

TMonkey::~TMonkey()
{
    {
        const std::lock_guard lock(FWatchLock);
        FWatchStop = true;
    }
    FWatchWake.notify_all();
    if (FWatchdog.joinable())
        FWatchdog.join();
    qInstallMessageHandler(PreviousHandler);
    kamitra::test::SetEscapedErrorHandler({});
    QApplication::setQuitOnLastWindowClosed(FQuitOnLastWindowClosed);
}

QString TMonkey::Summary() const
{
    QStringList seen(FSeen.begin(), FSeen.end());
    seen.sort();
    return QStringLiteral(
               "monkey: %1: %2 events, opened %3 times, %4 boxes (%5 errors), %6 sounds, %7 muted "
               "warnings; forms driven: %8")
        .arg(FRun.Window)
        .arg(FSent)
        .arg(FOpened)
        .arg(FAnswers.Asked())
        .arg(FAnswers.Errors())
        .arg(FSound.Played().size())
        .arg(Muted.load())
        .arg(seen.join(QStringLiteral(", ")));
}

void TMonkey::Start()
{
    if (!FWatchdog.joinable())
        FWatchdog = std::thread([this] { Watch(); });
}

void TMonkey::Watch()
{
    const auto limit = std::chrono::seconds(HangSeconds());
    std::unique_lock lock(FWatchLock);
    std::uint64_t seen = FHeartbeat.load();
    auto since = std::chrono::steady_clock::now();
    while (!FWatchStop) {
        FWatchWake.wait_for(lock, std::chrono::seconds(1));
        const std::uint64_t now = FHeartbeat.load();
        if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > limit) {
            Say(QStringLiteral("monkey: %1 hung: no input handled for %2 s after %3 events")
                    .arg(FRun.Window)
                    .arg(HangSeconds())
                    .arg(FSent));
            Say(QStringLiteral("monkey: replay with: %1").arg(ReplayCommand(FRun)));
            std::abort();
        }
    }
}

void TMonkey::Fail(const QString& What)
{
    FFailures << QStringLiteral("after %1 events: %2").arg(FSent).arg(What);
    Say(QStringLiteral("monkey: %1 failed %2").arg(FRun.Window, FFailures.back()));
    Say(QStringLiteral("monkey: replay with: %1").arg(ReplayCommand(FRun)));
}

void TMonkey::Schedule(void (TMonkey::*Step)())
{
    // A timer of its own for each step: a step that opens a modal loop is
    // still running while the next one fires inside that loop.
    QTimer::singleShot(0, &FTimers, [this, Step] { (this->*Step)(); });
}

void TMonkey::Drive(const std::function<void()>& Open)
{
    Start();
    int idle = 0;
    while (!Done()) {
        ++FOpened;
        FQueue.clear();
        FCloseRounds = 0;
        ScheduleStep();
        const int before = FSent;
        Open();
        // A form that closes again before any input reaches it would spin.
        if (FSent == before && ++idle == 100)
            Fail(QStringLiteral("the window under test does not stay open"));
        else if (FSent != before)
            idle = 0;
    }
}

void TMonkey::DriveWindow(QWidget& Window)
{
    Start();
    FWindow = &Window;
    QEventLoop loop;
    FLoop = &loop;
    while (!Done() && FWindow) {
        if (!FWindow->isVisible()) {
            ++FOpened;
            FWindow->show();
        }
        QApplication::setActiveWindow(FWindow);
        FQueue.clear();
        FCloseRounds = 0;
        ScheduleStep();
        loop.exec();
    }
    FLoop = nullptr;
    if (!FWindow)
        Fail(QStringLiteral("the window was deleted"));
}

void TMonkey::ScheduleStep()
{
    // One chain of steps: a form that closed and opens again finds the
    // next step already waiting.
    if (FStepPending)
        return;
    FStepPending = true;
    Schedule(&TMonkey::Step);
}

void TMonkey::Step()
{
    FStepPending = false;
    if (Done()) {
        CloseUp();
        return;
    }
    ++FHeartbeat;
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* target = popup ? popup : modal ? modal : FWindow.data();
    if (FWindow && !popup && !modal && !FWindow->isVisible()) {
        // The input closed the main window: open it again.
        FLoop->quit();
        return;
    }
    ScheduleStep();
    if (!target)
        return;  // between two runs of a dialog
    if (!popup && ReachesOutside(target)) {
        static_cast<QDialog*>(target)->reject();
        return;
    }
    if (!popup) {
        HoldStill(target);
        FSeen.insert(QString::fromLatin1(target->metaObject()->className()));
    }
    if (!popup && QApplication::activeWindow() != target->window())
        QApplication::setActiveWindow(target->window());
    // A form opened or closed since the plan: the rest of it may aim at a
    // window the user cannot reach under a modal one.
    if (target != FQueueTarget)
        FQueue.clear();
    if (FQueue.empty()) {
        FQueueTarget = target;
        Plan(target);
    }
    if (FQueue.empty())
        return;
    const TAction action = std::move(FQueue.front());
    FQueue.pop_front();
    ++FSent;
    // Last: it may run a modal loop in which the next steps go on.
    action();
}

void TMonkey::CloseUp()
{
    ++FHeartbeat;
    FAnswers.SetClosing(true);
    if (++FCloseRounds > 1000) {
        Fail(QStringLiteral("its windows would not close"));
        if (FLoop)
            FLoop->quit();
        return;
    }
    // Innermost first: each close ends one loop, and the next round runs in
    // the loop around it.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        Schedule(&TMonkey::CloseUp);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        Schedule(&TMonkey::CloseUp);
        return;
    }
    FAnswers.SetClosing(false);
    if (FLoop)
        FLoop->quit();
}

QWidget* TMonkey::AnyWidget(QWidget* Target, const std::function<bool(QWidget*)>& Fits)
{
    std::vector<QWidget*> found;
    if (Shown(Target) && Fits(Target))
        found.push_back(Target);
    for (QWidget* w : Target->findChildren<QWidget*>())
        if (w->isWindow() == false && Shown(w) && Fits(w))
            found.push_back(w);
    return found.empty() ? nullptr : found[static_cast<size_t>(Below(static_cast<int>(found.size())))];
}

void TMonkey::Plan(QWidget* Target)
{
    if (Target == QApplication::activePopupWidget()) {
        PlanPopup(Target);
        return;
    }
    const int roll = Below(100);
    if (roll < 25)
        PlanKey();
    else if (roll < 40)
        PlanText(8, false);
    else if (roll < 60)
        PlanDateBurst(Target);
    else if (roll < 85)
        PlanClick(Target);
    else if (roll < 95)
        PlanFocusChange(Target);
    else
        PlanWheel(Target);
}

void TMonkey::PlanKey()
{
    Qt::KeyboardModifiers modifiers;
    const int roll = Below(100);
    if (roll < 8)
        modifiers = Qt::ShiftModifier;
    else if (roll < 13)
        modifiers = Qt::ControlModifier;
    else if (roll < 16)
        modifiers = Qt::AltModifier;
    if (Chance(60)) {
        const Qt::Key code = SpecialKeys[Below(static_cast<int>(std::size(SpecialKeys)))];
        FQueue.push_back([code, modifiers] { Key(code, KeyText(code, modifiers), modifiers); });
    } else {
        const QString unit = Latin()[Below(static_cast<int>(Latin().size()))];
        const QString text = modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : unit;
        FQueue.push_back([unit, text, modifiers] { Key(CodeFor(unit), text, modifiers); });
    }
}

void TMonkey::PlanText(int MaxUnits, bool DateLike)
{
    QString text;
    if (DateLike && Chance(50)) {
        text = DateWords()[Below(static_cast<int>(DateWords().size()))];
        for (const QChar c : text)
            FQueue.push_back([c] { Type(QString(c)); });
        return;
    }
    const int units = 1 + Below(MaxUnits);
    for (int i = 0; i < units; ++i) {
        const QStringList& pool = Chance(DateLike ? 85 : 60) ? Latin() : OtherScripts();
        const QString unit = pool[Below(static_cast<int>(pool.size()))];
        FQueue.push_back([unit] { Type(unit); });
    }
}

void TMonkey::PlanClick(QWidget* Target)
{
    QWidget* w = AnyWidget(Target, [](QWidget*) { return true; });
    if (!w)
        return;
    const QPoint at(Below(w->width()), Below(w->height()));
    const int roll = Below(100);
    const Qt::MouseButton button = roll < 85 ? Qt::LeftButton : roll < 95 ? Qt::RightButton : Qt::MiddleButton;
    const Qt::KeyboardModifiers modifiers = Chance(5)   ? Qt::ShiftModifier
                                            : Chance(5) ? Qt::ControlModifier
                                                        : Qt::NoModifier;
    const bool twice = Chance(20);
    FQueue.push_back(
        [w = QPointer<QWidget>(w), at, button, modifiers, twice] { Click(w, at, button, modifiers, twice); });
}

void TMonkey::PlanFocusChange(QWidget* Target)
{
    const int roll = Below(100);
    if (roll < 50) {
        const Qt::Key code = Chance(70) ? Qt::Key_Tab : Qt::Key_Backtab;
        FQueue.push_back([code] { Key(code, KeyText(code, {}), {}); });
    } else if (roll < 90) {
        // A click that only takes the focus, as on an edit's border.
        QWidget* w =
            AnyWidget(Target, [](QWidget* W) { return W->isEnabled() && (W->focusPolicy() & Qt::ClickFocus); });
        if (w)
            FQueue.push_back([w = QPointer<QWidget>(w)] {
                if (w && Shown(w))
                    w->setFocus(Qt::MouseFocusReason);
            });
    } else {
        // The user turns to another program; the next step comes back.
        FQueue.push_back([] { QApplication::setActiveWindow(nullptr); });
    }
}

void TMonkey::PlanWheel(QWidget* Target)
{
    QWidget* w = AnyWidget(Target, [](QWidget*) { return true; });
    if (!w)
        return;
    const QPoint at(Below(w->width()), Below(w->height()));
    const int delta = (Chance(50) ? 120 : -120) * (1 + Below(3));
    FQueue.push_back([w = QPointer<QWidget>(w), at, delta] {
        if (!w || !Shown(w))
            return;
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    });
}

void TMonkey::PlanDateBurst(QWidget* Target)
{
    // The boxes where typing meets parsing and focus rules: into one by a
    // click, a text, then out again by a key or a click elsewhere.
    QWidget* box = AnyWidget(Target, IsDateOrTimeBox);
    if (!box) {
        PlanText(8, false);
        return;
    }
    QWidget* edit = box;
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        edit = combo->lineEdit();
    // Left of the middle: the text, not a drop-down button.
    const QPoint at(Below(qMax(1, edit->width() / 2)), Below(edit->height()));
    FQueue.push_back([w = QPointer<QWidget>(edit), at] { Click(w, at, Qt::LeftButton, Qt::NoModifier, false); });
    if (Chance(50))
        FQueue.push_back([] { Key(Qt::Key_A, {}, Qt::ControlModifier); });
    PlanText(6, true);
    const int roll = Below(100);
    if (roll < 50)
        FQueue.push_back([] { Key(Qt::Key_Tab, QStringLiteral("\t"), {}); });
    else if (roll < 65)
        FQueue.push_back([] { Key(Qt::Key_Backtab, {}, Qt::ShiftModifier); });
    else if (roll < 75)
        FQueue.push_back([] { Key(Qt::Key_Return, QStringLiteral("\r"), {}); });
    else
        PlanClick(Target);
}

void TMonkey::PlanPopup(QWidget* Popup)
{
    const int roll = Below(100);
    if (roll < 45) {
        static const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,
                                       Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                                       Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Space,  Qt::Key_Escape};
        const Qt::Key code = keys[Below(static_cast<int>(std::size(keys)))];
        FQueue.push_back([code] { Key(code, KeyText(code, {}), {}); });
    } else if (roll < 55) {
        PlanText(2, false);
    } else {
        PlanClick(Popup);
    }
}

}  // namespace kamitra::monkey
