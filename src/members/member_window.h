#pragma once

#include "members/member_list.h"

#include <QDialog>

class QLineEdit;

namespace lb {

class AddMemberBox;
class CategoryPanel;
class DataGrid;
class MemberEditPanel;
class MemberHistoryTab;
class PointsExchangePanel;
class PointsSettingsPanel;
class TopUpPanel;

// TForm10 "会员管理": the member list with its search, the member actions and the add
// box, the floating panels (edit, top-up, points exchange, points settings,
// categories) over the list, and the two history tabs. Made once; every showing
// reloads the list, the category names and the history tabs, and leaves open panels open.
class MemberWindow : public QDialog {
    Q_OBJECT

public:
    explicit MemberWindow(QWidget *parent = nullptr);

    MemberList &members() { return list_; }
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildMemberTab();
    void search();
    void switchState();
    void deleteSelected();

    MemberList list_;
    QLineEdit *search_ = nullptr;
    DataGrid *grid_ = nullptr;
    AddMemberBox *addBox_ = nullptr;
    MemberEditPanel *editPanel_ = nullptr;
    TopUpPanel *topUpPanel_ = nullptr;
    PointsExchangePanel *exchangePanel_ = nullptr;
    PointsSettingsPanel *pointsPanel_ = nullptr;
    CategoryPanel *categoryPanel_ = nullptr;
    MemberHistoryTab *pointsHistory_ = nullptr;
    MemberHistoryTab *topUpHistory_ = nullptr;
};

} // namespace lb
