#pragma once

#include "core/decimal.h"
#include "promotions/promotion_book.h"

#include <QList>

namespace lb {

// A sale line as the till priced it without promotions.
struct PromotionLine {
    QString product;
    int category = 0;
    Decimal quantity = 1;
    Decimal shelfPrice; // sj
    Decimal rate = 1;   // dzl: the member's or the store's rate the line took
    Decimal amount;     // zhje
};

// Units of one line sold under one promotion: what they cost and what they saved against
// the line's price at its rate.
struct PromotedShare {
    int promotion = 0; // index into the book's promotions()
    Decimal units;
    Decimal amount;
    Decimal saving;
};

struct PromotedLine {
    Decimal amount; // the line's amount with its promotions
    QList<PromotedShare> shares;
};

struct PromotionSaving {
    int promotion = 0; // index into the book's promotions()
    Decimal units;
    Decimal amount;
    Decimal saving;
};

struct PromotedSale {
    QList<PromotedLine> lines;         // one for each line given, in their order
    QList<PromotionSaving> promotions; // in the order of the first line each one took
    Decimal total;
    Decimal saving;
};

// The promotions of the book that apply to this buyer now, given to the whole sale at the
// customer's best: each unit takes at most one promotion, and of every assignment the one
// with the lowest total is chosen (ties: see searchPromotions). A unit under a promotion
// takes no rate; the rest of a line keeps its rate, rounded up to cents as the till does.
// Lines of no whole cents, or of no positive quantity, stay as they are; weighed lines
// (and lines of more than 999 pieces) take the per-unit prices only.
PromotedSale applyPromotions(const PromotionBook &book, const QList<PromotionLine> &lines, const PromotionBuyer &buyer);

} // namespace lb
