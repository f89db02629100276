/*
 * Tests the Numbers conversions from text to integer: the strict parser, the check for integers
 * too large for 32 bits, rounding conversion of a variant, and decimal text of an int. The strict
 * parser comes in three forms that must agree row by row. On undecoded UTF-8 it reports success,
 * strToInt returns the value or raises EConvertError, and strToIntDef returns the value or its
 * default.
 */
#include "platform/Exceptions.h"
#include "platform/Numbers.h"

#include <QTest>
#include <limits>

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void strict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "300" << true << 300;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("plus sign") << "+7" << true << 7;
        // Blanks are allowed before the number but not after it.
        QTest::newRow("leading blanks") << "  12" << true << 12;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("hex 0x") << "0x10" << true << 16;
        QTest::newRow("hex 0X upper digits") << "0XFF" << true << 255;
        QTest::newRow("hex dollar") << "$1f" << true << 31;
        // Hex text is a 32-bit pattern, so eight F digits read as -1; a ninth digit, as in
        // 0x100000000, is refused.
        QTest::newRow("hex full pattern") << "0xFFFFFFFF" << true << -1;
        // A prefix with no digits is not a number.
        QTest::newRow("bare 0x") << "0x" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        // One past the int maximum is refused, not wrapped around.
        QTest::newRow("overflow") << "2147483648" << false << 0;
        QTest::newRow("hex too long") << "0x100000000" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("Cyrillic") << "12д" << false << 0;
        // Only ASCII digits count.
        QTest::newRow("fullwidth digits") << "１２" << false << 0;
    }
    void strict()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        // The same text in UTF-8, read undecoded, gives the same answer.
        int32_t fromUtf8 = 0;
        // Success or failure on the UTF-8 bytes must match the row, as for the QString forms
        // below.
        QCOMPARE(Numbers::tryUtf8ToInt(text.toUtf8(), fromUtf8), valid);
        if (valid)
            QCOMPARE(fromUtf8, value);
        if (valid) {
            QCOMPARE(Numbers::strToInt(text), value);
            QCOMPARE(Numbers::strToIntDef(text, 99), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(EConvertError, Numbers::strToInt(text));
            // Invalid text gives back the default 99 instead of raising.
            QCOMPARE(Numbers::strToIntDef(text, 99), 99);
        }
    }

    // An integer too large for 32 bits is told apart from a text that is no integer.
    void tooLarge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooLarge");
        // True only for text that would be a valid integer but for its size: blanks before it are
        // allowed, while anything after it makes it no integer at all.
        QTest::newRow("just above the maximum") << "2147483648" << true;
        QTest::newRow("just below the minimum") << "-2147483649" << true;
        QTest::newRow("eleven digits") << "99999999999" << true;
        QTest::newRow("a hundred digits") << QString(100, QLatin1Char('9')) << true;
        QTest::newRow("hex of nine digits") << "0x100000000" << true;
        QTest::newRow("leading blanks") << "  99999999999" << true;
        QTest::newRow("the maximum") << "2147483647" << false;
        QTest::newRow("the minimum") << "-2147483648" << false;
        // $FFFFFFFF fits as a 32-bit pattern, so it is not too large.
        QTest::newRow("the whole hex pattern") << "$FFFFFFFF" << false;
        QTest::newRow("a letter after the digits") << "99999999999x" << false;
        QTest::newRow("a trailing blank") << "99999999999 " << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void tooLarge()
    {
        QFETCH(QString, text);
        QFETCH(bool, tooLarge);
        QCOMPARE(Numbers::isTooLargeInteger(text), tooLarge);
    }

    void conversionErrorNamesTheText()
    {
        try {
            Numbers::strToInt(QStringLiteral("12z"));
            QFAIL("no error");
        } catch (const EConvertError &error) {
            // The message quotes the whole rejected text in single quotes.
            QVERIFY(error.message().contains(QStringLiteral("'12z'")));
        }
    }

    void variant_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("integer") << "14" << true << 14;
        QTest::newRow("negative") << "-3" << true << -3;
        // Half is rounded to the even neighbour, so 2.5 gives 2, while 2.6 gives 3.
        QTest::newRow("fraction rounds half to even") << "2.5" << true << 2;
        QTest::newRow("fraction rounds up") << "2.6" << true << 3;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        // 1e20 is a number but beyond int, so the conversion raises.
        QTest::newRow("huge") << "1e20" << false << 0;
    }
    void variant()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid)
            QCOMPARE(Numbers::varToInt(text), value);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, Numbers::varToInt(text));
    }

    // Shared texts or not, every value reads as QString::number writes it, also asked twice.
    void decimalText_data()
    {
        QTest::addColumn<int>("value");
        // Zero, small values, 4095 and 4096, 65535, -1 and both int limits.
        for (int value :
             {0, 7, 255, 4095, 4096, 65535, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
            QTest::addRow("%d", value) << value;
    }
    void decimalText()
    {
        QFETCH(int, value);
        QCOMPARE(Numbers::decimalText(value), QString::number(value));
        // Asked a second time, the same value must give the same text.
        QCOMPARE(Numbers::decimalText(value), QString::number(value));
    }
};

QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
