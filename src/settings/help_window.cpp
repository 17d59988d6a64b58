/*
 * Builds the whole help dialog once, in the constructor, from top to bottom: headline, motto,
 * usage text, web link and the places of the data. The window keeps no pointers to these parts,
 * because each is a child widget that Qt deletes with its parent. The web address and both paths
 * are read during construction, so a window already built does not follow later changes to them.
 */
#include "settings/help_window.h"

#include "core/install_settings.h"
#include "ui/widget_helpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace lb {
namespace {

// Each entry becomes one line of the text box. Sentences run on from one entry into the next, so
// rewording one may mean moving words in those after it.
const char *const kHelpLines[] = {
    "快捷键说明：",
    "Enter 确认   + 数量加   - 数量减    * 改价    / 结算    ↑↓选择商品",
    "+ 先输入数字再按+，实现数量修改      insert  会员",
    "",
    "软件使用流程：",
    "电脑需连上网络，登录软件后，马上就能收银，商品第一次",
    "扫描时会弹出窗口让你选择类别、输入价格，点击增加按钮",
    "，些商品即保存在你的数据库中对于个别新商品云服务器上",
    "没有的商品名称默认为“商品”，你可以修改，如果不修改云服",
    "务器上更新后会同步更新本地商品信息（不修改你的售价）。",
};

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("帮助指南"));
    setFixedSize(540, 410);
    setAutoFillBackground(true);
    // palette() gives read-only access, so a copy is changed and set back.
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

    QStringList lines;
    for (const char *line : kHelpLines)
        lines << QString::fromUtf8(line);
    auto *text = new QPlainTextEdit(lines.join(u'\n'), this);
    text->setObjectName(QStringLiteral("Memo1"));
    text->setFont(pixelFont(font(), 16));

    const QString address = readInstallSettings().supplierWebAddress;
    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("Label3"));
    link->setFont(pixelFont(font(), 16, true));
    // Both markers take the escaped address, so a quote or an ampersand in it cannot end the href
    // or be read as markup. The two-argument arg() fills both in one pass, so a "%2" inside the
    // address stays as it is.
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color: navy; text-decoration: underline;\">"
                                 "更多信息请上网站查询： %2</a>")
                      .arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    // The label only reports the click; the desktop's own handler opens the address.
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });

    // Where this user's store and configuration file are, for backups and support calls.
    auto *places = new QLabel(QStringLiteral("数据文件夹：%1\n配置文件：%2")
                                  .arg(QDir::toNativeSeparators(homeFolder()), QDir::toNativeSeparators(configFilePath())),
                              this);
    places->setObjectName(QStringLiteral("DataPlaces"));
    places->setFont(pixelFont(font(), 12));
    places->setStyleSheet(QStringLiteral("color: dimgray;"));
    places->setTextInteractionFlags(Qt::TextSelectableByMouse);

    layout->addWidget(title);
    layout->addWidget(motto);
    layout->addWidget(text, 1);
    layout->addWidget(link);
    layout->addWidget(places);
}

} // namespace lb
