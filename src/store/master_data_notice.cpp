/*
 * Creates the one shared notice on the first call to instance.
 */
#include "store/master_data_notice.h"

namespace lb {

MasterDataNotice &MasterDataNotice::instance()
{
    static MasterDataNotice notice;
    return notice;
}

} // namespace lb
