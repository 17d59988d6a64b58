#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace lb {

// A failure that stops the user's action and is shown to the user as it stands:
// the database's own text, a configuration file that cannot be written, a bad number.
class ActionError : public std::exception {
public:
    explicit ActionError(QString text) : text_(std::move(text)) {}
    const QString &text() const { return text_; }
    const char *what() const noexcept override { return "lbpos action error"; }

private:
    QString text_;
};

// Runs one user action; an ActionError stops it and its text is shown in a message box.
// Returns false when the action was stopped.
bool runAction(const std::function<void()> &action);

} // namespace lb
