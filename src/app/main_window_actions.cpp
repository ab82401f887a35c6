#include "main_window.h"

// The File and Help commands that open dialogs of their own. Each stays
// silent until its dialog exists.

void TfrmMain::miBackupExecute() {}

void TfrmMain::miRestoreExecute() {}

void TfrmMain::actSettingsExecute() {}

void TfrmMain::miAboutExecute() {}
