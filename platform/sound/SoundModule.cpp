/*
 * Plays sound files through QSoundEffect, either in the background or while the caller waits in a
 * local event loop for the end, an error or the time limit.
 */
#include "SoundPlayer.h"

#include <QEventLoop>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

class TEffectPlayer : public TSoundPlayer {
public:
    void PlayAsync(const QString& AbsolutePath) override
    {
        // A new sound cuts off the one still playing.
        FEffect.stop();
        FEffect.setSource(QUrl::fromLocalFile(AbsolutePath));
        FEffect.play();
    }

    void PlaySync(const QString& AbsolutePath, int LimitMs) override
    {
        QSoundEffect effect;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
            if (!effect.isPlaying())
                loop.quit();
        });
        QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
            if (effect.status() == QSoundEffect::Error)
                loop.quit();
        });
        effect.setSource(QUrl::fromLocalFile(AbsolutePath));
        effect.play();
        limit.start(LimitMs);
        // An error may already be set here, and a quit sent before exec has no effect: the loop
        // would wait out the whole limit.
        if (effect.status() != QSoundEffect::Error)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QSoundEffect FEffect;
};

}  // namespace

extern "C" Q_DECL_EXPORT TSoundPlayer* KamitraCreateSoundPlayer() { return new TEffectPlayer; }
