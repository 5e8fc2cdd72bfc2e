/*
 * Checks the dialog, sound and shell services. A TScopedService puts a scripted or recording
 * object behind Dialogs() or Sound() for its own lifetime, so that calls made through the accessor
 * can be read back from that object. The Qt sound player and the desktop shell are driven directly
 * instead, with generated wave files, URL handlers that catch what would be opened, and a real
 * child process. Files are written to the private test folder.
 */
#include "Dialogs.h"
#include "Shell.h"
#include "Sound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace {

// Writes a mono 16-bit PCM wave of the given length.
QString WriteWave(const QString& name, int milliseconds, int sampleRate = 8000)
{
    const QString path = kamitra::test::PrivateDir() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A sample takes 2 bytes, so 250 ms at 8000 Hz need 8000 * 2 * 250 / 1000 = 4000 bytes.
    // Dividing last keeps short lengths exact, but the product must fit 32 bits.
    const quint32 dataBytes = static_cast<quint32>(sampleRate) * 2 * static_cast<quint32>(milliseconds) / 1000;
    QDataStream out(&file);
    // RIFF numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: the 44-byte header counts as 36, plus the
    // samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // QDataStream keeps no buffer of its own, so writing to the file directly continues right
    // after the header. The file is flushed and closed when it goes out of scope.
    file.write(QByteArray(static_cast<int>(dataBytes), '\0'));
    return path;
}

TEST(DialogServiceTest, ScriptedAnswersAreGivenInOrderAndQuestionsRecorded)
{
    TScriptedDialogService script;
    // Declared after the script, so the scope ends before the object it points the accessor to.
    TScopedService<TDialogService> scope(script);
    script.Answer(TModalResult::mrYes);
    script.Answer(TModalResult::mrNo);

    EXPECT_TRUE(Dialogs().Confirm("Delete it?", "Planner"));
    EXPECT_FALSE(Dialogs().Confirm("Really?"));
    Dialogs().Warning("Careful");
    EXPECT_EQ(script.Unexpected(), 1);  // the warning had no scripted answer

    ASSERT_EQ(script.Asked().size(), 3u);
    EXPECT_EQ(script.Asked()[0].Text, "Delete it?");
    EXPECT_EQ(script.Asked()[0].Caption, "Planner");
    EXPECT_EQ(script.Asked()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(script.Asked()[0].Buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(script.Asked()[2].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(script.Asked()[2].Buttons, TMsgDlgButtons::mbOK);
}

TEST(DialogServiceTest, UnscriptedConfirmationAnswersNo)
{
    TScriptedDialogService script;
    TScopedService<TDialogService> scope(script);
    EXPECT_FALSE(Dialogs().Confirm("Overwrite?"));
    // The default applies when no scripted answer is left, so the same question now gets a yes.
    script.SetDefaultAnswer(TModalResult::mrYes);
    EXPECT_TRUE(Dialogs().Confirm("Overwrite?"));
}

TEST(DialogServiceTest, ScopesNestAndRestore)
{
    TScriptedDialogService outer, inner;
    {
        TScopedService<TDialogService> a(outer);
        {
            TScopedService<TDialogService> b(inner);
            Dialogs().Information("inner");
        }
        Dialogs().Information("outer");
    }
    EXPECT_EQ(inner.Asked().size(), 1u);
    EXPECT_EQ(outer.Asked().size(), 1u);
    // With both scopes closed, the accessor is back at the Qt implementation that was there before
    // them.
    EXPECT_NE(dynamic_cast<TQtDialogService*>(&Dialogs()), nullptr);
}

TEST(SoundServiceTest, WaveLengthComesFromTheHeader)
{
    EXPECT_EQ(WaveDurationMs(WriteWave("quarter.wav", 250)), 250);
    // The second rate proves that the header is read: 44100 data bytes taken at 8000 Hz would give
    // 2756 ms.
    EXPECT_EQ(WaveDurationMs(WriteWave("second.wav", 1000, 22050)), 1000);

    const QString junk = kamitra::test::PrivateDir() + "/junk.wav";
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is passed because the text contains zero bytes. There is no format chunk, so no
    // rate to compute a length from.
    file.write("RIFF\x10\0\0\0WAVEdata", 16);
    file.close();
    EXPECT_EQ(WaveDurationMs(junk), -1);
    EXPECT_EQ(WaveDurationMs(kamitra::test::PrivateDir() + "/missing.wav"), -1);
}

TEST(SoundServiceTest, RealPlayerNeverBlocksOrFailsWithoutAudio)
{
    // CI has no audio device: both calls must come back, and missing files are refused.
    TQtSoundService player;
    EXPECT_NE(player.Player(), nullptr) << "the sound module did not load";
    const QString wave = WriteWave("short.wav", 50);
    EXPECT_TRUE(player.PlayAsync(wave));
    EXPECT_TRUE(player.PlaySync(wave));
    EXPECT_FALSE(player.PlayAsync(kamitra::test::PrivateDir() + "/missing.wav"));
    EXPECT_FALSE(player.PlaySync(QString()));
    player.Beep();
}

TEST(SoundServiceTest, RecorderKeepsWhatWasPlayed)
{
    TRecordingSoundService recorder;
    TScopedService<TSoundService> scope(recorder);
    const QString wave = WriteWave("ding.wav", 10);
    EXPECT_TRUE(Sound().PlayAsync(wave));
    EXPECT_FALSE(Sound().PlayAsync("/no/such/file.wav"));
    Sound().Beep();
    EXPECT_TRUE(Sound().PlaySync(wave));
    // Four calls but three entries: the refused file leaves no trace in the record.
    ASSERT_EQ(recorder.Played().size(), 3u);
    EXPECT_EQ(recorder.Played()[0].Kind, TRecordingSoundService::TKind::skAsync);
    EXPECT_EQ(recorder.Played()[0].FileName, wave);
    EXPECT_EQ(recorder.Played()[1].Kind, TRecordingSoundService::TKind::skBeep);
    EXPECT_EQ(recorder.Played()[2].Kind, TRecordingSoundService::TKind::skSync);
}

// Catches URLs that would otherwise open on the desktop. setUrlHandler finds the slot by the name
// "Open", so renaming it breaks the test at run time. Q_OBJECT in a source file needs the moc
// include at the end.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls << url; }
};

TEST(ShellServiceTest, DocumentsAndLinksGoToTheDesktop)
{
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    TDesktopShellService shell;
    EXPECT_TRUE(shell.OpenDocument("https://example.org/help"));
    const QString doc = WriteWave("doc: with colon.wav", 1);
    EXPECT_TRUE(shell.OpenDocument(doc));
    EXPECT_FALSE(shell.OpenDocument(QString()));
    // Handlers are registered for the whole process and the catcher is a local, so they are
    // removed before the ASSERT below can return early.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(catcher.Urls[0], QUrl("https://example.org/help"));
    // The colon and blanks in the file name must survive the conversion to a URL.
    EXPECT_EQ(catcher.Urls[1], QUrl::fromLocalFile(doc));
}

TEST(ShellServiceTest, ProgramsStartWithTheirArgumentsUntouched)
{
    const QString out = kamitra::test::PrivateDir() + "/started.txt";
    // A file left by an earlier run would end the wait below before the child has written
    // anything.
    QFile::remove(out);
    TDesktopShellService shell;
    // With sh -c, the words after the script become $0, $1 and $2: here "sh", the text with the
    // semicolon, and the output path.
    qint64 pid = 0;
    // The argument holds shell syntax that must reach the program as it is.
    ASSERT_TRUE(shell.StartProgram("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", "/install; echo x", out},
                                   QString(), &pid));
    EXPECT_GT(pid, 0);
    QFile file(out);
    // Waits up to 500 * 10 ms, or 5 seconds. The size is tested too, because the shell's
    // redirection creates the file before printf fills it.
    for (int i = 0; i < 500 && !(file.exists() && file.size() > 0); ++i)
        QThread::msleep(10);  // waits for the child's output, not for time itself
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "/install; echo x");
    EXPECT_FALSE(shell.StartProgram(kamitra::test::PrivateDir() + "/no-such-program", {}));
}

}  // namespace

#include "ServicesTest.moc"
