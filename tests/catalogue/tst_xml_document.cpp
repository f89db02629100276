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

private slots:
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
