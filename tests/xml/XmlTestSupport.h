#pragma once

#include "KaXParsr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Parses bytes with every event recorded as one line of text, in order.
struct TEventLog {
    explicit TEventLog(TKaParser& Parser);
    QStringList Events;
};

struct TParseResult {
    bool Ok = false;
    QStringList Events;
    QStringList Errors;
};

TParseResult ParseBytes(const QByteArray& Bytes, int BufferSize = 8192, bool CollapseText = true);
