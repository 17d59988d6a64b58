#pragma once

#include <QString>

namespace lb {

class QueryModel;

// "导出xls" of the member window: the list under the suggested name, the prefix followed
// by today's date.
void exportMemberWindowList(const QString &prefix, const QueryModel &list);

} // namespace lb
