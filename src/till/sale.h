#pragma once

#include "promotions/promotion_engine.h"
#include "store/prepared_query.h"
#include "till/selected_member.h"
#include "ui/query_model.h"

#include <QObject>
#include <QString>

namespace lb {

// The sale in progress at the till: its number (Label2), the current operator's lines
// of posxssp in id order (DBGridEh1, whose current record is the current line), the
// running total (DBEdit2) and the attached member (Panel4). Windows read and change
// it; the till window shows it.
class Sale : public QObject {
    Q_OBJECT

public:
    explicit Sale(QObject *parent = nullptr);

    QueryModel *lines() { return &lines_; }
    const QueryModel *lines() const { return &lines_; }

    QString number() const { return number_; }
    // Makes a new sale number from the clock and today's count of posted sales
    // (Label2Click); throws ActionError.
    void renumber();
    // Keeps the number shown unless it is empty or a posted sale has it already, in which
    // case a new one is made; throws ActionError.
    void ensureUnpostedNumber();

    // Reloads the lines (positioned on the last one when asked) and the total; throws.
    void reload(bool toLastLine = false);
    // After a scan: the line the store's connection has just inserted joins the lines
    // held and becomes current, the total following; throws.
    void addWrittenLine();
    // Works out the running total anew from the lines held: the sum of their own zhje,
    // empty text when there are none, or the lines' total with their promotions; throws.
    void reloadTotal();
    // The promotions met by the lines as they are now, applied anew at every reload and
    // change; the promotions themselves are read at each new sale number and again after
    // master data came down from the shop server.
    const PromotionBook &promotionBook() const { return book_; }
    const PromotedSale &promoted() const { return promoted_; }
    bool anyPromotion() const { return !promoted_.promotions.isEmpty(); }
    QString totalText() const { return total_; }
    void setTotalText(const QString &text);

    const SelectedMember &member() const { return member_; }
    void setMember(const SelectedMember &member);
    // After a posted sale: card number, name, points and balance emptied, panel hidden;
    // category and rate stay as they were.
    void releaseMember();

signals:
    void numberChanged(const QString &number);
    void totalChanged(const QString &total);
    void memberChanged();
    void promotionsChanged();

private:
    void readPromotionBook();
    void applyPromotions();
    void showLinesAsCharged();
    void showTotal();

    QueryModel lines_;
    PromotionBook book_;
    bool bookRead_ = false;
    PromotedSale promoted_;
    QString linesOperator_;          // whose lines are held
    PreparedQuery::Texts lineTexts_; // the lines are read again after every scan
    QString number_;
    Decimal ownTotal_; // the lines' own zhje summed, kept as lines come and change
    QString total_;
    SelectedMember member_;
};

// The held lines' own unit price and amount (zje and zhje as the till priced them, in
// posxssp), beside zje and zhje as charged with the sale's promotions.
inline constexpr const char *kOwnUnitPrice = "own_zje";
inline constexpr const char *kOwnAmount = "own_zhje";

// The columns of the till's sale grid.
QList<GridColumn> saleGridColumns();

} // namespace lb
