#include "platform/Numbers.h"
#include "platform/SpinEdit.h"
#include "platform/ToolkitTexts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <limits>

namespace {

const QDateTime Modified(QDate(2024, 3, 5), QTime(7, 8));

void writeFile(const QString &path, int bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(Modified, QFileDevice::FileModificationTime));
}

// A folder of a subfolder, two text files and a catalogue, shown in a file dialog's detail view
// through `filter`.
struct ShownFolder {
    QTemporaryDir folder;
    QFileDialog dialog;
    QTreeView *view = nullptr;

    explicit ShownFolder(QFileDialog::AcceptMode mode, const QString &filter = QStringLiteral("*.txt"))
    {
        QDir(folder.path()).mkdir(QStringLiteral("Журналы"));
        writeFile(folder.filePath(QStringLiteral("журнал.txt")), 1150);
        writeFile(folder.filePath(QStringLiteral("монитор.txt")), 500);
        writeFile(folder.filePath(QStringLiteral("devices.xml")), 2000);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(filter);
        dialog.setDirectory(folder.path());
        dialog.show();
        view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    }

    const QAbstractItemModel &files() const { return *view->model(); }

    QModelIndex row(const QString &name) const
    {
        for (int row = 0; row < files().rowCount(view->rootIndex()); ++row)
            if (const QModelIndex found = files().index(row, 0, view->rootIndex()); found.data().toString() == name)
                return found;
        return {};
    }

    // The detail view's texts of one file after its name: size, kind and date.
    QStringList details(const QString &name) const
    {
        const QModelIndex found = row(name);
        QStringList texts;
        for (int column = 1; found.isValid() && column < files().columnCount(view->rootIndex()); ++column)
            texts << found.siblingAtColumn(column).data().toString();
        return texts;
    }
};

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
        ShownFolder shown(QFileDialog::AcceptSave);
        QVERIFY(shown.view);
        QTRY_COMPARE(shown.files().rowCount(shown.view->rootIndex()), 3);

        QStringList headings;
        for (int column = 0; column < shown.files().columnCount(shown.view->rootIndex()); ++column)
            headings << shown.files().headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, QStringList({"Имя", "Размер", "Тип", "Дата изменения"}));

        const QString date = QStringLiteral("05.03.2024 07:08");
        QCOMPARE(shown.details(QStringLiteral("Журналы")).value(1), QStringLiteral("Папка"));
        const QStringList log = shown.details(QStringLiteral("журнал.txt"));
        QCOMPARE(log.value(0), QStringLiteral("1,12 кБ"));
        QCOMPARE(log.value(2), date);
        // The kind's name comes from the system's file kinds, in their Russian.
        QVERIFY2(QRegularExpression(QStringLiteral("^[А-Яа-яЁё ]+$")).match(log.value(1)).hasMatch(),
                 qPrintable(log.value(1)));
        const QStringList monitor = shown.details(QStringLiteral("монитор.txt"));
        QCOMPARE(monitor.value(0), QStringLiteral("500 Б"));
        QCOMPARE(monitor.value(2), date);
    }

    // As the dialog opens, every date and kind shows whole, and so do all four columns.
    void fileDialogDetailsShowWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }

    void fileDialogDetailsShowWhole()
    {
        QFETCH(int, mode);
        ShownFolder shown(QFileDialog::AcceptMode(mode), QStringLiteral("*.txt *.xml"));
        QVERIFY(shown.view);
        QTRY_COMPARE(shown.files().rowCount(shown.view->rootIndex()), 4);
        QTRY_VERIFY(!shown.details(QStringLiteral("devices.xml")).value(1).isEmpty());
        const QHeaderView *header = shown.view->header();
        const QFontMetricsF metrics(shown.view->font());
        // A cell draws its text inside a margin each side, past which the text is cut short.
        const int margins =
            2 * (shown.view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.view) + 1);
        for (const QString name : {"Журналы", "журнал.txt", "монитор.txt", "devices.xml"}) {
            const QStringList details = shown.details(name);
            const QString kind = details.value(1);
            const QString date = details.value(2);
            QVERIFY2(header->sectionSize(2) >= metrics.horizontalAdvance(kind) + margins,
                     qPrintable(kind + QStringLiteral(": %1").arg(header->sectionSize(2))));
            QVERIFY2(header->sectionSize(3) >= metrics.horizontalAdvance(date) + margins,
                     qPrintable(date + QStringLiteral(": %1").arg(header->sectionSize(3))));
        }
        QVERIFY2(header->sectionViewportPosition(3) + header->sectionSize(3) <= shown.view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(header->sectionViewportPosition(3))
                                .arg(shown.view->viewport()->width())));
    }

    // A file clicked in the Russian detail view is the file the dialog gives.
    void clickedFileIsChosen()
    {
        ShownFolder shown(QFileDialog::AcceptOpen);
        QVERIFY(shown.view);
        QTRY_VERIFY(shown.row(QStringLiteral("монитор.txt")).isValid());
        const QModelIndex file = shown.row(QStringLiteral("монитор.txt"));
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.view->visualRect(file).center());
        auto *buttons = shown.dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        QCOMPARE(shown.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(shown.dialog.selectedFiles(), QStringList({shown.folder.filePath(QStringLiteral("монитор.txt"))}));
    }

    // Numbers keep the plain form the program shows, takes and stores them in.
    void numbersKeepTheirForm_data()
    {
        QTest::addColumn<int>("value");
        for (const int value :
             {0, 7, -5, 999, 1000, 65535, -123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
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
