#pragma once

#include <QString>

class PaketGridModel;

// Writes the monitor's grid as a text file: the titles, then every row down to the empty last
// one, each cell as the grid shows it followed by "|", CR LF after every line, in Windows-1251
// ("?" for a character the code page lacks). The text is built first and then written to a new
// file put in place of an existing one only once whole: a failure leaves the old file as it was
// and raises EWriteError with the reason.
void SaveGridToTextFile(const QString &fileName, const PaketGridModel &grid);
