#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

// For the start-up benchmarks: installed on a window, ends the program
// once that window has painted for the first time. With
// KAMITRA_FIRST_PAINT_CLOCK set it first prints the wall clock (ns since
// the epoch) at the end of that paint, so a benchmark can time start to
// first paint without the shutdown.
class TQuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Queued: the window's children paint in the same pass.
            QTimer::singleShot(0, qApp, [] {
                if (qEnvironmentVariableIsSet("KAMITRA_FIRST_PAINT_CLOCK")) {
                    const auto now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf(
                        "first-paint %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                    std::fflush(stdout);
                }
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FSeen = false;
};
