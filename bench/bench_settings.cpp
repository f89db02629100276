// Reading a settings file of many sections, as a damaged or hostile Tornel.ini may hold, at
// start-up: 40,000 and 100,000 sections of one key each, and one key looked up in the last.

#include "BenchFigures.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

int main()
{
    QTemporaryDir folder;
    std::printf("Settings file of many sections (3 runs):\n");
    for (int sections : {40000, 100000}) {
        const QString path = folder.filePath(QStringLiteral("Tornel-%1.ini").arg(sections));
        QByteArray content;
        for (int i = 0; i < sections; ++i)
            content += "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 1;
        file.close();
        const QString last = QStringLiteral("Section%1").arg(sections - 1);
        int found = 0;
        const Bench::Figures figures =
            Bench::time([&] { found = IniFile(path).readInteger(last, QStringLiteral("Key"), -1); }, 3);
        Bench::print(qPrintable(QStringLiteral("%1 sections, read and one lookup").arg(sections)), figures);
        if (found != sections - 1)
            return 1;
    }
    return 0;
}
