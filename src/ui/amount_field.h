#pragma once

class QLineEdit;

namespace lb {

// Makes `field` an amount field of a form (checkout, stock entry, top-up): at least wide
// enough to show 9,999,999.99 whole in its font (the largest typed figure, grouped as a
// cashier reads it), and a click or Tab into it selects what it holds, so that the figure
// typed next replaces it. Call it once the field has its font.
void makeAmountField(QLineEdit *field);

} // namespace lb
