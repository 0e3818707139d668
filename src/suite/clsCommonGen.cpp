/*
 * Selects the first combo entry whose item data, compared as a double, equals the leading number
 * of the value; with no match the current selection stays as it was.
 */
#include "clsCommonGen.h"

#include "base/TextConversion.h"

#include <QComboBox>

void clsCommonGen::selectcomboitembyvalue(QComboBox *combo, const QVariant &value)
{
    const double wanted = TextConversion::leadingNumber(TextConversion::textOf(value));
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toDouble() == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
