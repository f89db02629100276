#pragma once

#include "catalogue/RecordTree.h"
#include "catalogue/XmlDocument.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QSplitter;
class RecordTreeView;
typedef struct _xmlNode xmlNode;

namespace Ui {
class TConfigForm;
}

// The catalogue window: owns the program's two record trees, the device catalogue read from
// devices.xml (tvConfig) and the configuration file last opened (tvConfigFile), reads XML
// files into them and writes the catalogue's device addresses back into devices.xml.
class TConfigForm : public QWidget {
    Q_OBJECT
public:
    explicit TConfigForm(QWidget *owner = nullptr);
    ~TConfigForm() override;

    RecordTreeView *tvConfig = nullptr;
    RecordTreeView *tvConfigFile = nullptr;
    QSplitter *Splitter1 = nullptr;

    // devices.xml in the start directory of the main window (the working directory when there
    // is no main window).
    static QString CatalogueFileName();

    // Replaces the tree's content by the file's records when the file holds anything. A file
    // that cannot be read or parsed is reported ("Файл проекта не распознан.") and leaves the
    // tree as it was; a value the file may not hold (a strict attribute that is no number, a
    // catalogue table whose columns the device could not tell apart) raises EConvertError to
    // the caller, leaving the nodes read before its element. False when the file could not be
    // read (after the message); an empty document is read and leaves the tree as it was.
    // Elements the filter leaves out are not read (see XmlDocument::ElementFilter).
    bool LoadXmlToTree(const QString &fileName, RecordTreeView *tree, const XmlDocument::ElementFilter &keep = {});
    // Reads one element and everything inside it into the tree, under `parent`: as the
    // catalogue into tvConfig, as a configuration file into any other tree.
    void ParseXmlNode(const xmlNode *element, TreeNode *parent, RecordTreeView *tree);

    // Writes the device address of every catalogue device into the device_addr attribute of
    // its Device element in devices.xml, pairing elements and top nodes by position and
    // checking their names. Only the address values that change are written, in place of the
    // old ones: every other byte of the file stays. The file is replaced whole or not at all,
    // a read-only one not at all, and failures are not reported.
    void SaveDeviceAddresses();

    // Decodes the configuration replies in the exchange log into a read tree in `view`, shaped
    // like the catalogue device: one value node per parameter and column, the default marked
    // not read where no usable reply arrived; a key table gets one row per node of `keyList`
    // (one row for any key when it is empty). Returns the catalogue's faults met on the way;
    // the values they touch count as not read.
    static QStringList BuildReadTree(TreeNodes *view, TreeNode *catalogueDevice, const TreeNodes *keyList);
    // Adds a node with a new copy of the record (by its ElementName) under `parent`, a device
    // as a top node; `text` is the value of an "Item" copy. Image -555 when notRead. None for
    // another kind of record.
    static TreeNode *CopyCatalogueNode(const NodeData &record, const QString &text, bool notRead, TreeNode *parent,
                                       TreeNodes *view);

    // Shows the window beside the main window, as the View menu's "Конфигурация..." does.
    void ShowBesideMainWindow();

private:
    Ui::TConfigForm *ui;
};

extern TConfigForm *ConfigForm;
