#include "CatalogueFiles.h"
#include "link/UsbCan.h"
#include "support/ProgramFolder.h"
#include "support/ProgramOnLine.h"

#include <QTabWidget>
#include <QTest>

using namespace CatalogueFiles;

namespace {

// The sample catalogue with one text replaced; empty when the text is not there.
QByteArray sampleWith(const QByteArray &from, const QByteArray &to)
{
    QByteArray text = readAll(sampleCatalogue());
    const qsizetype at = text.indexOf(from);
    return at < 0 ? QByteArray() : text.replace(at, from.size(), to);
}

// The line of the sample catalogue a text stands on, counted from 1.
int lineOf(const QByteArray &text)
{
    const QByteArray sample = readAll(sampleCatalogue());
    return int(sample.left(sample.indexOf(text)).count('\n')) + 1;
}

} // namespace

// A catalogue whose table the device could not keep apart column by column stops the read
// before anything reaches the device: the user is told which element of devices.xml to mend.
class RefusedCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void readStopsAtTheCatalogue_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QString>("message");
        const QByteArray loops = R"(name="Шлейфы" columns="8")";
        // Without its address the eighth column would be written to 00, over another column.
        QTest::newRow("a column without an address")
            << sampleWith("        <TabAddr value=\"08\"/>\n", "")
            << QStringLiteral("Элемент «Table», атрибут «columns», строка %1: значение «8» больше числа адресов "
                              "таблицы (7): у каждой колонки должен быть свой элемент TabAddr, иначе колонка без "
                              "адреса записывалась бы в прибор поверх другой.")
                   .arg(lineOf(loops));
        // The frame carries the address's low byte: 101 would go to the first column's 01.
        QTest::newRow("an address beyond a byte")
            << sampleWith(R"(<TabAddr value="08"/>)", R"(<TabAddr value="101"/>)")
            << QStringLiteral("Элемент «TabAddr», атрибут «value», строка %1: значение «101» не является "
                              "шестнадцатеричным числом от 00 до FF: адрес таблицы передаётся прибору одним байтом.")
                   .arg(lineOf(R"(<TabAddr value="08"/>)"));
        QTest::newRow("columns beyond 32 bits")
            << sampleWith(loops, R"(name="Шлейфы" columns="99999999999")")
            << QStringLiteral("Элемент «Table», атрибут «columns», строка %1: значение «99999999999» слишком "
                              "велико: число должно умещаться в 32 бита.")
                   .arg(lineOf(loops));
    }

    void readStopsAtTheCatalogue()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, message);
        QVERIFY(!catalogue.isEmpty());
        // The simulated device knows its own tables; the user has since changed devices.xml.
        ProgramOnLine<ProgramFolder> program({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(program.sim->isReady());
        QVERIFY(write(program.cataloguePath(), catalogue));

        program.answerer.click(QStringLiteral("OK"));
        program.form->actRead->trigger();
        QTRY_COMPARE(program.answerer.windows().size(), 1);
        QCOMPARE(program.answerer.windows().first().text, message);
        QCOMPARE(program.form->PageControl->count(), 0);
        QVERIFY(!UsbCan.Connected);
        // Nothing reached the device: the simulator has seen no frame of the program.
        QVERIFY(program.command(QStringLiteral("count")));
        QCOMPARE(program.sim->received().size(), 0);
    }
};

QTEST_MAIN(RefusedCatalogueTest)
#include "tst_refused_catalogue.moc"
