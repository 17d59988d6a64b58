#pragma once

#include "core/dialogs.h"

namespace lb {

// The real boxes, parented to the active window so that they stay on top of it.
class QtDialogs : public Dialogs {
public:
    void message(const QString &text, const QString &title) override;
    bool confirm(const QString &text, const QString &title) override;
    bool input(const QString &title, const QString &prompt, QString &answer, bool masked) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                         QString *selectedFilter) override;
};

} // namespace lb
