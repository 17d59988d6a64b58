/*
 * Builds the help dialog completely in its constructor: a title, a long scrolling text, a link and
 * the paths of the user's data. The install settings and paths are read once at that moment, so an
 * open window does not follow later changes. After construction the only code that runs here is
 * the handler that passes a clicked link to the desktop.
 */
#include "settings/help_window.h"

#include "core/install_settings.h"
#include "core/program_log.h"
#include "ui/widget_helpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace lb {
namespace {

// One paragraph a line; the text area wraps them. The keys are the till's own
// (TillWindow::handleKey) and the checkout's (CheckoutDialog).
const char *const kHelpLines[] = {
    "快捷键说明：",
    "Enter　扫描或输入商品编号后按 Enter，商品加入本单",
    "+　先输入数字再按 +，本行数量改为该数；直接按 +，数量加一",
    "-　本行数量减一，减到负数即为退货",
    "*　先输入新单价再按 *，本行按新单价计算",
    "/　结算，与“结算”按钮相同",
    "Insert　使用会员卡：输入卡号、电话或姓名",
    "↑↓　选择商品",
    "Delete　删除选中的商品",
    "F5　挂单：本单暂时放在一边（可写备注），先为下一位顾客收银",
    "F6　取单：列出挂着的单，回车取回，Delete 放弃（先询问）；本单有商品时不能取单",
    "F7　重打小票：直接回车重打上一张，或输入小票号；重打的小票注明“（重打）”，不开钱箱",
    "F8　退货：扫描或输入原小票号，填写各商品的退货数量；储值先退回会员卡，其余退现金或银行卡",
    "Esc　退出收银系统（先询问）",
    "结算窗口：现金、银联、储值可以分开收；“抹零”去掉应收中不足一元的部分；在金额栏按 Enter 转到“结账”，"
    "再按 Enter 结账；Esc 关闭结算窗口，商品留在收银台。",
    "",
    "软件使用流程：",
    "登录软件后，马上就能收银，不需要连网。商品第一次扫描时软件询问是否添加，在弹出的窗口中选择类别、输入价格，"
    "点击“增加”按钮，这些商品即保存在你的数据库中，并加入本单。",
    "货号1～999为计重商品，设置了计价秤时扫描后从秤上取重；条码秤标签（22开头的13位条码）按标签上的金额计算数量。",
    "安装时设置了商品资料服务器的，收银台打开时连接一次服务器：新商品的品名、规格、单位和产地由服务器提供；"
    "服务器上没有的商品名称默认为“商品”，你可以修改，如果不修改，服务器上更新后会同步更新本地商品信息（不修改你的售价）。",
    "交班：菜单“交班打印”汇总本班的销售和充值，打印交班小票。",
    "单据查询：收银流水、商品销售、交班报表按时间、操作员、会员和类别查询，“导出xls”存为表格文件。",
    "销售图表：“单据查询”中的“销售图表”画出一段时间的每日销售额和笔数（与上期比较）、分时段销售、"
    "销售额和毛利前20的商品、类别占比和支付方式；点击某一天打开当天的收银流水；“保存图片”“导出xls”保存图表。",
    "导入：“商品管理”“会员管理”“供货商管理”中的“导入”从CSV、xls或xlsx文件读入资料，按表头对应各列；"
    "编号已存在的可以跳过或用文件中的列更新；未导入的行列出原因，可以保存下来改好后再导入。",
    "库存：“库存管理”的“库存调整”录入进货、退货、报损、报溢单，保存后改变库存和成本价；供货商旁的“设置”打开供货商管理。",
    "备份：“系统设置”中“数据清理”的“备份”把全部数据复制成一个备份文件，可以存到U盘；"
    "“恢复”用备份文件换回全部数据，恢复后软件重新启动。",
    "商店服务器：一个商店有几台收银台时，安装时在install.ini中填写[server]一节，各收银台连到同一个商店服务器。"
    "服务器未连接时照常收银、交班，销售先存在本机，连上后自动上传；状态栏显示“服务器：已连接”或待上传的笔数。"
    "商品、会员、供货商、操作员等资料以服务器为准，服务器未连接时不能修改；储值卡付款和会员充值在服务器上记账，"
    "服务器未连接时不能充值，结算请改收现金或银行卡。“单据查询”可以选“本机”或“全店”。",
    "权限：收银员不能使用“系统设置”和“单据查询”，经理不能使用“系统设置”。",
    "运行日志：软件把出错的提示、小票未打印、与商店服务器的连接、导入和数据库升级记在运行日志里（位置见下方，"
    "每个文件1MB，保留最近5个）；遇到问题时可以把它交给技术人员查看。日志里不记密码。",
};

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("帮助指南"));
    // The size is fixed, so longer help text scrolls in its own area instead of enlarging the
    // window.
    setFixedSize(540, 410);
    setAutoFillBackground(true);
    // Starting from the current palette keeps its other colours; only the window background turns
    // white, and it is painted because automatic filling is on.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("首款不用打字的超市收银系统"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(pixelFont(font(), 16, true));
    title->setStyleSheet(QStringLiteral("color: red;"));
    auto *motto = new QLabel(QStringLiteral("澜柏软件力求简单实用"), this);
    motto->setObjectName(QStringLiteral("Label2"));
    motto->setFont(pixelFont(font(), 16));

    // The help lines are narrow literals and are decoded as UTF-8 one by one. Each entry becomes
    // one paragraph, and the empty entry gives the blank line between the key list and the usage
    // text.
    QStringList lines;
    for (const char *line : kHelpLines)
        lines << QString::fromUtf8(line);
    auto *text = new QPlainTextEdit(lines.join(u'\n'), this);
    text->setObjectName(QStringLiteral("Memo1"));
    text->setFont(pixelFont(font(), 16));

    // The address comes from the install settings, so it can differ between installations without
    // a change here.
    const QString address = readInstallSettings().supplierWebAddress;
    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("Label3"));
    link->setFont(pixelFont(font(), 16, true));
    // The address is escaped because it lands inside rich text, once in a quoted attribute and
    // once as visible text; a bare quote or ampersand could otherwise break the link. Passing both
    // values in one call fills both markers in a single pass, so a percent sequence within the
    // address is not taken for a marker.
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color: navy; text-decoration: underline;\">"
                                 "更多信息请上网站查询： %2</a>")
                      .arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    // The label only reports the click; opening the address is left to the system's handler for
    // it, usually the browser.
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });

    // Where this user's store, configuration file and log are, for backups and support calls.
    auto *places = new QLabel(QStringLiteral("数据文件夹：%1\n配置文件：%2\n运行日志：%3")
                                  .arg(QDir::toNativeSeparators(homeFolder()), QDir::toNativeSeparators(configFilePath()),
                                       QDir::toNativeSeparators(programLogPath())),
                              this);
    places->setObjectName(QStringLiteral("DataPlaces"));
    places->setFont(pixelFont(font(), 12));
    places->setStyleSheet(QStringLiteral("color: dimgray;"));
    // Selecting with the mouse lets the user copy a path instead of typing it off. The paths are
    // shown with the separators of the platform.
    places->setTextInteractionFlags(Qt::TextSelectableByMouse);

    layout->addWidget(title);
    layout->addWidget(motto);
    // Only the text has a stretch factor, so it takes the height that the title, motto, link and
    // paths leave over.
    layout->addWidget(text, 1);
    layout->addWidget(link);
    layout->addWidget(places);
}

} // namespace lb
