/*
 * Decides at login whether the catalogue stays in use. A blank setting, a settings file others may
 * read and a failed open are tested in that order, and the first that applies sets the session
 * flag to "N"; a successful open leaves the flag untouched.
 */
#include "catalogue/catalogue_entry.h"
#include "catalogue/catalogue_server.h"
#include "core/action_error.h"
#include "core/dialogs.h"
#include "core/session.h"

namespace lb {

void attemptCatalogueConnectionAtLogin()
{
    const InstallSettings settings = readInstallSettings();
    if (settings.catalogueConnection.trimmed().isEmpty()) {
        session().catalogueFlag = QStringLiteral("N");
        return;
    }
    const QString problem = catalogueSettingProblem(settings);
    if (!problem.isEmpty()) {
        dialogs().message(problem, QStringLiteral("提示："));
        session().catalogueFlag = QStringLiteral("N");
        return;
    }
    try {
        loginCatalogue().open(settings);
    } catch (const ActionError &) {
        dialogs().message(QStringLiteral("网络不通，您将失去商品自动更新功能，请联系管理员！"), QStringLiteral("提示："));
        session().catalogueFlag = QStringLiteral("N");
    }
}

} // namespace lb
