#pragma once

class QWidget;

namespace lb {

// "保存图片": the charts as one PNG picture, through the save dialog (proposing
// "销售图表" and today's date in the documents folder, as the export does). An existing
// file is replaced only after "该文件已经存在，要覆盖吗？" is answered Yes, through a
// temporary name, so a failure leaves it as it was; the failure is told with its reason
// after "图片保存失败：", success with "图片保存完毕！".
void saveChartsImage(QWidget *charts);

} // namespace lb
