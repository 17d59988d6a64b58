#pragma once

#include "core/server_settings.h"
#include "reports/shop_report_queries.h"
#include "ui/record_source.h"

namespace lb {

// A whole-shop report read from the shop server: pages in the report's order, each one
// statement after the last row read (no cursor held on the server between pages), on
// the window's own server connection (lb::windowServer(), bounded as its calls are);
// the footers are exact numeric sums on a connection of their own in a pool thread.
// A server that cannot be reached is told as "商店服务器未连接，不能查看全店报表。".
class ShopReportSource : public RecordSource {
public:
    explicit ShopReportSource(ShopReportQuery query);

    QStringList fields() const override;
    ResultBlock next(qsizetype count) override;
    void forEach(const std::function<bool(const QList<QVariant> &record)> &visit) const override;
    FooterRead footers(const QStringList &sumFields) const override;

    // A page's statement: `count` rows and one more (to tell whether more follow), from
    // the first row or after the order key bound last.
    QString pageStatement(bool afterKey, qsizetype count) const;
    // The footers' statement: the count and the exact sums of `sumFields`.
    QString footerStatement(const QStringList &sumFields) const;

private:
    // Reads up to `count` records after `after` (updated to the last one read).
    ResultBlock page(QVariantList &after, qsizetype count) const;

    ShopReportQuery query_;
    QVariantList after_; // the order key of the last record read by next()
};

// The shop server's text of a failed whole-shop read, for the person at the window.
QString shopReportFailure(const QString &reason, bool refused);

} // namespace lb
