/*
 * Exercises TConfigForm::SaveDeviceAddresses, which writes the device_addr values held in the
 * catalogue tree's CDevice records back into devices.xml. Each slot writes a catalogue into the
 * temporary folder and loads it into tvConfig with LoadXmlToTree. It then changes addresses
 * through the records and compares the file's raw bytes with what is expected. The cases cover
 * byte-exact preservation in several encodings, how nodes pair with Device elements, files edited
 * after loading, and read-only, missing, broken or oversized files. In every case the test expects
 * no message box and no leftover file beside devices.xml.
 */
#include "CatalogueFiles.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "platform/Cp1251.h"
#include "support/ModalAnswerer.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace CatalogueFiles;

// Writing the catalogue's device addresses back into devices.xml.
class DeviceAddressesTest : public QObject {
    Q_OBJECT
private:
    // Becomes the working directory in initTestCase, so the devices.xml of every slot lives only
    // here and goes when the test object is destroyed.
    QTemporaryDir folder;
    // Made anew in init and deleted in cleanup, so no tree or record outlives its slot.
    TConfigForm *form = nullptr;

    QString catalogue() const { return folder.filePath(QStringLiteral("devices.xml")); }

    // Writes a catalogue, loads it and returns its devices' records in tree order.
    QList<CDevice *> loadCatalogue(const QByteArray &bytes)
    {
        write(catalogue(), bytes);
        // The returned pointers belong to the tree's nodes, so they are valid only until the next
        // load or until cleanup deletes the form.
        form->LoadXmlToTree(catalogue(), form->tvConfig);
        QList<CDevice *> devices;
        const TreeNodes &tree = *form->tvConfig->Items();
        for (int i = 0; i < tree.topCount(); ++i)
            devices << tree.top(i)->record<CDevice>();
        return devices;
    }

    // Three devices A, B and C at addresses 1, 2 and 3; the between text goes in just before B,
    // which lets a slot put a comment among the Device elements.
    static QByteArray twoDevices(const QByteArray &between = QByteArray())
    {
        return "<?xml version=\"1.0\"?>\n<Root>\n  <DeviceList>\n    <Device name=\"A\" device_addr=\"1\"/>\n    " +
               between + "<Device name=\"B\" device_addr=\"2\"/>\n    <Device name=\"C\" device_addr=\"3\"/>\n" +
               "  </DeviceList>\n</Root>\n";
    }

    // Hidden files are listed too, so any temporary or backup file left by the write-back shows up
    // in the comparisons.
    QStringList entriesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    // SaveDeviceAddresses is expected to write devices.xml here, the same file that catalogue()
    // names.
    void initTestCase() { QDir::setCurrent(folder.path()); }
    void init() { form = new TConfigForm; }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    // Only the address changes: encoding, declaration, comments and every other byte stay.
    void onlyTheAddressChanges_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QByteArray>("name");
        // The second device's name in the sample's own encoding, so the search below matches the
        // raw file bytes rather than decoded text.
        QTest::newRow("UTF-8") << sampleCatalogue() << QStringLiteral("Торнел-АСПТ").toUtf8();
        QTest::newRow("windows-1251") << sampleCatalogueCp1251()
                                      << QByteArray("\xD2\xEE\xF0\xED\xE5\xEB-\xC0\xD1\xCF\xD2");
    }

    void onlyTheAddressChanges()
    {
        QFETCH(QString, sample);
        QFETCH(QByteArray, name);
        const QByteArray original = readAll(sample);
        const QList<CDevice *> devices = loadCatalogue(original);
        // devices[1] is the sample's second Device element, whose attributes the expected text
        // names.
        devices[1]->device_addr = 7;
        form->SaveDeviceAddresses();

        QByteArray expected = original;
        const QByteArray before = "name=\"" + name + "\" version=\"2.0\" device_id=\"21\" device_addr=\"2\"";
        // If the sample lacked this exact run of attributes, replace would change nothing and the
        // comparison would prove nothing, so its presence is checked first.
        QVERIFY(expected.contains(before));
        expected.replace(before, "name=\"" + name + "\" version=\"2.0\" device_id=\"21\" device_addr=\"7\"");
        QCOMPARE(readAll(catalogue()), expected);
        // Only devices.xml may remain in the folder, with no temporary or backup file next to it.
        QCOMPARE(entriesInFolder(), QStringList{"devices.xml"});
    }

    // A catalogue as people and other tools write them. After a write-back the file differs
    // from the original in the changed address values alone, in any encoding.
    void onlyTheAddressBytesChange_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("windows-1251") << QStringLiteral("windows-1251");
        QTest::newRow("UTF-8") << QStringLiteral("UTF-8");
        QTest::newRow("UTF-16LE with its mark") << QStringLiteral("UTF-16LE");
        QTest::newRow("UTF-16BE with its mark") << QStringLiteral("UTF-16BE");
    }

    void onlyTheAddressBytesChange()
    {
        QFETCH(QString, encoding);
        // The text mixes forms a hand-written file may take: both quote kinds, spaces around =,
        // attributes over several lines, entity and character references, CRLF line ends, comments
        // and a padded '007'. Any re-serialisation of the file would therefore change some byte.
        const QString text =
            QStringLiteral("<?xml version='1.0' encoding='%1'?>\r\n"
                           "<!-- Каталог приборов -->\r\n"
                           "<Catalogue>\r\n"
                           "\t<DeviceList>\r\n"
                           "\t\t<Device name='Торнел-А' version='3.1'\r\n"
                           "\t\t        device_id='14' device_addr='1'>\r\n"
                           "\t\t\t<Table name='Общие &amp; &#1087;рочие' type='table' columns='2'></Table>\r\n"
                           "\t\t\t<!-- между таблицами -->\r\n"
                           "\t\t\t<Table name=\"Ключи\" type='key'>\r\n"
                           "\t\t\t\t<Parameter name='Тип &quot;ключа&quot; &#x2116;' type='список'\r\n"
                           "\t\t\t\t\tdefault_value='1'></Parameter>\r\n"
                           "\t\t\t</Table>\r\n"
                           "\t\t</Device>\r\n"
                           "\t\t<Device\r\n\t\t\tname=\"Торнел-АСПТ\"\r\n\t\t\tdevice_id = \"21\"\r\n"
                           "\t\t\tdevice_addr = '2' ></Device>\r\n"
                           "\t\t<Device name='Торнел-АСПТ-А&apos;' device_id='22' device_addr=\"3\"/>\r\n"
                           "\t\t<Device name='Торнел-Б' device_id='23' device_addr='007'/>\r\n"
                           "\t</DeviceList>\r\n"
                           "</Catalogue>\r\n")
                .arg(encoding.startsWith(QLatin1String("UTF-16")) ? QStringLiteral("UTF-16") : encoding);
        // For UTF-16 the declaration names only UTF-16, and the byte order comes from the mark
        // that WriteBom puts in front. Each encoding therefore yields a file whose declaration
        // matches its bytes.
        const auto encode = [&encoding](const QString &from) {
            if (encoding == QLatin1String("windows-1251"))
                return Cp1251::encode(from);
            if (encoding == QLatin1String("UTF-8"))
                return from.toUtf8();
            QStringEncoder encoder(encoding == QLatin1String("UTF-16LE") ? QStringEncoder::Utf16LE
                                                                         : QStringEncoder::Utf16BE,
                                   QStringEncoder::Flag::WriteBom);
            return QByteArray(encoder.encode(from));
        };

        const QList<CDevice *> devices = loadCatalogue(encode(text));
        QCOMPARE(devices.size(), 4);
        // The &apos; reference in the third name reads back as an apostrophe, so the loader
        // decodes references rather than keeping raw text.
        QCOMPARE(devices[2]->name, QStringLiteral("Торнел-АСПТ-А'"));
        // The new values include both ends of the byte, 0 and 255, and widen '1' and '3' to three
        // digits, so the rewrite cannot rely on the old value's length.
        devices[0]->device_addr = 200;
        devices[1]->device_addr = 0;
        devices[2]->device_addr = 255;
        QCOMPARE(devices[3]->device_addr, 7); // unchanged, and so not rewritten as "7"
        form->SaveDeviceAddresses();

        QString expected = text;
        expected.replace(QStringLiteral("device_addr='1'"), QStringLiteral("device_addr='200'"))
            .replace(QStringLiteral("device_addr = '2'"), QStringLiteral("device_addr = '0'"))
            .replace(QStringLiteral("device_addr=\"3\""), QStringLiteral("device_addr=\"255\""));
        // Only the three address values differ. The declaration, comments, quotes, spacing, line
        // ends and the untouched '007' must match the original byte for byte in its own encoding.
        QCOMPARE(readAll(catalogue()), encode(expected));
        QCOMPARE(entriesInFolder(), QStringList{"devices.xml"});

        // Loading the written file again gives the new numbers, so the write-back also produces a
        // catalogue the loader accepts.
        const QList<CDevice *> reread = loadCatalogue(encode(expected));
        QCOMPARE(reread[0]->device_addr, 200);
        QCOMPARE(reread[1]->device_addr, 0);
        QCOMPARE(reread[2]->device_addr, 255);
    }

    // A catalogue the user made read-only is left as it is, without a word.
    void readOnlyCatalogueStaysAsItIs()
    {
        const QList<CDevice *> devices = loadCatalogue(twoDevices());
        devices[0]->device_addr = 50;
        QVERIFY(QFile::setPermissions(catalogue(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The answerer records every window that appears while it lives, so an empty list
        // afterwards shows the save raised no message.
        ModalAnswerer answers;
        form->SaveDeviceAddresses();
        QCOMPARE(readAll(catalogue()), twoDevices());
        // No write bit may come back, so the save must not make the file writable in order to
        // replace it.
        QCOMPARE(QFile::permissions(catalogue()) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(answers.windows().isEmpty());
        QVERIFY(QFile::setPermissions(catalogue(), QFile::ReadOwner | QFile::WriteOwner));
    }

    // How elements and catalogue devices are paired, and which elements get an address.
    void pairing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QByteArray>("expected");
        // Every element is paired in order with its record: 1, 2 and 3 become 11, 12 and 13, each
        // within its own quotes.
        QTest::newRow("every device")
            << twoDevices() << QList<int>{11, 12, 13}
            << twoDevices().replace("\"1\"", "\"11\"").replace("\"2\"", "\"12\"").replace("\"3\"", "\"13\"");
        // A comment is a sibling too: B is paired with C's record, C with none.
        QTest::newRow("comment shifts the pairing") << twoDevices("<!-- x -->\n    ") << QList<int>{11, 12, 13}
                                                    << twoDevices("<!-- x -->\n    ").replace("\"1\"", "\"11\"");
        // The byte order mark, the single-quoted declaration with standalone, and the blank CRLF
        // line before the root all stay as written.
        QTest::newRow("prolog kept as written")
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n\r\n"
                          "<Root><DeviceList><Device name=\"A\" device_addr=\"1\"/></DeviceList></Root>\n")
            << QList<int>{11}
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n\r\n"
                          "<Root><DeviceList><Device name=\"A\" device_addr=\"11\"/></DeviceList></Root>\n");
        // The first record's 11 has no attribute to go into, so A stays without one, while B,
        // paired by position, gets 12.
        QTest::newRow("element without an address gets none")
            << QByteArray("<Root><DeviceList><Device name=\"A\"/><Device name=\"B\" device_addr=\"2\"/>"
                          "</DeviceList></Root>\n")
            << QList<int>{11, 12}
            << QByteArray("<Root><DeviceList><Device name=\"A\"/>"
                          "<Device name=\"B\" device_addr=\"12\"/></DeviceList></Root>\n");
    }

    void pairing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, addresses);
        QFETCH(QByteArray, expected);
        const QList<CDevice *> devices = loadCatalogue(file);
        // There is one record per Device element, so each address in the row has a record to go
        // to.
        QCOMPARE(devices.size(), addresses.size());
        for (int i = 0; i < devices.size(); ++i)
            devices[i]->device_addr = addresses[i];
        form->SaveDeviceAddresses();
        QCOMPARE(readAll(catalogue()), expected);
    }

    void fileEditedSinceItWasLoadedKeepsItsAddresses()
    {
        const QList<CDevice *> devices = loadCatalogue(twoDevices());
        devices[1]->device_addr = 9;
        // The file is changed behind the form's back after loading; the save must then keep the
        // edited bytes and drop the address 9.
        const QByteArray edited = twoDevices().replace("name=\"B\"", "name=\"B2\"");
        write(catalogue(), edited);
        form->SaveDeviceAddresses();
        QCOMPARE(readAll(catalogue()), edited);
    }

    void twoVersionsOfOneModelEachKeepTheirOwn()
    {
        // Both elements share name and device_id and differ only by version. The second record's 5
        // must land in the 2.0 element, not in the first element of that name.
        const QByteArray file = "<?xml version=\"1.0\"?>\n<Root><DeviceList>"
                                "<Device name=\"Торнел-А\" version=\"3.1\" device_id=\"14\" device_addr=\"1\"/>"
                                "<Device name=\"Торнел-А\" version=\"2.0\" device_id=\"14\" device_addr=\"1\"/>"
                                "</DeviceList></Root>\n";
        const QList<CDevice *> devices = loadCatalogue(file);
        devices[1]->device_addr = 5;
        form->SaveDeviceAddresses();
        QByteArray expected = file;
        expected.replace("\"2.0\" device_id=\"14\" device_addr=\"1\"", "\"2.0\" device_id=\"14\" device_addr=\"5\"");
        QCOMPARE(readAll(catalogue()), expected);
    }

    void nodeWithoutADeviceIsNotReadAsOne()
    {
        loadCatalogue(twoDevices());
        TreeNodes &tree = *form->tvConfig->Items();
        tree.clear();
        // The tree is emptied and given one node holding a CTable named A, the same name as the
        // file's first device. A node whose record is not a CDevice must not be taken for one, so
        // the file stays as it was.
        auto table = std::make_shared<CTable>();
        table->name = QStringLiteral("A");
        tree.addChild(nullptr, QStringLiteral("A"), table);
        form->SaveDeviceAddresses();
        QCOMPARE(readAll(catalogue()), twoDevices());
    }

    // Nothing is written and nothing is said when devices.xml cannot be used.
    void unusableCatalogues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("not XML") << QByteArray("<Root><DeviceList>");
        QTest::newRow("no device list") << QByteArray("<Root><Device name=\"A\" device_addr=\"1\"/></Root>");
        QTest::newRow("empty root") << QByteArray("<Root/>");
    }

    void unusableCatalogues()
    {
        QFETCH(QByteArray, file);
        // A good catalogue is loaded and an address changed first, so the save has something to
        // write. Only then is the file on disk replaced by the unusable one.
        loadCatalogue(twoDevices());
        form->tvConfig->Items()->firstTop()->record<CDevice>()->device_addr = 40;
        write(catalogue(), file);
        ModalAnswerer answers;
        form->SaveDeviceAddresses();
        QCOMPARE(readAll(catalogue()), file);
        QVERIFY(answers.windows().isEmpty());
    }

    void missingCatalogueStaysMissing()
    {
        loadCatalogue(twoDevices());
        // The file is removed after loading; the save must not create it again.
        QFile::remove(catalogue());
        ModalAnswerer answers;
        form->SaveDeviceAddresses();
        QVERIFY(!QFile::exists(catalogue()));
        QVERIFY(answers.windows().isEmpty());
    }

    // A write that fails half way (the disk full) leaves the old catalogue whole.
    void failedWriteLeavesTheOldFile()
    {
        QByteArray file = twoDevices();
        // A 4000-byte comment ahead of the root makes the catalogue larger than the 1024-byte file
        // size limit set below, so the rewrite cannot finish.
        file.insert(file.indexOf("<Root>"), "<!--" + QByteArray(4000, 'x') + "-->\n");
        const QList<CDevice *> devices = loadCatalogue(file);
        devices[0]->device_addr = 99;

        // A write past RLIMIT_FSIZE raises SIGXFSZ, which would end the process by default; with
        // the signal ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, so restoring the old limit afterwards is permitted.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        ModalAnswerer answers;
        form->SaveDeviceAddresses();
        // The limit is restored at once, before any check, so reading the file and the later slots
        // run without it.
        setrlimit(RLIMIT_FSIZE, &old);

        // The old bytes are still whole, with no partial or temporary file left beside
        // devices.xml.
        QCOMPARE(readAll(catalogue()), file);
        QCOMPARE(entriesInFolder(), QStringList{"devices.xml"});
        QVERIFY(answers.windows().isEmpty());
    }
};

QTEST_MAIN(DeviceAddressesTest)
#include "tst_device_addresses.moc"
