// The key-code reader binding: loading the library and turning its answer into a key code,
// seen through stand-in libraries that answer as scripted.

#include "link/KeyDll.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QTest>

namespace {

QString standIn(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Scripts the stand-in that is loaded now.
void script(int32_t result, const char *text)
{
    reinterpret_cast<void (*)(int32_t, const char *)>(KeyDllHandle.resolve("FakeKeyDll_Script"))(result, text);
}

int initCalls(int32_t (&arguments)[2])
{
    return reinterpret_cast<int (*)(int32_t *)>(KeyDllHandle.resolve("FakeKeyDll_InitCalls"))(arguments);
}

} // namespace

class KeyDllTest : public QObject {
    Q_OBJECT

private slots:
    // Every CKeyDll() here is a new temporary, yet each one sees the library the previous one
    // loaded, so the state is shared; unloading after each test makes the next test load from its
    // own folder.
    void cleanup() { CKeyDll().Unload(); }

    void codeFromReaderText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // The first two and last two characters are dropped and the pairs between them are
        // reversed: 01 02 03 04 05 FF becomes FF0504030201.
        QTest::newRow("six pairs between two and two") << "A10102030405FFB2"
                                                       << "FF0504030201";
        QTest::newRow("pairs beyond the text are empty") << "A1010203B2"
                                                         << "030201";
        // Of "A1010B2" the middle is "010", which splits into "01" and "0"; reversed, they give
        // "0" then "01", which is "001".
        QTest::newRow("odd length: a last pair of one") << "A1010B2"
                                                        << "001";
        // With the outer pairs dropped, only the first six pairs, 01 to 06, are taken and
        // reversed, and 07 and 08 are ignored.
        QTest::newRow("more than six pairs") << "06010203040506070899"
                                             << "060504030201";
        // Four characters leave nothing between the outer pairs, so the code is empty.
        QTest::newRow("four characters") << "A1B2"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void codeFromReaderText()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(CKeyDll::CodeFromReaderText(text), code);
    }

    void missingLibraryIsNoReader()
    {
        // Nothing can load from this folder, so ReadKeyCode reports -1 after the error text.
        ProgramDir::setPath(QStringLiteral("/nonexistent/tornel"));
        QVERIFY(!CKeyDll().Load());
        QVERIFY(!CKeyDll().IsLoaded());
        QCOMPARE(CKeyDll().ReadKeyCode(), QStringLiteral("Ошибка - -1"));
    }

    // A library without both functions counts as not loaded: the editor reads codes from the
    // CAN line and never calls into it.
    void libraryLackingAFunctionIsNoReader()
    {
        ProgramDir::setPath(standIn("keydll-without-data"));
        QVERIFY(CKeyDll().Load());
        QVERIFY(!CKeyDll().IsLoaded());
        QCOMPARE(CKeyDll().ReadKeyCode(), QStringLiteral("Ошибка - -1"));
        int32_t arguments[2];
        // No init call was counted, so ReadKeyCode answered without calling into the library.
        QCOMPARE(initCalls(arguments), 0);
    }

    void readKeyCode_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("text"); // a null array: the library hands out no text
        QTest::addColumn<QString>("code");
        // A result of 1 turns the text into a code: "060F0E0D0C0B0A01" keeps 0F0E0D0C0B0A, which
        // reversed gives 0A0B0C0D0E0F; any other result gives the error text with that number.
        QTest::newRow("read") << 1 << QByteArray("060F0E0D0C0B0A01") << "0A0B0C0D0E0F";
        QTest::newRow("not ready") << 0 << QByteArray("060F0E0D0C0B0A01") << "Ошибка - 0";
        QTest::newRow("reader error") << 3 << QByteArray() << "Ошибка - 3";
        QTest::newRow("negative code") << -7 << QByteArray() << "Ошибка - -7";
        // Even with a result of 1, four characters of text yield an empty code.
        QTest::newRow("short text") << 1 << QByteArray("0601") << "";
        QTest::newRow("no text") << 1 << QByteArray() << "";
    }

    void readKeyCode()
    {
        QFETCH(int, result);
        QFETCH(QByteArray, text);
        QFETCH(QString, code);
        ProgramDir::setPath(standIn("keydll-fake"));
        QVERIFY(CKeyDll().Load());
        QVERIFY(CKeyDll().IsLoaded());
        script(result, text.isNull() ? nullptr : text.constData());
        int32_t arguments[2];
        // Each ReadKeyCode calls init exactly once, with the arguments 1 and 6, and this holds
        // whatever the scripted result is.
        const int before = initCalls(arguments);
        QCOMPARE(CKeyDll().ReadKeyCode(), code);
        QCOMPARE(initCalls(arguments), before + 1);
        QCOMPARE(arguments[0], 1);
        QCOMPARE(arguments[1], 6);
    }
};

QTEST_GUILESS_MAIN(KeyDllTest)
#include "tst_KeyDll.moc"
