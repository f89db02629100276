#include "editor/MainForm.h"

// Table kinds whose pages this program does not fill yet keep a captioned empty page.

void TMainForm::BuildParameterPage(QWidget *, TreeNode *, TreeNode *, bool)
{
}

void TMainForm::BuildKeyPage(QWidget *, TreeNode *, TreeNode *, bool)
{
}

void TMainForm::BuildPasswordPage(QWidget *, TreeNode *, TreeNode *, bool)
{
}
