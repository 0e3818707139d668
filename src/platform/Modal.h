#pragma once

class QDialog;

// Every modal window of the module is shown through here and runs its own
// event loop until it closes; tests drive such loops by the dialog's object name.
int showModal(QDialog &dialog);
