#pragma once

#include "till/selected_member.h"

#include <optional>

namespace lb {

// The first active member whose card number, name or telephone is the text as typed,
// with the category's rate. Throws ActionError on a database error.
std::optional<SelectedMember> findActiveMember(const QString &cardPhoneOrName);

// Insert at the till: asks "使用会员卡" for a card, phone or name and attaches the member
// found; cancel or an empty answer detaches; "您输入的会员不存在！" when none is found.
void lookUpMember(class Sale &sale);

} // namespace lb
