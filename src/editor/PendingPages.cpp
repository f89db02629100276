#include "editor/MainForm.h"

// Table kinds whose pages this program does not fill yet keep a captioned empty page.

void TMainForm::BuildPasswordPage(QWidget *, TreeNode *, TreeNode *, bool)
{
}
