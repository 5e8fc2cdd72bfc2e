#pragma once

#include "Services.h"

#include <QString>

#include <memory>
#include <vector>

// Wave playback and the system beep. Playback never blocks longer than the
// sound lasts and never fails loudly: a machine without an audio device
// simply stays silent.
class TSoundService {
public:
    virtual ~TSoundService() = default;
    // Starts playing a wave file and returns at once; false when the file
    // does not exist.
    virtual bool PlayAsync(const QString& FileName) = 0;
    // Plays a wave file to its end; false when the file does not exist.
    virtual bool PlaySync(const QString& FileName) = 0;
    virtual void Beep() = 0;
};

class TSoundPlayer;

// Plays through the sound module, loaded on the first sound; without the
// module the program stays silent.
class TQtSoundService : public TSoundService {
public:
    TQtSoundService();
    ~TQtSoundService() override;
    bool PlayAsync(const QString& FileName) override;
    bool PlaySync(const QString& FileName) override;
    void Beep() override;

    // The module's player, loaded on the first call; null without the module.
    TSoundPlayer* Player();

private:
    struct TPlayer;
    std::unique_ptr<TPlayer> FPlayer;
};

// Records what would have been played.
class TRecordingSoundService : public TSoundService {
public:
    enum class TKind { skAsync, skSync, skBeep };
    struct TPlayed {
        TKind Kind;
        QString FileName;  // empty for a beep
    };

    bool PlayAsync(const QString& FileName) override;
    bool PlaySync(const QString& FileName) override;
    void Beep() override;

    const std::vector<TPlayed>& Played() const { return FPlayed; }
    void Clear() { FPlayed.clear(); }

private:
    std::vector<TPlayed> FPlayed;
};

// Length of a PCM wave file in milliseconds from its header; -1 when the
// file is not a readable wave file.
int WaveDurationMs(const QString& FileName);

// The service in use: the sound module unless a TScopedService<TSoundService>
// replaces it.
TSoundService& Sound();
