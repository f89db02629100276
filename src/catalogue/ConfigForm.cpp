#include "catalogue/ConfigForm.h"

#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/XmlDocument.h"
#include "editor/MainForm.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/Tahoma.h"
#include "ui_ConfigForm.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSplitter>

TConfigForm *ConfigForm = nullptr;

namespace {

constexpr int FileTreeHeight = 189;

// The hourglass for the length of a scope, given back also when the scope ends by an exception.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Views are told of a whole load once, at its end, also when the load ends by an exception.
class TreeBatch {
public:
    explicit TreeBatch(TreeNodes *nodes) : nodes_(nodes) { nodes_->beginUpdate(); }
    ~TreeBatch() { nodes_->endUpdate(); }
    TreeBatch(const TreeBatch &) = delete;
    TreeBatch &operator=(const TreeBatch &) = delete;

private:
    TreeNodes *nodes_;
};

// Whether an attribute's text gives that number, read as the catalogue reader reads it.
bool readsAs(const QString &text, int32_t number)
{
    try {
        return Numbers::varToInt(text) == number;
    } catch (const EConvertError &) {
        return false;
    }
}

void setUpTree(RecordTreeView *tree)
{
    tree->setFont(Tahoma::pixelFont(16));
    tree->recordModel()->setImageProvider([](int index) { return Pictures::treeIcon(index); });
}

} // namespace

TConfigForm::TConfigForm(QWidget *owner) : QWidget(owner, Qt::Window), ui(new Ui::TConfigForm)
{
    ui->setupUi(this);
    ConfigForm = this;
    tvConfig = ui->tvConfig;
    tvConfigFile = ui->tvConfigFile;
    Splitter1 = ui->Splitter1;
    setUpTree(tvConfig);
    setUpTree(tvConfigFile);
    Splitter1->setSizes({height() - FileTreeHeight - Splitter1->handleWidth(), FileTreeHeight});
    // The file tree keeps its height when the window is resized; the catalogue takes the rest.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    // A reload frees the catalogue's nodes: the main window must not keep pointing at one, and
    // takes its device up again from the new ones.
    connect(tvConfig->Items(), &TreeNodes::aboutToReset, this, [this] {
        if (MainForm)
            MainForm->CatalogueAboutToReload(tvConfig->Items());
    });
    connect(tvConfig->Items(), &TreeNodes::reset, this, [this] {
        if (MainForm)
            MainForm->CatalogueReloaded(tvConfig->Items());
    });
}

TConfigForm::~TConfigForm()
{
    if (ConfigForm == this)
        ConfigForm = nullptr;
    delete ui;
}

QString TConfigForm::CatalogueFileName()
{
    const QString base = MainForm ? MainForm->StartDir : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("devices.xml"));
}

bool TConfigForm::LoadXmlToTree(const QString &fileName, RecordTreeView *tree, const XmlDocument::ElementFilter &keep)
{
    XmlDocument document;
    try {
        document.load(fileName, keep);
    } catch (const PlatformError &error) {
        ShowMessageDialog(QStringLiteral("Файл проекта не распознан.\n") + error.message(), dkError, dbOK, 0);
        return false;
    }
    const xmlNode *root = document.documentElement();
    // An empty document keeps the tree as it was.
    if (!XmlDocument::hasChildNodes(root))
        return true;

    TreeNodes *nodes = tree->Items();
    WaitCursor hourglass;
    TreeBatch batch(nodes);
    nodes->clear();
    ParseXmlNode(root, nullptr, tree);
    return true;
}

void TConfigForm::ParseXmlNode(const xmlNode *element, TreeNode *parent, RecordTreeView *tree)
{
    // The catalogue tree is the one tree the catalogue is read into; every other file read is a
    // configuration.
    const auto kind =
        tree == tvConfig ? CatalogueReader::FileKind::Catalogue : CatalogueReader::FileKind::Configuration;
    CatalogueReader::parseNode(element, parent, *tree->Items(), kind);
}

void TConfigForm::SaveDeviceAddresses()
{
    try {
        TreeNode *node = tvConfig->Items()->firstTop();
        XmlDocument document;
        document.load(CatalogueFileName());
        const xmlNode *root = document.documentElement();
        if (!XmlDocument::hasChildNodes(root))
            return;
        const xmlNode *list = XmlDocument::findChild(root, "DeviceList");
        if (!list)
            return;
        bool changed = false;
        for (xmlNode *element = XmlDocument::findChild(list, "Device"); element && node;
             element = XmlDocument::nextSibling(element), node = node->nextSibling()) {
            const CDevice *device = node->record<CDevice>();
            if (!device || !XmlDocument::isElement(element, "Device"))
                continue;
            const std::optional<QString> address = XmlDocument::attribute(element, "device_addr");
            // Only an element that already carries an address gets one, and only from the
            // device of its own name: a file edited since it was loaded keeps its addresses.
            if (!address || XmlDocument::attribute(element, "name").value_or(QString()) != device->name)
                continue;
            // An address that reads as the record's number already stays as it is written.
            if (!readsAs(*address, device->device_addr)) {
                document.setAttribute(element, "device_addr", QString::number(device->device_addr));
                changed = true;
            }
        }
        // An unchanged catalogue is not rewritten.
        if (changed)
            document.save();
    } catch (const PlatformError &) {
        // The addresses are a convenience for the next session: a catalogue that cannot be read
        // or written keeps its old content, and the command that saves goes on.
    }
}

void TConfigForm::ShowBesideMainWindow()
{
    if (!isVisible() && MainForm) {
        QRect frame = geometry();
        frame.moveCenter(MainForm->frameGeometry().center());
        setGeometry(frame);
    }
    show();
    raise();
    activateWindow();
}
