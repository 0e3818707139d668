#include "Modal.h"

#include <QDialog>

int showModal(QDialog &dialog)
{
    return dialog.exec();
}
