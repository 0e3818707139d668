/*
 * Moves or shrinks the dialog onto its screen, then runs it modally and returns exec's result.
 */
#include "Modal.h"

#include "ScreenFit.h"

#include <QDialog>

int showModal(QDialog &dialog)
{
    ScreenFit::fitToScreen(dialog);
    return dialog.exec();
}
