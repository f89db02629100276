#include "platform/Numbers.h"
#include "platform/SpinEdit.h"
#include "platform/ToolkitTexts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <limits>

namespace {

// The detail view's texts of one file, by its name.
QStringList detailsOf(const QAbstractItemModel &files, const QModelIndex &folder, const QString &name)
{
    for (int row = 0; row < files.rowCount(folder); ++row)
        if (files.index(row, 0, folder).data().toString() == name) {
            QStringList texts;
            for (int column = 1; column < files.columnCount(folder); ++column)
                texts << files.index(row, column, folder).data().toString();
            return texts;
        }
    return {};
}

void writeFile(const QString &path, int bytes, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class ToolkitTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(ToolkitTexts::install());
        QVERIFY(ToolkitTexts::install()); // a second call changes nothing
    }

    // The file dialogs and standard buttons read in the program's language.
    void toolkitSpeaksRussian()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    // The save dialog as a window shows it: headings, kinds, sizes and dates all Russian, the
    // machine's locale being what it may.
    void fileDialogDetailsAreRussian()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Журналы")));
        const QDateTime modified(QDate(2024, 3, 5), QTime(7, 8));
        writeFile(folder.filePath(QStringLiteral("журнал.txt")), 1150, modified);
        writeFile(folder.filePath(QStringLiteral("монитор.txt")), 500, modified);

        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("*.txt"));
        dialog.setDirectory(folder.path());
        dialog.show();
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        const QAbstractItemModel &files = *view->model();
        QTRY_COMPARE(files.rowCount(view->rootIndex()), 3);

        QStringList headings;
        for (int column = 0; column < files.columnCount(view->rootIndex()); ++column)
            headings << files.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, QStringList({"Имя", "Размер", "Тип", "Дата изменения"}));

        const QString date = QStringLiteral("05.03.2024 07:08");
        QCOMPARE(detailsOf(files, view->rootIndex(), QStringLiteral("Журналы")).value(1), QStringLiteral("Папка"));
        const QStringList log = detailsOf(files, view->rootIndex(), QStringLiteral("журнал.txt"));
        QCOMPARE(log.value(0), QStringLiteral("1,12 кБ"));
        QCOMPARE(log.value(2), date);
        // The kind's name comes from the system's file kinds, in their Russian.
        QVERIFY2(QRegularExpression(QStringLiteral("^[А-Яа-яЁё ]+$")).match(log.value(1)).hasMatch(), qPrintable(log.value(1)));
        const QStringList monitor = detailsOf(files, view->rootIndex(), QStringLiteral("монитор.txt"));
        QCOMPARE(monitor.value(0), QStringLiteral("500 Б"));
        QCOMPARE(monitor.value(2), date);
    }

    // Numbers keep the plain form the program shows, takes and stores them in.
    void numbersKeepTheirForm_data()
    {
        QTest::addColumn<int>("value");
        for (const int value : {0, 7, -5, 999, 1000, 65535, -123456, std::numeric_limits<int>::max(),
                                std::numeric_limits<int>::min()})
            QTest::addRow("%d", value) << value;
    }

    void numbersKeepTheirForm()
    {
        QFETCH(int, value);
        const QString plain = QString::number(value);
        SpinEdit edit;
        edit.setBounds(0, 0);
        edit.setValue(value);
        QCOMPARE(edit.text(), plain);
        edit.setValue(value == 0 ? 1 : 0);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, plain);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.value(), value);
        QCOMPARE(Numbers::strToInt(plain), value);
        QCOMPARE(Numbers::decimalText(value), plain);
    }
};

QTEST_MAIN(ToolkitTextsTest)
#include "tst_toolkittexts.moc"
