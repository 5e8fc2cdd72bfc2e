/*
 * Plays wave files through a player fetched from a separately loaded module, or records the
 * requests instead. The desktop service checks that the file exists, gets the player through
 * Player() and hands it an absolute path. For a synchronous play it first reads the length from
 * the file's header to set a time limit. Sound() picks the scoped replacement if there is one.
 */
#include "Sound.h"

#include "SoundPlayer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QtEndian>

namespace {

bool IsPlayableFile(const QString& fileName) { return !fileName.isEmpty() && QFileInfo(fileName).isFile(); }

// Slack added to a sound's own length before a synchronous play gives up:
// without an audio device the player may never report the end.
constexpr int kSyncSlackMs = 1000;
// Bound for a file whose length cannot be read from its header.
constexpr int kUnknownLengthMs = 10000;

}  // namespace

int WaveDurationMs(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(12);
    // Bytes 4 to 7 hold the RIFF size, which is not checked.
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length.
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            // Reads at most the 16 bytes of the basic format; the byte rate sits at offset 8,
            // hence the minimum of 12.
            const QByteArray fmt = file.read(qMin<quint32>(size, 16));
            if (fmt.size() < 12)
                return -1;
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            // Skips the rest of the chunk and its pad byte, as chunks start at even offsets. With
            // size 18, 16 bytes are read and 2 skipped.
            if (!file.seek(file.pos() + (size - static_cast<quint32>(fmt.size())) + (size & 1)))
                return -1;
        } else if (id == "data") {
            if (byteRate == 0)
                return -1;
            // 176400 bytes at 88200 bytes a second give 2000 ms. The product is taken in 64 bits
            // because it passes 32 bits at about 4.3 MB of data.
            return static_cast<int>(static_cast<quint64>(size) * 1000 / byteRate);
        } else if (!file.seek(file.pos() + size + (size & 1))) {
            return -1;
        }
    }
    return -1;
}

struct TQtSoundService::TPlayer {
    std::unique_ptr<TSoundPlayer> Player;
    bool Tried = false;
};

TQtSoundService::TQtSoundService() : FPlayer(std::make_unique<TPlayer>()) {}
// Defined here, where TPlayer is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
TQtSoundService::~TQtSoundService() = default;

TSoundPlayer* TQtSoundService::Player()
{
    if (!FPlayer->Tried) {
        // Set before the search, so a missing module is looked for once and not again at each
        // sound.
        FPlayer->Tried = true;
        // The build's own module first, then one installed beside the program.
        const QStringList candidates{
            QStringLiteral(KAMITRA_SOUND_MODULE),
            QCoreApplication::applicationDirPath() + QStringLiteral("/kamitra_sound"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/kamitra/kamitra_sound")};
        for (const QString& candidate : candidates) {
            QLibrary module(candidate);
            // resolve() loads the library if needed and gives null when the library or the symbol
            // is missing; the next candidate is then tried.
            if (auto create = reinterpret_cast<TCreateSoundPlayer>(module.resolve(kCreateSoundPlayerSymbol))) {
                // The module stays loaded for the program's lifetime.
                FPlayer->Player.reset(create());
                break;
            }
        }
    }
    return FPlayer->Player.get();
}

bool TQtSoundService::PlayAsync(const QString& FileName)
{
    if (!IsPlayableFile(FileName))
        return false;
    if (TSoundPlayer* player = Player())
        player->PlayAsync(QFileInfo(FileName).absoluteFilePath());
    // True says the file exists, not that it was heard: the result is the same without a player.
    return true;
}

bool TQtSoundService::PlaySync(const QString& FileName)
{
    if (!IsPlayableFile(FileName))
        return false;
    const int length = WaveDurationMs(FileName);
    // A 2000 ms file gets a limit of 3000 ms, one of unknown length 11000 ms.
    if (TSoundPlayer* player = Player())
        player->PlaySync(QFileInfo(FileName).absoluteFilePath(),
                         (length >= 0 ? length : kUnknownLengthMs) + kSyncSlackMs);
    return true;
}

void TQtSoundService::Beep() { QApplication::beep(); }

bool TRecordingSoundService::PlayAsync(const QString& FileName)
{
    // The same file check as in the desktop service, so callers get the same result from either.
    if (!IsPlayableFile(FileName))
        return false;
    FPlayed.push_back({TKind::skAsync, FileName});
    return true;
}

bool TRecordingSoundService::PlaySync(const QString& FileName)
{
    if (!IsPlayableFile(FileName))
        return false;
    FPlayed.push_back({TKind::skSync, FileName});
    return true;
}

void TRecordingSoundService::Beep() { FPlayed.push_back({TKind::skBeep, QString()}); }

TSoundService& Sound()
{
    static TQtSoundService desktop;
    TSoundService* replacement = TScopedService<TSoundService>::Slot();
    return replacement ? *replacement : desktop;
}
