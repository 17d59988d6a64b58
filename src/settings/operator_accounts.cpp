/*
 * Adds, changes and deletes the operators in table czy and sets their passwords, which are stored
 * as hashes. Changing a role and deleting both pass the check that an administrator remains. Where
 * several statements belong together they run in one Transaction with the commit last, so an error
 * thrown on the way leaves before the commit.
 */
#include "settings/operator_accounts.h"

#include "core/password_hash.h"
#include "store/store.h"

namespace lb {
namespace {

// This text is compared with the stored role in zw, so a different wording here would no longer
// recognise the administrators already in the table.
const QString kAdministrator = QStringLiteral("管理员");

// Whether the operator is an administrator and no other operator is one: without him
// no one could open the settings window any more.
bool isLastAdministrator(qlonglong id)
{
    const QVariant role = Store::scalar(QStringLiteral("SELECT zw FROM czy WHERE id = ?"), {id});
    if (role.toString() != kAdministrator)
        return false;
    // With administrators 1 and 3, the count for 1 is one and he may go; once 3 has another role
    // it is zero and 1 must stay.
    return Store::scalar(QStringLiteral("SELECT count(*) FROM czy WHERE zw = ? AND id <> ?"), {kAdministrator, id})
               .toLongLong()
           == 0;
}

} // namespace

QStringList operatorRoles()
{
    return {kAdministrator, QStringLiteral("经理"), QStringLiteral("收银员")};
}

qlonglong addOperatorAccount(const QString &name, const QString &role, const QString &password)
{
    const QString hash = makePasswordHash(password);
    Transaction transaction;
    // Gaps are not filled: numbers 1, 2 and 5 give 6.
    const qlonglong id = Store::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM czy")).toLongLong();
    Store::run(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (?, ?, ?, ?)"), {id, name, role, hash});
    transaction.commit();
    return id;
}

qlonglong updateOperatorAccount(const OperatorEdit &edit)
{
    bool whole = false;
    // Surrounding spaces are accepted, but "1.5", "12a" and empty text leave the flag false.
    const qlonglong id = edit.id.toString().trimmed().toLongLong(&whole);
    if (!whole)
        throw ActionError(QStringLiteral("操作员编号必须是整数：“%1”，修改未保存。").arg(edit.id.toString()));
    // The login trims what is typed: a name stored with spaces around it could never log in.
    const QString name = edit.name.trimmed();
    if (name.isEmpty())
        throw ActionError(QStringLiteral("操作员名称不能为空，修改未保存。"));
    Transaction transaction;
    // The check uses the loaded number, since the table still has the operator under it; the new
    // number may be unused or someone else's.
    if (edit.role != kAdministrator && isLastAdministrator(edit.loadedId))
        throw LastAdministratorError(
            QStringLiteral("“%1”是最后一个管理员，不能改为其他职务，否则无人能再进入系统设置。").arg(name));
    try {
        Store::run(QStringLiteral("UPDATE czy SET id = ?, mc = ?, zw = ? WHERE id = ?"),
                   {id, name, edit.role, edit.loadedId});
    } catch (const ActionError &refusal) {
        // The failed update is explained afterwards: if 3 was to become 5 and a 5 exists, the
        // message names that. An unchanged number is left out because the operator's own row would
        // be counted; other errors go on as they came.
        if (id != edit.loadedId
            && Store::scalar(QStringLiteral("SELECT count(*) FROM czy WHERE id = ?"), {id}).toLongLong() > 0)
            throw ActionError(QStringLiteral("编号 %1 已被其他操作员使用，修改未保存。\n%2").arg(id).arg(refusal.text()));
        throw;
    }
    transaction.commit();
    return id;
}

void refuseDeletingLastAdministrator(qlonglong id)
{
    if (isLastAdministrator(id))
        throw LastAdministratorError(QStringLiteral("不能删除最后一个管理员，否则无人能再进入系统设置。"));
}

void deleteOperatorAccount(qlonglong id)
{
    Transaction transaction;
    // Checked again within the transaction, because the other administrators may have changed
    // while the user was being asked to confirm.
    refuseDeletingLastAdministrator(id);
    Store::run(QStringLiteral("DELETE FROM czy WHERE id = ?"), {id});
    transaction.commit();
}

void setOperatorPassword(qlonglong id, const QString &password)
{
    Store::run(QStringLiteral("UPDATE czy SET mm = ? WHERE id = ?"), {makePasswordHash(password), id});
}

PasswordChange changeFirstOperatorPassword(const QString &oldPassword, const QString &newPassword,
                                           const QString &confirmation)
{
    const QVariant first = Store::scalar(QStringLiteral("SELECT id FROM czy ORDER BY id LIMIT 1"));
    // An empty table is answered like a wrong password. The old password is checked first, so a
    // mismatch of the new texts is reported only to someone who knows it.
    if (first.isNull()
        || !checkPassword(oldPassword, Store::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = ?"), {first}).toString()))
        return PasswordChange::WrongOldPassword;
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    setOperatorPassword(first.toLongLong(), newPassword);
    return PasswordChange::Changed;
}

} // namespace lb
