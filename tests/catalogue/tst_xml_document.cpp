#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"

#include <QTest>
#include <libxml/tree.h>

// Attribute values changed in a document are written in place of the old ones, found in the
// file's own bytes past whatever markup stands before them; every other byte stays.
class XmlDocumentTest : public QObject {
    Q_OBJECT
private:
    // The first element named Device, depth first.
    static xmlNode *firstDevice(xmlNode *node)
    {
        for (; node; node = node->next) {
            if (XmlDocument::isElement(node, "Device"))
                return node;
            if (node->type == XML_ELEMENT_NODE)
                if (xmlNode *found = firstDevice(node->children))
                    return found;
        }
        return nullptr;
    }

    // n attributes, each with a blank before it.
    static QByteArray attributes(int n, const QByteArray &value = "0")
    {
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

    static QByteArray utf16(const QByteArray &utf8)
    {
        const QString text = QString::fromUtf8(utf8);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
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
        QTest::newRow("equal signs in values, comments, text and instructions")
            << head + "<Device a=\"" + QByteArray(5000, '=') + "\" b='" + QByteArray(5000, '=') + "'>" +
                   QByteArray(5000, '=') + "<![CDATA[" + attributes(2000) + "]]><?pi" + attributes(2000) + "?><!--" +
                   attributes(2000) + "--></Device>\n" + tail
            << QString();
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
            document.parse(file, QStringLiteral("devices.xml"));
            QCOMPARE(QString(), error);
            QVERIFY(document.documentElement());
        } catch (const PlatformError &failure) {
            QCOMPARE(failure.message(), error);
        }
    }

    void valueWrittenInPlace_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("markup in a comment")
            << QByteArray("<!-- <Device device_addr=\"9\"/> --><Root><Device device_addr=\"1\"/></Root>") << "12"
            << QByteArray("<!-- <Device device_addr=\"9\"/> --><Root><Device device_addr=\"12\"/></Root>");
        QTest::newRow("markup in character data")
            << QByteArray("<Root><![CDATA[<Device device_addr=\"9\">]]><Device device_addr=\"1\"/></Root>") << "12"
            << QByteArray("<Root><![CDATA[<Device device_addr=\"9\">]]><Device device_addr=\"12\"/></Root>");
        QTest::newRow("processing instruction holding >")
            << QByteArray("<?xml version=\"1.0\"?><?pi a > b <c d='e'>?><Root><Device device_addr='1'/></Root>") << "0"
            << QByteArray("<?xml version=\"1.0\"?><?pi a > b <c d='e'>?><Root><Device device_addr='0'/></Root>");
        QTest::newRow("document type with an internal subset")
            << QByteArray(
                   "<!DOCTYPE Root [\n<!ELEMENT Root ANY>\n<!ATTLIST Device device_addr CDATA \"]>\">\n"
                   "<!-- ]> <Device device_addr='9'> -->\n<?pi ]>?>\n]>\n<Root><Device device_addr=\"1\"/></Root>")
            << "255"
            << QByteArray(
                   "<!DOCTYPE Root [\n<!ELEMENT Root ANY>\n<!ATTLIST Device device_addr CDATA \"]>\">\n"
                   "<!-- ]> <Device device_addr='9'> -->\n<?pi ]>?>\n]>\n<Root><Device device_addr=\"255\"/></Root>");
        QTest::newRow("earlier values holding > and the other quote")
            << QByteArray("<Root a='x>y'><Device name='a>\"b' device_addr='1' version=\"2'>\"></Device></Root>")
            << "200"
            << QByteArray("<Root a='x>y'><Device name='a>\"b' device_addr='200' version=\"2'>\"></Device></Root>");
        QTest::newRow("prefixed attribute of the same name")
            << QByteArray("<Root xmlns:x=\"urn:x\"><Device x:device_addr=\"9\" device_addr=\"1\"/></Root>") << "5"
            << QByteArray("<Root xmlns:x=\"urn:x\"><Device x:device_addr=\"9\" device_addr=\"5\"/></Root>");
        QTest::newRow("elements before, end tags with blanks")
            << QByteArray("<Root><A><B/><C>text &amp; more</C ></A\n><Device\ndevice_addr\n=\n\"1\"/></Root>") << "33"
            << QByteArray("<Root><A><B/><C>text &amp; more</C ></A\n><Device\ndevice_addr\n=\n\"33\"/></Root>");
        QTest::newRow("value needing references")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root><Device device_addr='1'/></Root>")
            << "Тест & <'\"\t"
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root><Device device_addr='"
                          "&#1058;&#1077;&#1089;&#1090; &amp; &lt;&apos;\"&#9;'/></Root>");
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
        const QByteArray written = document.changedBytes();
        QCOMPARE(written, expected);

        XmlDocument reread;
        reread.parse(written, QStringLiteral("devices.xml"));
        QCOMPARE(XmlDocument::attribute(firstDevice(reread.documentElement()), "device_addr"), value);
    }

    // Only an attribute the element carries is written; none is added.
    void missingAttributeIsRefused()
    {
        XmlDocument document;
        document.parse("<Root><Device name=\"A\"/></Root>", QStringLiteral("devices.xml"));
        QVERIFY_THROWS_EXCEPTION(EWriteError, document.setAttribute(firstDevice(document.documentElement()),
                                                                    "device_addr", QStringLiteral("1")));
        QCOMPARE(document.changedBytes(), QByteArray("<Root><Device name=\"A\"/></Root>"));
    }
};

QTEST_GUILESS_MAIN(XmlDocumentTest)
#include "tst_xml_document.moc"
