/*
 * Hands every caller the one notice object, made on first use.
 */
#include "store/outbox_notice.h"

namespace lb {

OutboxNotice &OutboxNotice::instance()
{
    static OutboxNotice notice;
    return notice;
}

} // namespace lb
