#pragma once

#include "core/action_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

// The roles an operator can have; the first is the administrator, who alone may open
// the settings window.
QStringList operatorRoles();

// The refusal to leave the shop without an administrator: after it no one could open
// the settings window any more.
class LastAdministratorError : public ActionError {
public:
    using ActionError::ActionError;
};

// An operator row as edited in the list: the number it was loaded with, and its new
// number, name and role.
struct OperatorEdit {
    qlonglong loadedId = 0;
    QVariant id;
    QString name;
    QString role;
};

// Adds an operator numbered one more than the highest number (1 for none), with the
// salted hash of the password; returns the number. Throws ActionError.
qlonglong addOperatorAccount(const QString &name, const QString &role, const QString &password);

// Writes an edited row, its name trimmed as the login trims it, and returns its number
// as stored. Refuses, changing nothing, to give the last administrator another role
// (LastAdministratorError), and an empty name or a number that is not a whole number or
// that another operator has (ActionError with the reason).
qlonglong updateOperatorAccount(const OperatorEdit &edit);

// Throws LastAdministratorError when the operator is the last administrator, so that
// his deletion is refused before anyone is asked to confirm it.
void refuseDeletingLastAdministrator(qlonglong id);

// Deletes the operator; refuses, changing nothing, to delete the last administrator
// (LastAdministratorError). Throws ActionError.
void deleteOperatorAccount(qlonglong id);

// Sets the operator's password to the salted hash of the text. Throws ActionError.
void setOperatorPassword(qlonglong id, const QString &password);

enum class PasswordChange { Changed, WrongOldPassword, Mismatch };

// The password change of the first operator (lowest number): the old password must
// match the stored hash and the two new texts must agree. Throws ActionError.
PasswordChange changeFirstOperatorPassword(const QString &oldPassword, const QString &newPassword,
                                           const QString &confirmation);

} // namespace lb
