#include "SetupDialog.h"

#include "DialogForm.h"
#include "SetupPortList.h"
#include "ui_SetupDialog.h"

#include <CDial.h>
#include <IClientServices.h>
#include <IMIDIPortAccessor.h>
#include <IMemAPI.h>
#include <MemAPILock.h>
#include <StoredSettings.h>
#include <TDocuSaveLoad.h>

#include <QLayout>
#include <QPointer>

#include <iterator>

namespace {

const char kInputMarker[] = "<[Inp]>";
const char kOutputMarker[] = "<[Out]>";

// Each port box entry keeps the port it stands for. The port lists change on their own while the
// dialog is open and an "N/A - " entry has no place in them, so OK reads the entry, never a list
// fetched again.
constexpr int kPortIdRole = Qt::UserRole;
constexpr int kPortNameRole = Qt::UserRole + 1;

void addPortEntry(QComboBox* box, const QString& shown, const QUuid& id, const QString& name)
{
    box->addItem(shown, QVariant::fromValue(id));
    if (!name.isNull())
        box->setItemData(box->count() - 1, name, kPortNameRole);
}

// Qt 6 leaves a box without a current entry for an index it does not hold, and OK would then
// store -1; such an index from either store selects the first entry instead.
void selectIndex(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

int storedInt(QSettings& settings, const char* key)
{
    return settings.value(QLatin1String(key), 0).toInt();
}

// One port box and the keys of its port in both stores. Proxy 0 is the tone generator's, 1 the
// control surface's; each proxy's input comes before its output, as selectPorts takes them.
struct PortBox {
    int proxy;
    bool output;
    int nameKey;
    int idKey;
    const char* nameSetting;
    const char* idSetting;
    QComboBox* Ui::SetupDialog::*box;
};

constexpr PortBox kPortBoxes[4] = {
    {0, false, IPrefsQuery::kInputPortName, IPrefsQuery::kInputPort, StoredSettings::kInPort, StoredSettings::kInGuid,
     &Ui::SetupDialog::MIDIInComboBox},
    {0, true, IPrefsQuery::kOutputPortName, IPrefsQuery::kOutputPort, StoredSettings::kOutPort,
     StoredSettings::kOutGuid, &Ui::SetupDialog::MIDIOutComboBox},
    {1, false, IPrefsQuery::kRemoteInputPortName, IPrefsQuery::kRemoteInputPort, StoredSettings::kInRPort,
     StoredSettings::kInRGuid, &Ui::SetupDialog::MIDIInRemoteComboBox},
    {1, true, IPrefsQuery::kRemoteOutputPortName, IPrefsQuery::kRemoteOutputPort, StoredSettings::kOutRPort,
     StoredSettings::kOutRGuid, &Ui::SetupDialog::MIDIOutRemoteComboBox},
};

// A remembered name the preferences do not hold: Qt 6 no longer counts a variant holding a null
// text as null, as the stores' readers did.
bool isNullName(const QVariant& value)
{
    return value.isNull() || (value.canConvert<QString>() && value.toString().isNull());
}

IMIDIPortAccessor* accessorOf(TMIDIProxyInOut* proxy)
{
    return dynamic_cast<IMIDIPortAccessor*>(proxy);
}

} // namespace

SetupDialog::SetupDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::SetupDialog>())
{
    m_ui->setupUi(this);
    // The form is known by the name its maker gives it, as every form of the add-on.
    setObjectName(QString());
    initDialogForm(this, name, modal);
    resize(size().expandedTo(QSize(397, 255)));
    languageChange();
    init();
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::init()
{
    // Milliseconds read the same in every language.
    for (int interval : kIntervals)
        m_ui->DumpIntervalComboBox->addItem(QStringLiteral("%1 ms").arg(interval));
}

IMemAPI* SetupDialog::memapi() const
{
    return nullptr;
}

void SetupDialog::languageChange()
{
    m_ui->retranslateUi(this);
    m_ui->DeviceNoComboBox->clear();
    for (int device = 1; device <= 16; ++device)
        m_ui->DeviceNoComboBox->addItem(tr("%1").arg(device));
    m_ui->DialMovementComboBox->clear();
    m_ui->DialMovementComboBox->addItem(tr("Rotate"));
    m_ui->DialMovementComboBox->addItem(tr("Up/Down or Left/Right"));
}

void SetupDialog::fillPortBox(QComboBox* box, const SetupPortList& ports, bool output, const QUuid& inUse,
                              const QString& name)
{
    addPortEntry(box, tr("Not Assigned"), QUuid(), QString());
    box->setCurrentIndex(0);
    const QString marker = QString::fromLatin1(output ? kOutputMarker : kInputMarker);
    bool matched = false;
    for (uint32_t i = 0; i < ports.count(); ++i) {
        const QString listed = ports.name(i);
        const QString shown = QString(listed).remove(marker);
        // A name that is only its marker ends the list the driver offers.
        if (shown.isEmpty())
            break;
        // The name is stored as listed, marker and all.
        addPortEntry(box, shown, ports.identifier(i), listed);
        if (!matched && ports.matches(i, inUse)) {
            matched = true;
            box->setCurrentIndex(int(i) + 1);
        }
    }
    if (!matched && !inUse.isNull()) {
        // Left selected, it keeps the remembered port: an interface unplugged for now is still the
        // user's choice when it comes back.
        addPortEntry(box, tr("N/A - ") + (name.isEmpty() ? inUse.toString() : name), inUse, name);
        box->setCurrentIndex(box->count() - 1);
    }
}

void SetupDialog::SetupMidiComboBox(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* proxy, bool output,
                                    int nameKey, int idKey, const QString& nameSetting, const QString& idSetting,
                                    QComboBox* box)
{
    if (!prefs || !proxy || !box)
        return;
    const SetupPortList ports(accessorOf(proxy), output);

    QUuid inUse = proxy->portIdentity(output ? 1 : 0);
    if (inUse.isNull())
        inUse = QUuid::fromString(prefs->getProperty(idKey).toString());
    if (inUse.isNull())
        inUse = QUuid::fromString(settings.value(idSetting, QString()).toString());

    const QVariant remembered = prefs->getProperty(nameKey);
    const QString name = isNullName(remembered) ? settings.value(nameSetting, QString()).toString() : remembered.toString();

    fillPortBox(box, ports, output, inUse, name);
}

QUuid SetupDialog::ReadMidiComboBox(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* proxy, bool,
                                    int nameKey, int idKey, const QString& nameSetting, const QString& idSetting,
                                    QComboBox* box)
{
    if (!prefs || !proxy || !box)
        return QUuid();

    QUuid id;
    QString name;
    const int index = box->currentIndex();
    if (index >= 0) {
        id = box->itemData(index, kPortIdRole).value<QUuid>();
        name = box->itemData(index, kPortNameRole).toString();
    }
    prefs->setProperty(idKey, id.toString());
    prefs->setProperty(nameKey, name.isNull() ? QVariant() : QVariant(name));
    settings.setValue(nameSetting, name);
    settings.setValue(idSetting, id.toString());
    return id;
}

void SetupDialog::execute()
{
    // The host may close the dialog while it is open; nothing is touched after that.
    const QPointer<SetupDialog> guard(this);
    // Fixed at its size, never below the form's 397 by 255: a fixed-size layout would shrink it
    // to the layout's own hint.
    setFixedSize(size().expandedTo(sizeHint()).expandedTo(QSize(397, 255)));

    IMemAPI* api = memapi();
    if (api) {
        if (IClientServices* services = api->MAPI_cs())
            services->CS_updatePortInformation();
    }

    const std::unique_ptr<QSettings> settings = StoredSettings::open();
    IPrefsQuery* prefs = api ? api->MAPI_prefs() : nullptr;
    if (prefs) {
        selectIndex(m_ui->DialMovementComboBox, storedInt(*settings, StoredSettings::kVerticalDials));

        int device = prefs->getProperty(IPrefsQuery::kDeviceNumber).toInt();
        if (device == 0)
            device = storedInt(*settings, StoredSettings::kConsoleID);
        selectIndex(m_ui->DeviceNoComboBox, device);

        int interval = prefs->getProperty(IPrefsQuery::kDumpTransmitInterval).toInt();
        if (interval == 0)
            interval = storedInt(*settings, StoredSettings::kDumpTransmitInterval);
        m_ui->DumpIntervalComboBox->setCurrentIndex(0);
        for (int i = 0; i < int(std::size(kIntervals)); ++i) {
            if (kIntervals[i] == interval) {
                m_ui->DumpIntervalComboBox->setCurrentIndex(i);
                break;
            }
        }

        TMIDIProxyInOut* remote = api->MAPI_ioProxy(1);
        TMIDIProxyInOut* tone = api->MAPI_ioProxy(0);
        if (remote && tone) {
            TMIDIProxyInOut* const proxies[2] = {tone, remote};
            for (const PortBox& port : kPortBoxes)
                SetupMidiComboBox(prefs, *settings, proxies[port.proxy], port.output, port.nameKey, port.idKey,
                                  QString::fromLatin1(port.nameSetting), QString::fromLatin1(port.idSetting),
                                  (*m_ui).*port.box);

            // The proxies take their own ports again, so that a port the refresh renumbered is
            // used under its new number.
            int index = 0;
            for (TMIDIProxyInOut* proxy : {tone, remote}) {
                const QUuid pair[2] = {proxy->portIdentity(0), proxy->portIdentity(1)};
                proxy->selectPorts(pair, index++);
            }

            if (exec() == QDialog::Accepted && guard)
                store(prefs, *settings, tone, remote);
        }
    }
    if (guard)
        deleteLater();
}

void SetupDialog::store(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* tone, TMIDIProxyInOut* remote)
{
    IMemAPI* api = memapi();
    // The preferences change first and the document is marked last, both under the memory API's
    // lock, which a project save holds while it takes its count of changes and writes them: a save
    // either holds the new preferences or leaves the mark.
    const MemAPILock lock(api);
    const int dial = m_ui->DialMovementComboBox->currentIndex();
    settings.setValue(QLatin1String(StoredSettings::kVerticalDials), dial);
    CDial::setVerticalMode(dial == 1);

    const int interval = m_ui->DumpIntervalComboBox->currentIndex();
    if (interval >= 0 && interval < int(std::size(kIntervals))) {
        prefs->setProperty(IPrefsQuery::kDumpTransmitInterval, kIntervals[interval]);
        settings.setValue(QLatin1String(StoredSettings::kDumpTransmitInterval), kIntervals[interval]);
    }

    const int device = m_ui->DeviceNoComboBox->currentIndex();
    prefs->setProperty(IPrefsQuery::kDeviceNumber, device);
    settings.setValue(QLatin1String(StoredSettings::kConsoleID), device);

    TMIDIProxyInOut* const proxies[2] = {tone, remote};
    QUuid chosen[4];
    for (int i = 0; i < 4; ++i) {
        const PortBox& port = kPortBoxes[i];
        chosen[i] = ReadMidiComboBox(prefs, settings, proxies[port.proxy], port.output, port.nameKey, port.idKey,
                                     QString::fromLatin1(port.nameSetting), QString::fromLatin1(port.idSetting),
                                     (*m_ui).*port.box);
        // Each proxy takes its pair once both of its boxes are read.
        if (port.output)
            proxies[port.proxy]->selectPorts(&chosen[i - 1], port.proxy);
    }

    // The memory API takes the device number and the ports up again; no client services leaves
    // its own as they are.
    api->MAPI_associate(tone, prefs, 0, nullptr);
    api->MAPI_associate(remote, prefs, 1, nullptr);
    if (auto* document = dynamic_cast<NS_Utilities::TDocuSaveLoad*>(api->MAPI_qself()))
        document->DSL_setDocumentDirty(true);
}
