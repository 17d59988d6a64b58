#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace lb {

// The add box's texts as they stand when "增加会员" is pressed.
struct NewMemberInput {
    QString card;
    QString name;
    QString sex;
    QString category;
    QString phone;
    QString password;
    QString confirmation;
    QString points;
    QDate birthday; // invalid: none
    QDate expiry;
};

// The edit panel's texts for the member with this card.
struct MemberEdit {
    QString card;
    QString name;
    QString sex;
    QString phone;
    QString category;
    QString newPassword; // empty: the password stays as it is
    QDate birthday;      // invalid: none
    QDate expiry;
};

// The points of the add box or of an imported cell: 0 for an empty text, none for text
// that is not a number; beyond the typed range throws ActionError.
std::optional<Decimal> memberPoints(const QString &text);

// The value a member column takes from an imported cell, by the add box's rules:
// the card trimmed and not empty, points and amounts exact numbers within the typed
// range, dates as "YYYY-MM-DD" (none for an empty cell), the password as its salted hash
// (none stays none). ActionError with the reason when the cell cannot be taken.
QVariant memberCellValue(const QString &field, const QString &cell);

// Adds the member (trimmed card, name and phone; the salted hash of the trimmed password,
// none when both boxes are empty; joined today, active, no stored value). Returns the
// message that refuses it, empty when the member was added. Throws ActionError.
QString addMember(const NewMemberInput &input);

// Stores the edited fields and dates; a new password only when one was typed. Throws.
void saveMemberEdit(const MemberEdit &edit);

// Active becomes inactive and the other way round, by the member's stored state. Throws.
void switchMemberState(const QString &card);

// Removes the member; the member's points and top-up records stay. Throws.
void deleteMember(const QString &card);

// Every category name, each once, in table order. Throws.
QStringList memberCategoryNames();

// The add box's first expiry date.
inline const QDate kDefaultExpiry{2099, 10, 10};

// A date of the member row ("YYYY-MM-DD"); a missing or unreadable one gives `fallback`.
QDate memberDate(const QVariant &stored, const QDate &fallback);

} // namespace lb
