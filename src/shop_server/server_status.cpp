/*
 * Turns the uploader's reports and the till's own events into one line of status text. Slots
 * change the kept state or only pick a text, then hand the result to show(), which emits only when
 * the text differs. A report replaces the whole kept state, while a committed entry only raises
 * its count.
 */
#include "shop_server/server_status.h"

#include "core/clock.h"
#include "core/texts.h"

namespace lb {

ServerStatus::ServerStatus(QObject *parent) : QObject(parent), text_(textFor(UploadState()))
{
}

QString ServerStatus::textFor(const UploadState &state)
{
    QString text;
    // A refusal outranks the connected flag. The waiting suffix below is independent of both: an
    // entry made 25 hours ago gets it even while connected, one made 23 hours ago does not.
    if (!state.refusal.isEmpty())
        text = QStringLiteral("服务器：%1，待上传 %2 笔").arg(state.refusal).arg(state.pending);
    else if (state.connected)
        text = QStringLiteral("服务器：已连接");
    else
        text = QStringLiteral("服务器：未连接，待上传 %1 笔").arg(state.pending);
    // Time texts compare as text.
    if (!state.oldestMade.isEmpty() && state.oldestMade < timeText(Clock::now().addDays(-1)))
        text += QStringLiteral("（最早一笔已等待超过一天）");
    return text;
}

void ServerStatus::setState(const UploadState &state)
{
    state_ = state;
    show(textFor(state_));
}

void ServerStatus::entryCommitted()
{
    ++state_.pending;
    show(settingsRefusal_.isEmpty() ? textFor(state_) : settingsRefusedText());
}

void ServerStatus::refuseSettings(const QString &reason, qint64 pending)
{
    settingsRefusal_ = reason;
    state_.pending = pending;
    show(settingsRefusedText());
}

QString ServerStatus::settingsRefusedText() const
{
    return QStringLiteral("服务器设置有误：%1，待上传 %2 笔").arg(settingsRefusal_).arg(state_.pending);
}

void ServerStatus::callHangs()
{
    // The kept state is left alone, so the next report or committed entry replaces this text.
    show(QStringLiteral("服务器：无响应，待上传 %1 笔").arg(state_.pending));
}

void ServerStatus::show(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged(text_);
}

} // namespace lb
