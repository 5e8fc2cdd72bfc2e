#pragma once

#include <QString>

// The player that the sound module gives. Playing needs Qt Multimedia,
// whose audio, codec and network libraries would otherwise load with every
// program and slow its start; the module is loaded with the first sound.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Starts playing AbsolutePath, stopping what this player played before.
    virtual void PlayAsync(const QString& AbsolutePath) = 0;
    // Plays AbsolutePath to its end, or until LimitMs have passed.
    virtual void PlaySync(const QString& AbsolutePath, int LimitMs) = 0;
};

// The module's one entry point.
using TCreateSoundPlayer = TSoundPlayer* (*)();
inline constexpr const char* kCreateSoundPlayerSymbol = "KamitraCreateSoundPlayer";
