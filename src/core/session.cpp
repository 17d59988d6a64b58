/*
 * Holds the one Session, created on first use and then shared.
 */
#include "core/session.h"

namespace lb {

Session &session()
{
    static Session s;
    return s;
}

} // namespace lb
