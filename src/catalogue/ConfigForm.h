#pragma once

#include "catalogue/RecordTree.h"

#include <QString>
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
    // tree as it was; a strict attribute that is no number raises EConvertError to the caller,
    // leaving the nodes read before it.
    void LoadXmlToTree(const QString &fileName, RecordTreeView *tree);
    // Reads one element and everything inside it into the tree, under `parent`.
    void ParseXmlNode(const xmlNode *element, TreeNode *parent, RecordTreeView *tree);

    // Writes the device address of every catalogue device into the device_addr attribute of
    // its Device element in devices.xml, pairing elements and top nodes by position and
    // checking their names. Nothing else in the file changes; the file is replaced whole or
    // not at all, and failures are not reported.
    void SaveDeviceAddresses();

    // Shows the window beside the main window, as the View menu's "Конфигурация..." does.
    void ShowBesideMainWindow();

private:
    Ui::TConfigForm *ui;
};

extern TConfigForm *ConfigForm;
