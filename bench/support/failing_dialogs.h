#pragma once

#include "core/dialogs.h"

namespace lbbench {

// A box would wait for a click that never comes: any message ends the bench.
class FailingDialogs : public lb::Dialogs {
public:
    void message(const QString &text, const QString &) override;
    bool confirm(const QString &text, const QString &) override;
    bool input(const QString &, const QString &prompt, QString &, bool) override;
    QString openFileName(const QString &title, const QString &) override;
    QString saveFileName(const QString &title, const QString &, const QString &, QString *) override;
};

} // namespace lbbench
