/*
 * Checks how TConfigForm::LoadXmlToTree turns catalogue and configuration (.DEV) files into record
 * trees: which nodes it makes, the record fields and defaults it fills, the texts and image
 * indexes it gives, and how it answers files it cannot or must not read. Each test function and
 * data row gets a fresh form from init, which cleanup deletes, so no tree carries over between
 * cases. Most cases write a generated document to case.xml in one temporary folder through load,
 * read it into the file tree or the catalogue tree, and compare picture's flattened lines with the
 * expected ones. Unreadable files are checked through the message boxes ModalAnswerer records;
 * conversion errors are checked as EConvertError thrown out to the caller.
 */
#include "CatalogueFiles.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "platform/Exceptions.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace CatalogueFiles;

// Reading catalogues and .DEV files into record trees: the records, the tree's shape, texts and
// images, and what happens to bad files.
class CatalogueReaderTest : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves the whole test object, and its contents are removed with it;
    // cases reuse the same file names, so each write replaces the file the previous case left.
    QTemporaryDir folder;
    // Created by init and deleted by cleanup, so it is valid only inside a test function.
    TConfigForm *form = nullptr;

    QString file(const QString &name) const { return folder.filePath(name); }

    // Loads a document made of `body` into the file tree, or as the catalogue into its tree.
    TreeNodes &load(const QString &body, bool asCatalogue = false)
    {
        // The name matters: the expected error texts begin with "case.xml", so renaming this file
        // changes every message those tests compare.
        const QString path = file(QStringLiteral("case.xml"));
        // document wraps the body, so the body's own first line is the file's second, which every
        // expected line number counts on.
        write(path, document(body));
        // False selects the configuration file tree; true selects the catalogue tree, where table
        // addresses and columns are checked strictly.
        RecordTreeView *tree = asCatalogue ? form->tvConfig : form->tvConfigFile;
        // An EConvertError from the reader is not caught here; it passes out to the calling test.
        form->LoadXmlToTree(path, tree);
        return *tree->Items();
    }

    // Used after a read that should leave the tree alone, to see what tvConfigFile holds now.
    TreeNodes &fileTree() { return *form->tvConfigFile->Items(); }

private slots:
    // Runs before every test function and every data row, so each row starts from an empty pair of
    // trees.
    void init() { form = new TConfigForm; }
    void cleanup()
    {
        // Deleting the form frees its trees; records survive only where a test still holds a
        // shared_ptr to them.
        delete form;
        form = nullptr;
    }

    // Both rows name the same catalogue, stored once in UTF-8 and once in windows-1251; the test
    // expects one tree from both.
    void sampleCatalogueInBothEncodings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("UTF-8") << sampleCatalogue();
        QTest::newRow("windows-1251") << sampleCatalogueCp1251();
    }

    void sampleCatalogueInBothEncodings()
    {
        QFETCH(QString, path);
        form->LoadXmlToTree(path, form->tvConfig);
        const TreeNodes &tree = *form->tvConfig->Items();

        // The sample holds three devices at the top level, in file order.
        QCOMPARE(tree.topCount(), 3);
        QCOMPARE(tree.top(0)->text, QStringLiteral("Торнел-А"));
        QCOMPARE(tree.top(1)->text, QStringLiteral("Торнел-АСПТ"));
        QCOMPARE(tree.top(2)->text, QStringLiteral("Торнел-АСПТ-А"));
        const CDevice *device = tree.top(0)->record<CDevice>();
        QVERIFY(device);
        QCOMPARE(device->ElementName, QStringLiteral("Device"));
        QCOMPARE(device->device_id, 14);
        QCOMPARE(device->device_addr, 1);
        QCOMPARE(device->version, QStringLiteral("3.1"));

        // item(1) is the device's second child; table nodes get image 1 when their type is
        // "table".
        const TreeNode *loops = tree.top(0)->item(1);
        const CTable *loopTable = loops->record<CTable>();
        QCOMPARE(loops->text, QStringLiteral("Шлейфы"));
        QCOMPARE(loopTable->columns, 8);
        // The eight TabAddr elements become the table's address list in document order, as
        // written.
        QCOMPARE(loopTable->TabAddr, QStringList({"01", "02", "03", "04", "05", "06", "07", "08"}));
        QCOMPARE(loops->imageIndex, 1);

        const TreeNode *keys = tree.top(0)->item(3);
        QCOMPARE(keys->text, QStringLiteral("Таблица ключей"));
        QCOMPARE(keys->record<CTable>()->can_type, 3);
        // A table of type "key" gets image 4; can_type is read from its attribute.
        QCOMPARE(keys->imageIndex, 4);
        const TreeNode *keyType = keys->item(1);
        QCOMPARE(keyType->text, QStringLiteral("Тип ключа"));
        QCOMPARE(keyType->count(), 3);
        QCOMPARE(keyType->item(1)->record<CItem>()->value, QStringLiteral("2"));
        // The item value nodes under a parameter get image 3, and the record keeps its value
        // attribute as text.
        QCOMPARE(keyType->item(1)->imageIndex, 3);

        const TreeNode *passwords = tree.top(0)->item(4);
        // A table of type "pass" gets image 5.
        QCOMPARE(passwords->imageIndex, 5);
        QCOMPARE(passwords->record<CTable>()->can_type, 1); // absent: the default
        QCOMPARE(passwords->record<CTable>()->max_key_count, 8);
        // The password table of the catalogue holds no Pass elements, so its node has no children.
        QVERIFY(!passwords->hasChildren());

        // Both encodings read to the same tree, character for character.
        static QStringList first;
        if (first.isEmpty())
            first = picture(tree);
        else
            QCOMPARE(picture(tree), first);
    }

    void configurationFile()
    {
        // TORNEL_SOURCE_DIR comes from the build and points at the source tree, so the file is
        // read where it is kept, not copied.
        form->LoadXmlToTree(QStringLiteral(TORNEL_SOURCE_DIR "/tests/catalogue/data/sample.DEV"), form->tvConfigFile);
        // Each expected line is a node's text followed by its image index in brackets, indented
        // two spaces per level; flag nodes read as the loop name with 1 or 0, and the lines with
        // empty text at image 3 are item values.
        QCOMPARE(
            picture(fileTree()),
            QStringList({"Торнел-А [0]", "  Общие параметры [1]", "    Время на выход, с [2]", "       [3]",
                         "    Режим работы [2]", "       [3]", "  Таблица ключей [4]", "    <Охрана> №5 [6]",
                         "      ШС1 (1) [7]", "      ШС2 (0) [7]", "      ШС3 (0) [7]", "      ШС4 (1) [7]",
                         "  Таблица паролей [5]", "    Администратор [8]", "      ШС1 (1) [7]", "      ШС2 (1) [7]"}));
        const TreeNode *device = fileTree().firstTop();
        // The device address is read from this file, not from the catalogue, so it differs from
        // the sample's 1.
        QCOMPARE(device->record<CDevice>()->device_addr, 5);
        QCOMPARE(device->item(0)->item(1)->item(0)->record<CItem>()->value, QStringLiteral("В составе системы"));
        const CKey *key = device->item(1)->item(0)->record<CKey>();
        // The key record's Key_hos list holds its four flags in order, the same values the picture
        // shows as 1, 0, 0, 1.
        QCOMPARE(key->Key_hos, QList<bool>({true, false, false, true}));
        QCOMPARE(key->key_type, 2);
        QCOMPARE(device->item(2)->item(0)->record<CPass>()->password, QStringLiteral("1234"));
    }

    // Reads a .DEV-style body into the file tree and checks how each attribute is converted,
    // including the lenient fallbacks for text that is no number.
    void recordFieldsAndTheirDefaults()
    {
        TreeNodes &tree = load(QStringLiteral(
            "<Root><DeviceList><Device name=\"Д\" version=\"1.0\" device_id=\"21\" device_addr=\"7\">"
            "<Table name=\"Т\" columns=\"abc\" column_width=\"\" can_data_size=\"4\">"
            "<TabAddr/><TabAddr value=\"1A\"/><TabAddr value=\"0b\"/>"
            "<Parameter name=\"П\" type=\"числовой\" can_id_razdel=\"x\" address=\"6\" address_bit=\"8\""
            " default_value=\"5\" max_value=\"99\" formula=\"-1\"><ItemValue name=\"v\" value=\"12\" id=\"1\"/>"
            "</Parameter></Table>"
            "<Table type=\"key\" can_type=\"3\" name=\"Ключи\" max_key_count=\"many\">"
            "<Key id=\"2\" name=\"&lt;ключ&gt; №5\" key_type=\"1\" key_code=\"0A0B0C0D0E0F\" master=\"2\""
            " hos_count=\"2\" KeyVz_Sn=\"258\" KeyLocLevel=\"-1\"/></Table>"
            "<Table type=\"pass\" name=\"Пароли\"><Pass id=\"1\" name=\"Админ\" password=\"12\" administrator=\"1\""
            " disabled=\"0\" access=\"3\" hos_key=\"1\" hos_count=\"2\"/></Table>"
            "</Device></DeviceList></Root>"));
        const TreeNode *deviceNode = tree.firstTop();
        const CDevice *device = deviceNode->record<CDevice>();
        QCOMPARE(device->name, QStringLiteral("Д"));
        QCOMPARE(device->device_id, 21);
        QCOMPARE(device->device_addr, 7);

        const CTable *table = deviceNode->item(0)->record<CTable>();
        // A table without a type attribute is read as type "table", and can_type without an
        // attribute is 1.
        QCOMPARE(table->type, QStringLiteral("table"));
        QCOMPARE(table->can_type, 1);
        // columns="abc" is no number and falls back to 1; column_width="" falls back to 50.
        QCOMPARE(table->columns, 1);
        QCOMPARE(table->column_width, 50);
        QCOMPARE(table->can_data_size, 4);
        // A table with no max_key_count attribute gets 1.
        QCOMPARE(table->max_key_count, 1);
        // A TabAddr with no value attribute is stored as "00"; the others keep their text as
        // written, case included.
        QCOMPARE(table->TabAddr, QStringList({"00", "1A", "0b"}));

        const TreeNode *parameterNode = deviceNode->item(0)->item(0);
        const CParameter *parameter = parameterNode->record<CParameter>();
        // can_id_razdel="x" is no number and reads as 0.
        QCOMPARE(parameter->can_id_razdel, 0);
        QCOMPARE(parameter->address, QStringLiteral("6"));
        QCOMPARE(parameter->address_bit, 8);
        QCOMPARE(parameter->default_value, QStringLiteral("5"));
        QCOMPARE(parameter->min_value, 0); // absent from a .DEV file
        QCOMPARE(parameter->max_value, 99);
        // formula keeps its sign: "-1" reads as -1.
        QCOMPARE(parameter->formula, -1);
        const CItem *stored = parameterNode->item(0)->record<CItem>();
        QCOMPARE(stored->ElementName, QStringLiteral("ItemValue"));
        QCOMPARE(stored->value, QStringLiteral("12"));

        const TreeNode *keyNode = deviceNode->item(1)->item(0);
        // max_key_count="many" falls back to 1, the same value an absent attribute gives.
        QCOMPARE(deviceNode->item(1)->record<CTable>()->max_key_count, 1);
        const CKey *key = keyNode->record<CKey>();
        // Entity references in the name are expanded into the node text.
        QCOMPARE(keyNode->text, QStringLiteral("<ключ> №5"));
        QCOMPARE(keyNode->imageIndex, 6);
        QCOMPARE(key->id, 2);
        QCOMPARE(key->key_code, QStringLiteral("0A0B0C0D0E0F"));
        // master="2" reads as true: any nonzero number is set.
        QVERIFY(key->master);
        QCOMPARE(key->hos_count, 2);
        // The field keeps one byte: 258 is 0x102 and leaves 2.
        QCOMPARE(int(key->KeyVz_Sn), 2);
        // -1 kept in one byte reads back as 255.
        QCOMPARE(int(key->KeyLocLevel), 255);

        const TreeNode *passNode = deviceNode->item(2)->item(0);
        const CPass *pass = passNode->record<CPass>();
        QCOMPARE(passNode->imageIndex, 8);
        QCOMPARE(pass->password, QStringLiteral("12"));
        // administrator, access and hos_key read as set from 1 and 3, and disabled as clear from
        // 0.
        QVERIFY(pass->administrator && !pass->disabled && pass->access && pass->hos_key);
    }

    // Which elements make nodes, where the nodes go, their texts and images.
    void treeShape_data()
    {
        // Each row is a body read into the file tree and the picture expected from it.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        // Whitespace between elements makes no nodes; a Table of type "table" gets image 1 and one
        // of type "key" image 4.
        QTest::newRow("devices in a list, tables under them")
            << "<Catalogue>\n  <DeviceList>\n    <Device name=\"A\">\n      <Table name=\"T1\" type=\"table\"/>\n"
               "    </Device>\n    <Device name=\"B\"><Table name=\"T2\" type=\"key\"/></Device>\n"
               "  </DeviceList>\n</Catalogue>\n"
            << QStringList{"A [0]", "  T1 [1]", "B [0]", "  T2 [4]"};
        // Keys and passwords at the root still make nodes; each flag shows its id attribute and 1
        // for any nonzero chk, so chk 5 gives 1, and a flag with no attributes shows 0 and 0.
        QTest::newRow("loop flags of keys and passwords")
            << "<Root><Key name=\"K\"><Key_hos id=\"3\" chk=\"5\"/><Key_hos/></Key>"
               "<Pass name=\"P\"><Pass_hos id=\"1\" chk=\"1\"/><Pass_hos id=\"2\" chk=\"0\"/></Pass></Root>"
            << QStringList{"K [6]", "  ШС3 (1) [7]", "  ШС0 (0) [7]", "P [8]", "  ШС1 (1) [7]", "  ШС2 (0) [7]"};
        // The type is compared case for case: "Key" matches no known type and the node gets image
        // -1.
        QTest::newRow("table type in another case has no image")
            << "<Root><Device name=\"D\"><Table name=\"T\" type=\"Key\"/></Device></Root>"
            << QStringList{"D [0]", "  T [-1]"};
        // An element of unknown name makes no node, but its children are read and placed where it
        // would stand: the Table under "device" reaches the top, the Parameter under "table" goes
        // under D.
        QTest::newRow("unknown elements are read through")
            << "<Root><device name=\"x\"><Table name=\"T\"/></device>"
               "<Device name=\"D\"><table name=\"t\"><Parameter name=\"P\"/></table></Device></Root>"
            << QStringList{"T [1]", "D [0]", "  P [2]"};
        // Only unprefixed element names count, so x:Parameter makes no node, while the comment,
        // the text and the processing instruction are skipped.
        QTest::newRow("comments, text and prefixed names make nothing")
            << "<Root xmlns:x=\"urn:x\"><Device name=\"D\"><!-- note --><Table name=\"T\">text<x:Parameter "
               "name=\"no\"/><Parameter name=\"P\"><?pi data?><Item name=\"I\" value=\"1\"/></Parameter>"
               "</Table></Device></Root>"
            << QStringList{"D [0]", "  T [1]", "    P [2]", "      I [3]"};
        // A Device is placed at device level even inside a table, so E becomes the sibling of T
        // under D.
        QTest::newRow("a device inside a table goes beside the table")
            << "<Root><Device name=\"D\"><Table name=\"T\"><Device name=\"E\"/></Table></Device></Root>"
            << QStringList{"D [0]", "  T [1]", "  E [0]"};
        // Character and entity references in values are expanded once: &#38;amp; gives the text
        // "&amp;", not "&". A document type that declares no entities is accepted.
        QTest::newRow("references in values, a document type without entities")
            << "<!DOCTYPE Root [<!ELEMENT Root ANY><!ATTLIST Device name CDATA #IMPLIED>]>\n"
               "<Root><Device name=\"A&amp;B &lt;&#1058;&#x43E;&quot;&apos;\"/><Device name='&#38;amp;'/></Root>"
            << QStringList{"A&B <То\"' [0]", "&amp; [0]"};
        // Flags outside a key or password and a TabAddr outside a table are passed over with
        // everything inside them, so the Table named T inside the TabAddr makes no node.
        QTest::newRow("flags and table addresses out of place are passed over")
            << "<Root><Key_hos id=\"1\"/><Device name=\"D\"><Pass_hos/><TabAddr value=\"1\"><Table name=\"T\"/>"
               "</TabAddr><Table name=\"U\"><Key_hos/></Table></Device></Root>"
            << QStringList{"D [0]", "  U [1]"};
    }

    void treeShape()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        // The file tree is empty before load, so the picture holds only this body's nodes.
        QCOMPARE(picture(load(body)), expected);
    }

    void loopFlagsFillTheirRecords()
    {
        // Flags without an id still fill their record's list, in the order they appear.
        TreeNodes &tree = load(QStringLiteral("<Root><Key><Key_hos chk=\"5\"/><Key_hos/></Key>"
                                              "<Pass><Pass_hos chk=\"1\"/><Pass_hos chk=\"0\"/></Pass></Root>"));
        // chk 5 and a missing chk give true and false; the record's list follows its flag
        // children.
        QCOMPARE(tree.top(0)->record<CKey>()->Key_hos, QList<bool>({true, false}));
        QCOMPARE(tree.top(1)->record<CPass>()->Pass_hos, QList<bool>({true, false}));
        // The flag node itself also reports its state, not just the record.
        QVERIFY(tree.top(0)->item(0)->isFlag() && tree.top(0)->item(0)->flag());
    }

    // Files that cannot be read: the message, and the tree as it was.
    void unreadableFiles_data()
    {
        // Each row is the raw file bytes and the start of the detail line the message box must
        // show after its header.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");
        QTest::newRow("not well-formed") << QByteArray("<?xml version=\"1.0\"?>\n<Root>\n<Device name=\"a\">\n</Root>")
                                         << "case.xml, строка 4:";
        QTest::newRow("8-bit text without a declared encoding")
            << QByteArray("<?xml version=\"1.0\"?>\n<Root><Device name=\"\xD2\xEE\xF0\xED\xE5\xEB\"/></Root>\n")
            << "case.xml, строка 2:";
        // An empty file is refused; only the file name and the word for "line" are checked, not
        // the number.
        QTest::newRow("empty file") << QByteArray() << "case.xml, строка";
        // A file that declares entities is refused at the first declaration, before anything
        // could be expanded or fetched.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]>\n"
                          "<Root><Device name=\"&e;\"/></Root>")
            << "case.xml, строка 2: файл объявляет сущность «e»";
        QTest::newRow("nested entities")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE Root [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                   "]>\n<Root><Device name=\"&c;&c;&c;&c;\"/></Root>")
            << "case.xml, строка 3: файл объявляет сущность «a»";
        QTest::newRow("one entity of a megabyte, referenced a thousand times")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!ENTITY e \"") + QByteArray(1 << 20, 'x') +
                   QByteArray("\">]>\n<Root><DeviceList><Device name=\"") + QByteArray("&e;").repeated(1000) +
                   QByteArray("\"/></DeviceList></Root>")
            << "case.xml, строка 2: файл объявляет сущность «e»";
        // A parameter entity is refused the same way as a general one.
        QTest::newRow("parameter entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!ENTITY % p \"<!ELEMENT Root ANY>\"> %p;]>\n"
                          "<Root/>")
            << "case.xml, строка 2: файл объявляет сущность «p»";
        QTest::newRow("unparsed entity") << QByteArray(
                                                "<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!NOTATION n SYSTEM \"n\">\n"
                                                "<!ENTITY u SYSTEM \"u.bin\" NDATA n>]>\n<Root/>")
                                         << "case.xml, строка 3: файл объявляет сущность «u»";
        // Refused before the parser compares them all, which would take minutes for more.
        QByteArray crowded("<?xml version=\"1.0\"?>\n<Root>\n<DeviceList>\n<Device name=\"a\"");
        // Together with name, the Device element carries 5001 attributes, over the limit of 1000
        // the message names.
        for (int i = 1; i <= 5000; ++i)
            crowded += " extra" + QByteArray::number(i) + "=\"0\"";
        QTest::newRow("5000 attributes") << crowded + "/>\n</DeviceList>\n</Root>"
                                         << "case.xml, строка 4: у элемента «Device» больше 1000 атрибутов";
        // So are files in an encoding the attributes could not be counted in.
        QStringEncoder utf32(QStringEncoder::Utf32BE);
        // An encoding that is neither UTF-8 nor UTF-16 is refused before parsing, so the message
        // has no line number.
        QTest::newRow("5000 attributes in UTF-32")
            << QByteArray(utf32.encode(QString::fromLatin1(crowded + "/>\n</DeviceList>\n</Root>")))
            << "case.xml: файл в кодировке UTF-32, а читаются только файлы в UTF-8, UTF-16";
        // A declared encoding outside UTF-8 and UTF-16 is refused by its declaration, before any
        // attribute is counted.
        QTest::newRow("5000 attributes in UTF-7")
            << "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<Root>\n<Device" +
                   QByteArray(" a+AD0AIgAi-").repeated(5000) + "/>\n</Root>"
            << "case.xml: файл объявляет кодировку «UTF-7», а читаются только файлы в UTF-8, UTF-16";
    }

    // Fills the file tree, overwrites case.xml with the bad bytes and reads again: the tree must
    // be left as it was.
    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        // load writes case.xml itself, so the bad bytes are written only after it.
        load(QStringLiteral("<Root><Device name=\"Old\"/></Root>"));
        write(file(QStringLiteral("case.xml")), bytes);

        // The answerer is armed before the read so the modal box it opens is recorded and closed
        // through btnOK.
        ModalAnswerer answers;
        answers.click(QStringLiteral("btnOK"));
        form->LoadXmlToTree(file(QStringLiteral("case.xml")), form->tvConfigFile);

        // Exactly one box is shown, with the header line, then the detail.
        QCOMPARE(answers.windows().size(), 1);
        const ModalAnswerer::Window &box = answers.windows().first();
        QVERIFY2(box.text.startsWith(QStringLiteral("Файл проекта не распознан.\n") + detail), qPrintable(box.text));
        QCOMPARE(box.kind, 1);
        // The refused file leaves the earlier tree whole, with its single device.
        QCOMPARE(picture(fileTree()), QStringList{"Old [0]"});
    }

    // What the parser finds wrong is told in Russian, with the file and the line.
    void parseErrorsAreToldInRussian_data()
    {
        // Each row gives the bytes, the line reported and the exact Russian text that follows the
        // file name.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        const QString noElement = QStringLiteral("в файле нет ни одного элемента: он пуст или начинается не с «<»");
        QTest::newRow("empty file") << QByteArray() << 1 << noElement;
        QTest::newRow("no start tag") << QByteArray("\nDevices") << 2 << noElement;
        // The message names both tags and the line of the opening one.
        QTest::newRow("end tag of another element")
            << QByteArray("<Root>\n<Device>\n</Table>\n</Root>") << 3
            << "закрывающий тег «Table» не соответствует открывающему тегу «Device» из строки 2";
        QTest::newRow("file ends inside an element") << QByteArray("<Root>\n<Device>\n<Table/>\n") << 4
                                                     << "файл кончается, а элемент «Device» из строки 2 не закрыт";
        const QString name =
            QStringLiteral("ожидалось имя элемента или ссылки: знаки «<» и «&» в тексте записываются как &lt; и &amp;");
        QTest::newRow("unescaped < in text") << QByteArray("<Root>\n1 < 2</Root>") << 2 << name;
        QTest::newRow("unescaped & in text") << QByteArray("<Root>\nА & Б</Root>") << 2 << name;
        QTest::newRow("& without ;") << QByteArray("<Root>\nА &Б В</Root>") << 2
                                     << "после ссылки «&…» нет «;»: знак «&» в тексте записывается как &amp;";
        QTest::newRow("unknown reference") << QByteArray("<Root>\n&nbsp;</Root>") << 2
                                           << "неизвестная ссылка «&nbsp;»: знак «&» в тексте записывается как &amp;";
        QTest::newRow("unescaped < in a value") << QByteArray("<Root>\n<Device name=\"<1>\"/></Root>") << 2
                                                << "знак «<» в значении атрибута: там он записывается как &lt;";
        QTest::newRow("attribute without a value")
            << QByteArray("<Root>\n<Device name/></Root>") << 2 << "у атрибута «name» нет значения";
        QTest::newRow("value without quotes")
            << QByteArray("<Root>\n<Device name=A/></Root>") << 2 << "значение атрибута должно стоять в кавычках";
        QTest::newRow("value not closed")
            << QByteArray("<Root>\n<Device name=\"A/>") << 2 << "значение атрибута не закрыто кавычкой";
        QTest::newRow("attribute twice") << QByteArray("<Root>\n<Device name=\"A\" name=\"B\"/></Root>") << 2
                                         << "атрибут «name» повторяется в одном элементе";
        QTest::newRow("no blank between attributes")
            << QByteArray("<Root>\n<Device name=\"A\"version=\"1\"/></Root>") << 2
            << "ошибка в записи тега или объявления: не хватает пробела (например, между атрибутами) или знака «>»";
        QTest::newRow("control character") << QByteArray("<Root>\n\x01</Root>") << 2
                                           << "недопустимый символ или байты не в кодировке файла (файл без "
                                              "объявленной кодировки читается как UTF-8)";
        QTest::newRow("second root") << QByteArray("<Root/>\n<Root/>") << 2
                                     << "после конца корневого элемента в файле есть что-то ещё, а корневой элемент "
                                        "должен быть один и стоять последним";
        QTest::newRow("comment not closed")
            << QByteArray("<Root>\n<!-- Шлейфы </Root>") << 2 << "комментарий не закрыт знаками «-->»";
        QTest::newRow("declaration not at the start") << QByteArray("\n<?xml version=\"1.0\"?><Root/>") << 2
                                                      << "объявление «<?xml …?>» может стоять только в самом начале "
                                                         "файла";
        QTest::newRow("UTF-16 declared over UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Root/>") << 1
            << "текст файла не читается в его кодировке";
        QTest::newRow("undeclared prefix")
            << QByteArray("<Root>\n<x:Device/></Root>") << 2 << "префикс пространства имён «x» не объявлен";
        // A fault without a message of its own is told generally, with the parser's numeric code.
        QTest::newRow("any other fault") << QByteArray("<!DOCTYPE Root [\n<!ELEMENT Root (a,>\n]>\n<Root/>") << 2
                                         << "разметка XML нарушена (ошибка разбора 54)";
    }

    void parseErrorsAreToldInRussian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, text);
        write(file(QStringLiteral("case.xml")), bytes);
        ModalAnswerer answers;
        answers.click(QStringLiteral("btnOK"));
        // Read into the catalogue tree, whose errors use the same box as the file tree's.
        form->LoadXmlToTree(file(QStringLiteral("case.xml")), form->tvConfig);
        QCOMPARE(answers.windows().size(), 1);
        // The whole text is compared, header and detail alike.
        QCOMPARE(answers.windows().first().text,
                 QStringLiteral("Файл проекта не распознан.\ncase.xml, строка %1: %2").arg(line).arg(text));
    }

    void missingFileIsReported()
    {
        ModalAnswerer answers;
        answers.click(QStringLiteral("btnOK"));
        // A missing file gets the same header, and the message names the file.
        form->LoadXmlToTree(file(QStringLiteral("absent.xml")), form->tvConfigFile);
        QCOMPARE(answers.windows().size(), 1);
        QVERIFY(answers.windows().first().text.startsWith(QStringLiteral("Файл проекта не распознан.\n")));
        QVERIFY(answers.windows().first().text.contains(QStringLiteral("absent.xml")));
    }

    // A root with only whitespace inside is not an error, yet it leaves the earlier tree in place.
    void emptyRootKeepsTheTreeWithoutAMessage()
    {
        load(QStringLiteral("<Root><Device name=\"Old\"/></Root>"));
        // No answer is armed; an empty list of windows shows no box was opened.
        ModalAnswerer answers;
        load(QStringLiteral("<Root>\n   \n</Root>"));
        QCOMPARE(picture(fileTree()), QStringList{"Old [0]"});
        QVERIFY(answers.windows().isEmpty());
    }

    // A strict conversion error is not shown in a box but thrown out of LoadXmlToTree to the
    // caller.
    void strictConversionErrorReachesTheCaller()
    {
        const QString path = file(QStringLiteral("bad.xml"));
        write(path,
              document(QStringLiteral("<Root><Device name=\"A\"/><Device name=\"B\">"
                                      "<Table name=\"T\" can_type=\"abc\"/></Device><Device name=\"C\"/></Root>")));
        // can_type="abc" fails strict conversion, so EConvertError comes out and C is never read.
        QVERIFY_THROWS_EXCEPTION(EConvertError, form->LoadXmlToTree(path, form->tvConfig));
        // The nodes read before the failing element stay; the cursor is back.
        QCOMPARE(picture(*form->tvConfig->Items()), QStringList({"A [0]", "B [0]"}));
        // The override cursor the read set is restored even though it ended in an exception.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Tables that Write or Save could not keep whole are refused where they stand, as a value
    // that is no number is. The body's first line is the file's second.
    void tablesThatWouldLoseDataAreRefused_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        const QString sameAddress =
            QStringLiteral("— адрес, который уже есть у колонки %1 таблицы «Шлейфы»: две колонки записывались бы в "
                           "прибор по одному адресу.");
        const QString noByte = QStringLiteral(
            "не является шестнадцатеричным числом от 00 до FF: адрес таблицы передаётся прибору одним байтом.");
        const QString fewerAddresses =
            QStringLiteral("больше числа адресов таблицы (%1): у каждой колонки должен быть свой элемент TabAddr, "
                           "иначе колонка без адреса записывалась бы в прибор поверх другой.");
        const QString manyColumns =
            QStringLiteral("больше 256: у каждой колонки свой адрес таблицы, а адрес передаётся прибору одним байтом.");
        const QString tooLarge = QStringLiteral("слишком велико: число должно умещаться в 32 бита.");
        // A device whose table "Шлейфы" stands on line 3, its content on the lines after.
        const auto loops = [](const QString &attributes, const QString &content = QString()) {
            return "<Root><Device name=\"D\">\n<Table name=\"Шлейфы\" " + attributes + ">\n" + content +
                   "</Table></Device></Root>";
        };
        QTest::newRow("two columns of one address")
            << loops("columns=\"3\"", "<TabAddr value=\"01\"/>\n<TabAddr value=\"02\"/>\n<TabAddr value=\"01\"/>\n")
            << "Элемент «TabAddr», атрибут «value», строка 6: значение «01» " + sameAddress.arg(1);
        // Addresses are compared as numbers: 1a and 01A are both 0x1A, so the second clashes with
        // column 1.
        QTest::newRow("one address written two ways")
            << loops("columns=\"2\"", "<TabAddr value=\"1a\"/>\n<TabAddr value=\"01A\"/>\n")
            << "Элемент «TabAddr», атрибут «value», строка 5: значение «01A» " + sameAddress.arg(1);
        // The TabAddr without a value counts as 00 and clashes with column 2.
        QTest::newRow("an address left out is 00")
            << loops("columns=\"3\"", "<TabAddr value=\"01\"/>\n<TabAddr value=\"00\"/>\n<TabAddr/>\n")
            << "Элемент «TabAddr», атрибут «value», строка 6: значение «00» " + sameAddress.arg(2);
        // The frame carries one byte of the address: 131 would go to 31.
        QTest::newRow("one byte in a longer address")
            << loops("columns=\"2\"", "<TabAddr value=\"31\"/>\n<TabAddr value=\"131\"/>\n")
            << "Элемент «TabAddr», атрибут «value», строка 5: значение «131» " + noByte;
        // Only what Read and Write turn into a byte is an address.
        const QStringList notBytes{"100", "FFFFFFFF", "0x1F", "$1F", "-1", " 01", "01 ", "", "1G", "０１"};
        for (const QString &address : notBytes)
            QTest::addRow("address «%s»", qPrintable(address))
                << loops("columns=\"1\"", "<TabAddr value=\"" + address + "\"/>\n")
                << "Элемент «TabAddr», атрибут «value», строка 4: значение «" + address + "» " + noByte;
        // A column past the addresses would be written to 00, over the column of that address,
        // and never read.
        QTest::newRow("fewer addresses than columns")
            << loops("columns=\"3\"",
                     "<TabAddr value=\"00\"/>\n<TabAddr value=\"01\"/>\n<Parameter name=\"Номер\" type=\"sys\"/>\n")
            << "Элемент «Table», атрибут «columns», строка 3: значение «3» " + fewerAddresses.arg(2);
        // Without a columns attribute the table has one column, and no TabAddr gives it an
        // address.
        QTest::newRow("no address for the one column")
            << loops("column_width=\"60\"", "<Parameter name=\"Номер\" type=\"sys\"/>\n")
            << "Элемент «Table», атрибут «columns», строка 3: значение «1» " + fewerAddresses.arg(0);
        // Only one of the two addresses is counted for the table, so two columns have one address.
        QTest::newRow("addresses standing among the parameters")
            << loops("columns=\"2\"", "<Parameter name=\"Номер\" type=\"sys\"><TabAddr value=\"01\"/></Parameter>\n"
                                      "<Group><TabAddr value=\"02\"/></Group>\n")
            << "Элемент «Table», атрибут «columns», строка 3: значение «2» " + fewerAddresses.arg(1);
        // Twenty thousand addresses: no byte is left for the 257th.
        QString counted;
        QString repeated;
        // counted gives each column its own hex value; repeated wraps at 256, so column 256 is 00
        // again.
        for (int column = 0; column < 20000; ++column) {
            counted += QStringLiteral("<TabAddr value=\"%1\"/>\n").arg(column, 2, 16, QLatin1Char('0'));
            repeated += QStringLiteral("<TabAddr value=\"%1\"/>\n").arg(column % 256, 2, 16, QLatin1Char('0'));
        }
        QTest::newRow("twenty thousand addresses counted on")
            << loops("columns=\"2\"", counted)
            << "Элемент «TabAddr», атрибут «value», строка 260: значение «100» " + noByte;
        // The 257th address wraps to 00, already given to column 1.
        QTest::newRow("twenty thousand addresses counted round")
            << loops("columns=\"2\"", repeated)
            << "Элемент «TabAddr», атрибут «value», строка 260: значение «00» " + sameAddress.arg(1);
        QTest::newRow("twenty thousand columns")
            << loops("columns=\"20000\"", counted)
            << "Элемент «Table», атрибут «columns», строка 3: значение «20000» " + manyColumns;
        // Each column needs an address of its own, and a byte gives 256 of them.
        QTest::newRow("257 columns") << loops("columns=\"257\"")
                                     << "Элемент «Table», атрибут «columns», строка 3: значение «257» " + manyColumns;
        // The largest 32-bit count still converts and is refused only as more than 256.
        QTest::newRow("the most columns 32 bits hold")
            << loops("columns=\"2147483647\"")
            << "Элемент «Table», атрибут «columns», строка 3: значение «2147483647» " + manyColumns;
        // A number too large for 32 bits is no other number.
        QTest::newRow("columns beyond 32 bits")
            << loops("columns=\"99999999999\"")
            << "Элемент «Table», атрибут «columns», строка 3: значение «99999999999» " + tooLarge;
        // The same bound holds below zero.
        QTest::newRow("a column width beyond 32 bits")
            << loops("column_width=\"-99999999999\"")
            << "Элемент «Table», атрибут «column_width», строка 3: значение «-99999999999» " + tooLarge;
        // With its 0x prefix the value is 4294967296, one past 32 bits.
        QTest::newRow("a section beyond 32 bits")
            << "<Root><Device name=\"D\">\n<Table name=\"Т\" type=\"key\">\n<Parameter can_id_razdel="
               "\"0x100000000\"/>\n</Table></Device></Root>"
            << "Элемент «Parameter», атрибут «can_id_razdel», строка 4: значение «0x100000000» " + tooLarge;
        // can_type is strict: 4294967296 is refused as too large, not taken as 0.
        QTest::newRow("a strict number beyond 32 bits")
            << "<Root><Device name=\"D\">\n<Table name=\"Т\" type=\"key\" can_type=\"4294967296\"/>\n"
               "</Device></Root>"
            << "Элемент «Table», атрибут «can_type», строка 3: значение «4294967296» " + tooLarge;
        const QString noColumn = QStringLiteral(
            "Элемент «Table», атрибут «columns», строка 3: значение «%1» меньше 1: в таблице параметров должна быть "
            "хотя бы одна колонка.");
        // A parameter table must have at least one column.
        QTest::newRow("a parameter table of no columns")
            << "<Root><Device name=\"D\">\n<Table type=\"table\" name=\"Шлейфы\" columns=\"0\"/>\n"
               "</Device></Root>"
            << noColumn.arg(0);
        // A table with no type is checked as a parameter table, so -2 is refused too.
        QTest::newRow("a table without a type is one of parameters")
            << "<Root><Device name=\"D\">\n<Table name=\"Шлейфы\" columns=\"-2\"/>\n</Device></Root>"
            << noColumn.arg(-2);
        const QString noKey = QStringLiteral(
            "Элемент «Table», атрибут «max_key_count», строка 3: значение «%1» меньше 1: в таблице ключей должно "
            "быть место хотя бы для одного ключа.");
        // A key table must leave room for at least one key.
        QTest::newRow("a key table without room for a key")
            << "<Root><Device name=\"D\">\n<Table type=\"key\" name=\"Ключи\" max_key_count=\"0\"/>\n"
               "</Device></Root>"
            << noKey.arg(0);
        // The key table check does not depend on attribute order: type comes after max_key_count
        // and the table is still checked as one of keys.
        QTest::newRow("the type after the count")
            << "<Root><Device name=\"D\">\n<Table max_key_count=\"-1\" name=\"Ключи\" type=\"key\"/>\n"
               "</Device></Root>"
            << noKey.arg(-1);
    }

    // Every row must throw EConvertError with the full message; a read that succeeds fails the
    // test.
    void tablesThatWouldLoseDataAreRefused()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        const QString path = file(QStringLiteral("bad.xml"));
        write(path, document(body));
        try {
            form->LoadXmlToTree(path, form->tvConfig);
            QFAIL("the file was read");
        } catch (const EConvertError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Values as near as a table may come to those refused still read.
    void tablesThatKeepTheirDataAreRead()
    {
        // Read into the file tree: duplicate addresses across tables, a non-hex address and a key
        // table with zero columns all pass.
        TreeNodes &tree =
            load(QStringLiteral("<Root><Device name=\"D\"><Table name=\"Шлейфы\" columns=\"3\"><TabAddr value=\"0A\"/>"
                                "<TabAddr value=\"A0\"/><TabAddr value=\"xy\"/></Table>"
                                "<Table name=\"Один\" columns=\"1\"><TabAddr value=\"01\"/></Table>"
                                "<Table name=\"Другой\" columns=\"1\"><TabAddr value=\"01\"/></Table>"
                                "<Table type=\"key\" name=\"Ключи\" columns=\"0\" max_key_count=\"1\"/>"
                                "<Table type=\"pass\" name=\"Пароли\" max_key_count=\"0\"/></Device></Root>"));
        const TreeNode *device = tree.firstTop();
        QCOMPARE(device->count(), 5);
        QCOMPARE(device->item(0)->record<CTable>()->TabAddr, QStringList({"0A", "A0", "xy"}));
        QCOMPARE(device->item(3)->record<CTable>()->max_key_count, 1);
        // A password table keeps max_key_count 0; only key tables need room for a key.
        QCOMPARE(device->item(4)->record<CTable>()->max_key_count, 0);
    }

    // A catalogue table refused for its columns goes whole, with its parameters; what stands
    // before it stays, as before any failing element.
    void aTableRefusedForItsColumnsLeavesNoNode()
    {
        // The Шлейфы table has three columns and two addresses, so the error comes at its end;
        // Выходы and device B are never reached.
        QVERIFY_THROWS_EXCEPTION(
            EConvertError,
            load(QStringLiteral("<Root><Device name=\"A\"><Table name=\"Общие\"><TabAddr value=\"00\"/>"
                                "<Parameter name=\"Время\"/></Table>"
                                "<Table name=\"Шлейфы\" columns=\"3\"><TabAddr value=\"01\"/><TabAddr value=\"02\"/>"
                                "<Parameter name=\"Номер\" type=\"sys\"/><Parameter name=\"Тип\"/></Table>"
                                "<Table name=\"Выходы\"/></Device><Device name=\"B\"/></Root>"),
                 true));
        // Only what came before the refused table stays: Общие and its parameter.
        QCOMPARE(picture(*form->tvConfig->Items()), QStringList({"A [0]", "  Общие [1]", "    Время [2]"}));
    }

    // Catalogue tables as near as they may come to those refused are read.
    void catalogueTablesThatKeepTheirColumnsApartAreRead()
    {
        // All 256 byte values from ff down to 00, so the last address is 00.
        QString everyByte;
        for (int address = 255; address >= 0; --address)
            everyByte += QStringLiteral("<TabAddr value=\"%1\"/>").arg(address, 2, 16, QLatin1Char('0'));
        // A table without parameters, one with spare addresses, key and password tables, and a
        // table of another type are not held to the address rules.
        const TreeNodes &tree =
            load(QStringLiteral("<Root><Device name=\"D\">"
                                "<Table name=\"Все адреса\" columns=\"256\">%1<Parameter name=\"Номер\"/></Table>"
                                "<Table name=\"Без параметров\" columns=\"3\"><TabAddr value=\"01\"/></Table>"
                                "<Table name=\"Лишние адреса\" columns=\"1\"><TabAddr value=\"0000001F\"/>"
                                "<TabAddr value=\"fe\"/><Parameter name=\"Номер\"/></Table>"
                                "<Table name=\"Ключи\" type=\"key\" can_type=\"3\" columns=\"3\">"
                                "<Parameter name=\"Код\"/></Table>"
                                "<Table name=\"Пароли\" type=\"pass\" columns=\"300\"><Parameter name=\"П\"/></Table>"
                                "<Table name=\"Без типа страницы\" type=\"other\" columns=\"99\">"
                                "<Parameter name=\"П\"/></Table>"
                                "<Table name=\"Другие\" columns=\"2\"><TabAddr value=\"01\"/><TabAddr value=\"02\"/>"
                                "<Parameter name=\"Номер\"/></Table></Device></Root>")
                     .arg(everyByte),
                 true);
        const TreeNode *device = tree.firstTop();
        // All seven tables are kept.
        QCOMPARE(device->count(), 7);
        QCOMPARE(device->item(0)->record<CTable>()->TabAddr.size(), 256);
        QCOMPARE(device->item(0)->record<CTable>()->TabAddr.last(), QStringLiteral("00"));
        // More addresses than columns are allowed; leading zeros pass, as 0000001F is still the
        // byte 1F.
        QCOMPARE(device->item(2)->record<CTable>()->TabAddr, QStringList({"0000001F", "fe"}));
        QCOMPARE(device->item(4)->record<CTable>()->columns, 300);
        // Addresses are told apart table by table.
        QCOMPARE(device->item(6)->record<CTable>()->TabAddr, QStringList({"01", "02"}));
    }

    // A configuration file's structure comes from the catalogue: its tables' addresses and
    // columns are read as they stand, whatever they are.
    void configurationFileTablesAreReadAsTheyStand()
    {
        // The same cases the catalogue refuses are read here unchanged into the file tree.
        TreeNodes &tree = load(QStringLiteral(
            "<Root><DeviceList><Device name=\"D\">"
            "<Table name=\"Шлейфы\" columns=\"3\"><Parameter name=\"Номер\" type=\"sys\">"
            "<ItemValue value=\"1\"/><ItemValue value=\"2\"/><ItemValue value=\"3\"/></Parameter></Table>"
            "<Table name=\"Адреса\" columns=\"2147483647\"><TabAddr value=\"31\"/><TabAddr value=\"131\"/>"
            "<TabAddr value=\"1F\"/><TabAddr value=\"01f\"/><Parameter name=\"Номер\"/></Table>"
            "</Device></DeviceList></Root>"));
        const TreeNode *device = tree.firstTop();
        QCOMPARE(device->count(), 2);
        // Three columns and no TabAddr leave the list empty, without an error.
        QCOMPARE(device->item(0)->record<CTable>()->TabAddr, QStringList());
        QCOMPARE(device->item(0)->item(0)->count(), 3);
        QCOMPARE(device->item(1)->record<CTable>()->columns, 2147483647);
        // 131, and 1F next to 01f, are kept as written.
        QCOMPARE(device->item(1)->record<CTable>()->TabAddr, QStringList({"31", "131", "1F", "01f"}));
    }

    // Reloading the catalogue builds new records; a shared_ptr held outside keeps the old one
    // alive.
    void reloadKeepsRecordsAliveForTheirHolders()
    {
        form->LoadXmlToTree(sampleCatalogue(), form->tvConfig);
        const std::shared_ptr<CDevice> held = form->tvConfig->Items()->firstTop()->recordPtr<CDevice>();
        // Only a weak reference to the second device, so nothing holds it once the tree is
        // replaced.
        const std::weak_ptr<CDevice> dropped = form->tvConfig->Items()->top(1)->recordPtr<CDevice>();
        form->LoadXmlToTree(sampleCatalogue(), form->tvConfig);
        QCOMPARE(held->name, QStringLiteral("Торнел-А"));
        // The reloaded tree has a record of its own, not the held one.
        QVERIFY(held != form->tvConfig->Items()->firstTop()->recordPtr<CDevice>());
        // A record nothing refers to any more is freed with its tree.
        QVERIFY(dropped.expired());
    }
};

// Provides main and the application object that the form and its message boxes need.
QTEST_MAIN(CatalogueReaderTest)
#include "tst_catalogue_reader.moc"
