#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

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
