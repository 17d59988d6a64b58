#pragma once

#include <QDialog>

namespace lb {

// TForm6 "帮助指南": the till's keys, how the program is used, and a link to the
// software supplier's web site.
class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget *parent = nullptr);
};

} // namespace lb
