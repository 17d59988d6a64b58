#pragma once

#include "reports/report_queries.h"

#include <QDialog>

class QDateEdit;

namespace lb {

class ReportTab;

// "促销统计": per promotion over the chosen days, the sales it took part in, its units,
// what they were sold for and what they saved, with export like the reports.
ReportQuery promotionSalesQuery(const TimeBounds &bounds);

class PromotionReport : public QDialog {
    Q_OBJECT

public:
    explicit PromotionReport(QWidget *parent = nullptr);
    ReportTab *tab() const { return tab_; }

private:
    ReportTab *tab_ = nullptr;
    QDateEdit *from_ = nullptr;
    QDateEdit *to_ = nullptr;
};

} // namespace lb
