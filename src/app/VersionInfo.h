#pragma once

#include <QString>

// The program's version record, built in with the program: a translation entry and, under it,
// the standard string values. Fills each text that is given with the value of that name
// (ProductName, FileVersion, LegalCopyright, CompanyName) and leaves the others alone, also
// when the record, its translation entry or the value is missing.
void GetVersionInfo(QString *productName, QString *fileVersion, QString *legalCopyright, QString *companyName);
