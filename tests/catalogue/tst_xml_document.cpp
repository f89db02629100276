/*
 * Tests XmlDocument in three areas: the cap on attributes per element and per document type, the
 * choice of which file encodings are read or refused, and the writing of one attribute value back
 * into the file's bytes. Each data function builds whole files as byte arrays and pairs them with
 * the expected outcome. An expected error string that is empty means the parse must succeed. The
 * helpers build repeated attributes, attribute declarations, byte-order-marked UTF-16 and
 * iconv-converted text. Writing tests call setAttribute, then changedBytes, then parse the result
 * again to check that the value reads back unchanged.
 */
#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"

#include <QStringEncoder>
#include <QTest>
#include <iconv.h>
#include <libxml/tree.h>

// Attribute values changed in a document are written in place of the old ones, found in the
// file's own bytes past whatever markup stands before them; every other byte stays.
class XmlDocumentTest : public QObject {
    Q_OBJECT
private:
    // The first element named Device, depth first.
    static xmlNode *firstDevice(xmlNode *node)
    {
        // Sibling nodes are checked in order, and each element is searched through its children
        // before the scan moves on. The result is a preorder walk that returns nullptr for a null
        // start or when nothing matches.
        for (; node; node = node->next) {
            if (XmlDocument::isElement(node, "Device"))
                return node;
            // The walk descends only into element nodes.
            if (node->type == XML_ELEMENT_NODE)
                if (xmlNode *found = firstDevice(node->children))
                    return found;
        }
        return nullptr;
    }

    // n attributes, each with a blank before it.
    static QByteArray attributes(int n, const QByteArray &value = "0")
    {
        // Names are numbered from 1, so they never repeat and only the count can trip a limit;
        // attributes(2) gives ` a1="0" a2="0"`, and n of 0 gives an empty array.
        QByteArray written;
        for (int i = 1; i <= n; ++i)
            written += " a" + QByteArray::number(i) + "=\"" + value + '"';
        return written;
    }

    // n attribute declarations with default values.
    static QByteArray declarations(int n)
    {
        QByteArray written;
        for (int i = 1; i <= n; ++i)
            written += "<!ATTLIST Device d" + QByteArray::number(i) + " CDATA \"x\">\n";
        return written;
    }

    // The byte order mark FF FE is placed first, then the QString's UTF-16 code units are copied
    // as they lie in memory; size() counts units, so the byte length is twice that.
    static QByteArray utf16(const QByteArray &utf8)
    {
        const QString text = QString::fromUtf8(utf8);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }

    // The text in an encoding iconv knows by that name; empty when it cannot write it whole.
    static QByteArray encoded(const QString &text, const char *encoding)
    {
        // The converter goes from UTF-8 into the named encoding. If iconv has no such converter,
        // it returns iconv_t(-1) and the helper yields an empty array, which
        // encodingsTheBoundIsFoundIn rejects.
        const iconv_t cd = iconv_open(encoding, "UTF-8");
        if (cd == iconv_t(-1))
            return {};
        QByteArray utf8 = text.toUtf8();
        // Eight output bytes per input byte, plus 16, is room enough for four-byte encodings; a
        // 10-byte input gets a 96-byte buffer.
        QByteArray out(utf8.size() * 8 + 16, '\0');
        char *in = utf8.data();
        std::size_t inLeft = std::size_t(utf8.size());
        char *to = out.data();
        std::size_t outLeft = std::size_t(out.size());
        // The second call, with null input, flushes any pending shift state. Because of &&, it
        // runs only after the main conversion succeeds, and a character the target cannot hold
        // makes the first call fail.
        const bool whole = iconv(cd, &in, &inLeft, &to, &outLeft) != std::size_t(-1) &&
                           iconv(cd, nullptr, nullptr, &to, &outLeft) != std::size_t(-1);
        iconv_close(cd);
        // outLeft counts unused space, so keeping size minus outLeft drops the zero padding.
        return whole ? out.left(out.size() - qsizetype(outLeft)) : QByteArray();
    }

private slots:
    // An element of more attributes than any file of the program holds is refused before the
    // parser compares them all, with its name and line; so is a document type declaring more.
    void attributesBounded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error"); // empty when the file is read
        const QByteArray head("<?xml version=\"1.0\"?>\n<Root>\n");
        const QByteArray tail("</Root>\n");
        QTest::newRow("1000 attributes") << head + "<Device" + attributes(1000) + "/>\n" + tail << QString();
        QTest::newRow("1001 attributes") << head + "<Device" + attributes(1001) + "/>\n" + tail
                                         << "devices.xml, строка 3: у элемента «Device» больше 1000 атрибутов";
        QTest::newRow("5000 attributes on an element's third line")
            << head + "<Device name=\"a\"\n\n" + attributes(5000) + ">\n</Device>\n" + tail
            << "devices.xml, строка 3: у элемента «Device» больше 1000 атрибутов";
        QTest::newRow("after a crowded comment and text")
            << head + "<!-- " + attributes(2000) + " -->\n<Table>a=b=c" + QByteArray(5000, '=') + "</Table>\n<Key" +
                   attributes(1001) + "/>\n" + tail
            << "devices.xml, строка 5: у элемента «Key» больше 1000 атрибутов";
        // Device carries only two real attributes; the thousands of pairs in values, text, CDATA,
        // an instruction and a comment must not add to the count, so the file parses.
        QTest::newRow("equal signs in values, comments, text and instructions")
            << head + "<Device a=\"" + QByteArray(5000, '=') + "\" b='" + QByteArray(5000, '=') + "'>" +
                   QByteArray(5000, '=') + "<![CDATA[" + attributes(2000) + "]]><?pi" + attributes(2000) + "?><!--" +
                   attributes(2000) + "--></Device>\n" + tail
            << QString();
        // The element name comes back decoded from UTF-16 in the message.
        QTest::newRow("UTF-16") << utf16(head + "<Устройство" + attributes(1001) + "/>\n" + tail)
                                << "devices.xml, строка 3: у элемента «Устройство» больше 1000 атрибутов";
        QTest::newRow("1000 declared") << "<!DOCTYPE Root [\n" + declarations(1000) + "]>\n<Root><Device/></Root>"
                                       << QString();
        QTest::newRow("1001 declared") << "<!DOCTYPE Root [\n" + declarations(1001) + "]>\n<Root><Device/></Root>"
                                       << "devices.xml, строка 1002: файл объявляет больше 1000 атрибутов";
    }

    void attributesBounded()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        XmlDocument document;
        try {
            // The file name is passed only for messages; every expected error begins with it.
            document.parse(file, QStringLiteral("devices.xml"));
            // This is reached only when parse did not throw, so a row that expected a refusal
            // fails here.
            QCOMPARE(QString(), error);
            QVERIFY(document.documentElement());
        } catch (const PlatformError &failure) {
            // A row that expected success has an empty error string, so any thrown message fails
            // this comparison.
            QCOMPARE(failure.message(), error);
        }
    }

    // The parser honours the encoding a file starts in and the one its declaration names; the
    // bound above is found only in the encodings the scanner reads. A file in any other is
    // refused before it is parsed, naming the encoding.
    void encodingsTheBoundIsFoundIn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("refused"); // the encoding named, empty when the file is read
        // The Cyrillic name value is read back after parsing, which proves the bytes were decoded
        // in the right encoding rather than merely accepted.
        const auto declared = [](const char *encoding) {
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<Root><Device name=\"Торнел-А\"/></Root>\n")
                .arg(QLatin1String(encoding));
        };
        const QString bare = QStringLiteral("<Root><Device name=\"Торнел-А\"/></Root>\n");
        // WriteBom puts the encoding's byte order mark first; the lambda at 132 writes the same
        // text without it.
        const auto bom = [](QStringEncoder::Encoding encoding, const QString &text) {
            QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
            return QByteArray(encoder.encode(text));
        };
        const auto without = [](QStringEncoder::Encoding encoding, const QString &text) {
            QStringEncoder encoder(encoding);
            return QByteArray(encoder.encode(text));
        };

        // Read as they always were.
        QTest::newRow("UTF-8") << declared("UTF-8").toUtf8() << QString();
        QTest::newRow("UTF-8 undeclared") << bare.toUtf8() << QString();
        QTest::newRow("UTF-8 with its mark") << bom(QStringEncoder::Utf8, declared("utf-8")) << QString();
        QTest::newRow("windows-1251") << encoded(declared("windows-1251"), "CP1251") << QString();
        // The bytes after the UTF-8 mark are windows-1251; the row expects the declared encoding
        // to be used, since the name must read back intact.
        QTest::newRow("windows-1251 after a UTF-8 mark")
            << "\xEF\xBB\xBF" + encoded(declared("windows-1251"), "CP1251") << QString();
        QTest::newRow("KOI8-R") << encoded(declared("KOI8-R"), "KOI8-R") << QString();
        QTest::newRow("CP866") << encoded(declared("cp866"), "CP866") << QString();
        QTest::newRow("ISO-8859-5") << encoded(declared("ISO-8859-5"), "ISO-8859-5") << QString();
        QTest::newRow("UTF-16LE with its mark") << bom(QStringEncoder::Utf16LE, declared("UTF-16")) << QString();
        QTest::newRow("UTF-16BE with its mark") << bom(QStringEncoder::Utf16BE, declared("UTF-16")) << QString();
        // With no mark, the parse must still detect UTF-16 from the bytes alone, in either byte
        // order.
        QTest::newRow("UTF-16LE without a mark") << without(QStringEncoder::Utf16LE, declared("UTF-16")) << QString();
        QTest::newRow("UTF-16BE without a mark") << without(QStringEncoder::Utf16BE, declared("UTF-16")) << QString();
        QTest::newRow("UTF-16 with its mark, undeclared") << bom(QStringEncoder::Utf16LE, bare) << QString();
        // The mark decides here: UTF-16 bytes declaring UTF-8 are still read. Contrast row 188,
        // where UTF-8 bytes declaring UTF-16LE are refused.
        QTest::newRow("UTF-16 declared UTF-8") << bom(QStringEncoder::Utf16LE, declared("UTF-8")) << QString();
        QTest::newRow("UTF-16LE declared so") << bom(QStringEncoder::Utf16LE, declared("utf-16le")) << QString();
        QTest::newRow("UTF-16BE declared so") << bom(QStringEncoder::Utf16BE, declared("UTF-16BE")) << QString();
        QTest::newRow("UTF-16LE declared UCS-2LE") << bom(QStringEncoder::Utf16LE, declared("UCS-2LE")) << QString();

        // The parser would read them in an encoding the scanner does not.
        const QString utf32 = QStringLiteral("devices.xml: файл в кодировке UTF-32%1, а читаются только файлы в UTF-8, "
                                             "UTF-16 и однобайтовых кодировках, где символы ASCII записаны как есть "
                                             "(windows-1251, KOI8-R и подобных)");
        QTest::newRow("UTF-32BE") << without(QStringEncoder::Utf32BE, bare) << utf32.arg(QString());
        QTest::newRow("UTF-32LE") << without(QStringEncoder::Utf32LE, bare) << utf32.arg(QString());
        QTest::newRow("UTF-32BE with its mark") << bom(QStringEncoder::Utf32BE, bare) << utf32.arg(QString());
        QTest::newRow("UTF-32LE with its mark") << bom(QStringEncoder::Utf32LE, bare) << utf32.arg(QString());
        QTest::newRow("UTF-32BE declared") << without(QStringEncoder::Utf32BE, declared("UTF-32"))
                                           << utf32.arg(QStringLiteral(" (объявлена «UTF-32»)"));
        QTest::newRow("UTF-32LE declared")
            << bom(QStringEncoder::Utf32LE, declared("UCS-4LE")) << utf32.arg(QStringLiteral(" (объявлена «UCS-4LE»)"));
        // Each character takes four bytes with the ASCII byte third (00 00 3C 00), matching
        // neither big nor little endian order; it is still reported as UTF-32.
        QTest::newRow("UCS-4 of an unusual byte order") << QByteArray("\0\0<\0\0\0R\0", 8) << utf32.arg(QString());
        const QString refused =
            QStringLiteral("devices.xml: %1, а читаются только файлы в UTF-8, UTF-16 и однобайтовых "
                           "кодировках, где символы ASCII записаны как есть (windows-1251, KOI8-R "
                           "и подобных)");
        // The declaration is itself written in EBCDIC, and the message still quotes the name it
        // declares.
        QTest::newRow("EBCDIC") << encoded(QStringLiteral("<?xml version=\"1.0\" encoding=\"IBM037\"?><Root/>"),
                                           "IBM037")
                                << refused.arg(QStringLiteral("файл в кодировке EBCDIC (объявлена «IBM037»)"));
        QTest::newRow("EBCDIC undeclared") << encoded(QStringLiteral("<?xml version=\"1.0\"?><Root/>"), "IBM037")
                                           << refused.arg(QStringLiteral("файл в кодировке EBCDIC"));
        // This builds the message for files whose bytes can be scanned but whose declaration names
        // an encoding outside the accepted set.
        const auto declaring = [&refused](const char *encoding) {
            return refused.arg(QStringLiteral("файл объявляет кодировку «%1»").arg(QLatin1String(encoding)));
        };
        QTest::newRow("UTF-7") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><Root a+AD0AIg-1+ACI-/>")
                               << declaring("UTF-7");
        // The declaration is still found across a newline, a tab, single quotes and blanks around
        // '='. The name is quoted as written, in lower case.
        QTest::newRow("UTF-7 with blanks and single quotes")
            << QByteArray("<?xml version='1.0'\n\tencoding = 'utf-7'  ?><Root/>") << declaring("utf-7");
        QTest::newRow("UTF-7 without a version")
            << QByteArray("<?xml encoding=\"UTF-7\"?><Root/>") << declaring("UTF-7");
        QTest::newRow("UTF-16LE declared in UTF-8") << declared("UTF-16LE").toUtf8() << declaring("UTF-16LE");
        QTest::newRow("Shift_JIS") << declared("Shift_JIS").toUtf8() << declaring("Shift_JIS");
        QTest::newRow("GBK") << declared("GBK").toUtf8() << declaring("GBK");
        QTest::newRow("ISO-2022-JP") << declared("ISO-2022-JP").toUtf8() << declaring("ISO-2022-JP");
        // The same declared name as the EBCDIC row, but in ASCII bytes, so the message reports the
        // declaration rather than EBCDIC.
        QTest::newRow("IBM037 declared in ASCII") << declared("IBM037").toUtf8() << declaring("IBM037");
        QTest::newRow("an encoding nobody knows") << declared("no-such-code").toUtf8() << declaring("no-such-code");
        QTest::newRow("UTF-16 declaring windows-1251")
            << bom(QStringEncoder::Utf16LE, declared("windows-1251")) << declaring("windows-1251");
        // A little-endian file declaring its own order is read (row 153); declaring the other
        // order is refused.
        QTest::newRow("UTF-16LE declaring UTF-16BE")
            << bom(QStringEncoder::Utf16LE, declared("UTF-16BE")) << declaring("UTF-16BE");
        QTest::newRow("UTF-16BE declaring UTF-7")
            << without(QStringEncoder::Utf16BE, declared("UTF-7")) << declaring("UTF-7");
    }

    void encodingsTheBoundIsFoundIn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, refused);
        // This catches encoded() returning nothing because this system's iconv lacks the
        // converter.
        QVERIFY(!file.isEmpty());
        XmlDocument document;
        try {
            document.parse(file, QStringLiteral("devices.xml"));
            QCOMPARE(QString(), refused);
            // XmlDocument::attribute is given the Device found depth first, so a failed lookup
            // shows up as a wrong value.
            QCOMPARE(XmlDocument::attribute(firstDevice(document.documentElement()), "name"),
                     QStringLiteral("Торнел-А"));
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(), refused);
        }
    }

    // A hundred thousand attributes in UTF-32 go no further than a thousand and one in UTF-8.
    void crowdedUtf32IsRefusedBeforeTheParse()
    {
        // Each attribute is six or more characters, so the big-endian UTF-32 file runs to several
        // megabytes. Only the exception type is checked, not its message.
        const QString text = QStringLiteral("<Root") + QString::fromLatin1(attributes(100000)) + QStringLiteral("/>");
        QStringEncoder encoder(QStringEncoder::Utf32BE);
        XmlDocument document;
        QVERIFY_THROWS_EXCEPTION(PlatformError, document.parse(encoder.encode(text), QStringLiteral("devices.xml")));
    }

    void valueWrittenInPlace_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        // Only the real Device changes, even though a tag-like Device sits inside the comment
        // before it. The value grows from one to two characters, and every other byte stays.
        QTest::newRow("markup in a comment")
            << QByteArray("<!-- <Device device_addr=\"9\"/> --><Root><Device device_addr=\"1\"/></Root>") << "12"
            << QByteArray("<!-- <Device device_addr=\"9\"/> --><Root><Device device_addr=\"12\"/></Root>");
        QTest::newRow("markup in character data")
            << QByteArray("<Root><![CDATA[<Device device_addr=\"9\">]]><Device device_addr=\"1\"/></Root>") << "12"
            << QByteArray("<Root><![CDATA[<Device device_addr=\"9\">]]><Device device_addr=\"12\"/></Root>");
        // The '>' and the tag-like text inside the instruction must not end the scan early.
        QTest::newRow("processing instruction holding >")
            << QByteArray("<?xml version=\"1.0\"?><?pi a > b <c d='e'>?><Root><Device device_addr='1'/></Root>") << "0"
            << QByteArray("<?xml version=\"1.0\"?><?pi a > b <c d='e'>?><Root><Device device_addr='0'/></Root>");
        // "]>" appears inside a quoted default, a comment and an instruction, and none of these
        // close the subset; only the final one does.
        QTest::newRow("document type with an internal subset")
            << QByteArray(
                   "<!DOCTYPE Root [\n<!ELEMENT Root ANY>\n<!ATTLIST Device device_addr CDATA \"]>\">\n"
                   "<!-- ]> <Device device_addr='9'> -->\n<?pi ]>?>\n]>\n<Root><Device device_addr=\"1\"/></Root>")
            << "255"
            << QByteArray(
                   "<!DOCTYPE Root [\n<!ELEMENT Root ANY>\n<!ATTLIST Device device_addr CDATA \"]>\">\n"
                   "<!-- ]> <Device device_addr='9'> -->\n<?pi ]>?>\n]>\n<Root><Device device_addr=\"255\"/></Root>");
        // Values before the target hold '>' and the other quote character, and the target keeps
        // its single quotes.
        QTest::newRow("earlier values holding > and the other quote")
            << QByteArray("<Root a='x>y'><Device name='a>\"b' device_addr='1' version=\"2'>\"></Device></Root>")
            << "200"
            << QByteArray("<Root a='x>y'><Device name='a>\"b' device_addr='200' version=\"2'>\"></Device></Root>");
        // x:device_addr is a different name, so only the unprefixed attribute after it is written.
        QTest::newRow("prefixed attribute of the same name")
            << QByteArray("<Root xmlns:x=\"urn:x\"><Device x:device_addr=\"9\" device_addr=\"1\"/></Root>") << "5"
            << QByteArray("<Root xmlns:x=\"urn:x\"><Device x:device_addr=\"9\" device_addr=\"5\"/></Root>");
        // Line breaks around '=' and blanks in end tags are allowed between the markup and the
        // value.
        QTest::newRow("elements before, end tags with blanks")
            << QByteArray("<Root><A><B/><C>text &amp; more</C ></A\n><Device\ndevice_addr\n=\n\"1\"/></Root>") << "33"
            << QByteArray("<Root><A><B/><C>text &amp; more</C ></A\n><Device\ndevice_addr\n=\n\"33\"/></Root>");
        // The value's Cyrillic is written as decimal references (Т is U+0422, so &#1058;). & and <
        // become &amp; and &lt;, and the apostrophe becomes &apos; because the value is
        // single-quoted. The double quote stays as is, and the tab becomes &#9;.
        QTest::newRow("value needing references")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root><Device device_addr='1'/></Root>")
            << "Тест & <'\"\t"
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root><Device device_addr='"
                          "&#1058;&#1077;&#1089;&#1090; &amp; &lt;&apos;\"&#9;'/></Root>");
        // An empty value is still located, and the new text goes between its quotes.
        QTest::newRow("empty value") << QByteArray("<Root><Device device_addr=''/></Root>") << "7"
                                     << QByteArray("<Root><Device device_addr='7'/></Root>");
    }

    void valueWrittenInPlace()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        XmlDocument document;
        document.parse(file, QStringLiteral("devices.xml"));
        xmlNode *device = firstDevice(document.documentElement());
        QVERIFY(device);
        document.setAttribute(device, "device_addr", value);
        // changedBytes returns the whole file, so the comparison checks every byte, not only the
        // value.
        const QByteArray written = document.changedBytes();
        QCOMPARE(written, expected);

        XmlDocument reread;
        // Reading the written bytes back must give the exact string that was set, including any
        // references.
        reread.parse(written, QStringLiteral("devices.xml"));
        QCOMPARE(XmlDocument::attribute(firstDevice(reread.documentElement()), "device_addr"), value);
    }

    // Only an attribute the element carries is written; none is added.
    void missingAttributeIsRefused()
    {
        XmlDocument document;
        document.parse("<Root><Device name=\"A\"/></Root>", QStringLiteral("devices.xml"));
        // The element has only a name, so the call throws EWriteError instead of adding
        // device_addr.
        QVERIFY_THROWS_EXCEPTION(EWriteError, document.setAttribute(firstDevice(document.documentElement()),
                                                                    "device_addr", QStringLiteral("1")));
        // The failed call leaves changedBytes equal to the bytes that were parsed.
        QCOMPARE(document.changedBytes(), QByteArray("<Root><Device name=\"A\"/></Root>"));
    }
};

// The test runs without a GUI application object, executing each private slot with every row of
// its data function.
QTEST_GUILESS_MAIN(XmlDocumentTest)
#include "tst_xml_document.moc"
