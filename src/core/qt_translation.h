#pragma once

namespace lb {

// Makes Qt's own texts Chinese for the rest of the run: the buttons of message boxes
// ("是", "否", "确定", "取消"), file dialogs, date pickers, context menus and the texts of
// Qt's database and serial-port errors. Loads Qt's zh_CN catalogues from Qt's translations
// folder into the running application and makes Chinese the default locale (month and
// day names of the calendar). Returns false when Qt's base catalogue is not installed;
// Qt then keeps its English texts.
bool installQtChineseTexts();

} // namespace lb
