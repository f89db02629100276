// The shown device across catalogue reloads: New, Open, Read and the service window's search
// all reload devices.xml, which frees the node the main window shows its pages for.

#include "editor/MainForm.h"
#include "editor/TablePages.h"

void TMainForm::CatalogueAboutToReload(const TreeNodes *catalogue)
{
    reloadingDevice_.reset();
    if (CurrentDevice && CurrentDevice->owner() == catalogue) {
        const CDevice *device = CurrentDevice->record<CDevice>();
        if (device && PagesStand(*this))
            reloadingDevice_ = ShownDeviceName{device->name, device->version, CurrentDeviceAddress, PageNumbers};
        CurrentDevice = nullptr;
    } else if (ShownDeviceLeftCatalogue()) {
        // A catalogue mended meanwhile may hold the device again.
        reloadingDevice_ = departedDevice_;
    }
}

void TMainForm::CatalogueReloaded(const TreeNodes *catalogue)
{
    const std::optional<ShownDeviceName> shown = std::exchange(reloadingDevice_, std::nullopt);
    if (!shown || PageNumbers != shown->pages)
        return;
    for (int i = 0; i < catalogue->topCount(); ++i) {
        TreeNode *node = catalogue->top(i);
        CDevice *device = node->record<CDevice>();
        if (device && device->name == shown->name && device->version == shown->version) {
            // The device is where the pages say it is, whatever address the file holds for it.
            device->device_addr = shown->address;
            CurrentDevice = node;
            departedDevice_.reset();
            return;
        }
    }
    departedDevice_ = shown;
}

void TMainForm::KeepCurrentDeviceAddress()
{
    // While a read collects, the record holds the address being read; no pages are of it yet.
    if (CDevice *device = CurrentDevice && PagesStand(*this) ? CurrentDevice->record<CDevice>() : nullptr)
        device->device_addr = CurrentDeviceAddress;
}

void TMainForm::SetCurrentDeviceAddress(int32_t address)
{
    CurrentDeviceAddress = address;
    KeepCurrentDeviceAddress();
    if (CurrentDevice)
        showDeviceInCaption(CurrentDevice, address);
}

bool TMainForm::ShownDeviceLeftCatalogue() const
{
    return !CurrentDevice && departedDevice_ && departedDevice_->pages == PageNumbers && PagesStand(*this);
}

QString TMainForm::NoShownDeviceText() const
{
    if (!ShownDeviceLeftCatalogue())
        return NoDeviceShown;
    return QStringLiteral("Прибора «%1» версии %2 больше нет в файле параметров devices.xml: показанная "
                          "конфигурация ему больше не принадлежит. Создайте, откройте или считайте "
                          "конфигурацию заново.")
        .arg(departedDevice_->name, departedDevice_->version);
}
