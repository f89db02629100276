#pragma once

// A file dialog shows its files' sizes and dates in the machine's locale, which may well be
// English; the program's are Russian, whatever the machine's.
namespace FileDialogDetails {

// Makes every file dialog of the program that Qt draws itself show them so; once per run, after
// the application object exists.
void install();

} // namespace FileDialogDetails
